"""The facts a maintainer may change, as the scene-facts reader prints them
(tools/scene_facts.cpp, built by cmake/SceneFacts.cmake), for the scripts
written in Python: never read from the headers' text.

    facts = read_facts(READER)
    facts.width, facts.height      the window's size
    facts.corners                  the four colours 0xRRGGBBAA, clockwise from
                                   the top left
    facts.quit_keys                the quit keys' labels: "Escape", "Q"
    facts.icon_sizes               the icons' sizes
"""

import collections
import os
import subprocess
import sys

# The corners in the reader's order, clockwise from the top left.
CORNERS = ("top left", "top right", "bottom right", "bottom left")

Facts = collections.namedtuple("Facts", "width height corners quit_keys icon_sizes")


def read_facts(reader):
    """The facts the reader prints; stops, saying why, where it cannot."""
    try:
        said = subprocess.run([reader], check=True, stdout=subprocess.PIPE,
                              env=dict(os.environ, LC_ALL="C")).stdout.decode()
    except (OSError, subprocess.CalledProcessError) as error:
        sys.exit("the scene-facts reader %s: %s" % (reader, error))
    size, corners, quit_keys, icon_sizes = {}, {}, [], []
    for line in said.splitlines():
        name, _, value = line.partition(" ")
        if name in ("width", "height"):
            size[name] = int(value)
        elif name == "corner":
            place, colour = value.split()
            corners[place.replace("-", " ")] = int(colour, 16)
        elif name == "quit-key":
            quit_keys.append(value)
        elif name == "icon-size":
            icon_sizes.append(int(value))
        else:
            sys.exit("the scene-facts reader %s printed a line unknown here: %s" % (reader, line))
    if sorted(size) != ["height", "width"] or sorted(corners) != sorted(CORNERS) or not quit_keys:
        sys.exit("the scene-facts reader %s left facts out:\n%s" % (reader, said))
    return Facts(size["width"], size["height"], tuple(corners[place] for place in CORNERS),
                 quit_keys, icon_sizes)
