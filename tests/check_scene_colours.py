#!/usr/bin/python3
"""Holds every text that names the scene's corner colours to the scene's
facts (app/scene_constants.h, as the scene-facts reader READER prints them).

    check_scene_colours.py SOURCE READER RGB_TXT INSTALLED_TEXT...

A text names a corner's colour with a colour's name or #RRGGBB just before
the corner, with or without "at the" between them, the corner's two words
apart or joined by a hyphen. The names are X11's (RGB_TXT, the X server's rgb.txt), not the build's own,
so that a colour the build names wrongly is seen too. Each INSTALLED_TEXT (the
manual page and the software-centre entry as the build made them) must name
all four corners; every text file of SOURCE (those git tracks, or every file
in a tree that is no checkout) that names a corner must name it as the scene
has it. Changelogs are left alone: each entry tells what its release was.
Every stale text is named, with what it says and what the scene has.
"""

import os
import re
import sys

# Python's cache of the modules beside this one would be written into the
# source tree, which a check leaves as it found it.
sys.dont_write_bytecode = True
from scene_facts import CORNERS, read_facts
from texts import flat, read_text, report, source_texts

MENTION = re.compile(
    r"(?<![\w@${}])(#[0-9A-Fa-f]{6}|[A-Za-z]+) (?:at the )?(top|bottom)[ -](left|right)\b")


def colour_names(rgb_txt):
    """Each name of rgb.txt, lower case without spaces, and its 0xRRGGBB."""
    names = {}
    with open(rgb_txt) as table:
        for line in table:
            fields = line.split()
            if len(fields) >= 4 and not line.startswith("!"):
                red, green, blue = (int(field) for field in fields[:3])
                names["".join(fields[3:]).lower()] = red << 16 | green << 8 | blue
    return names


def mentions(text):
    """(words, colour word, corner) for each corner the text names a colour at."""
    return [(found.group(0), found.group(1), found.group(2) + " " + found.group(3))
            for found in MENTION.finditer(flat(text))]


def main():
    source, reader, rgb_txt, installed = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    corners = dict(zip(CORNERS, (colour >> 8 for colour in read_facts(reader).corners)))
    names = colour_names(rgb_txt)
    said = {value: name for name, value in reversed(list(names.items())) if name.isalpha()}

    def value_of(word):
        if word.startswith("#"):
            return int(word[1:], 16)
        return names.get(word.lower())

    def as_scene_has(corner):
        value = corners[corner]
        return "0x%06X%s" % (value, " (%s)" % said[value] if value in said else "")

    stale = []
    checked = 0
    texts = [(path, path) for path in installed]
    texts += [(os.path.join(source, path), path) for path in source_texts(source)]
    for path, shown in texts:
        text = read_text(path)
        if text is None:
            continue
        named = set()
        for words, word, corner in mentions(text):
            value = value_of(word)
            if value is None:
                continue  # no colour: "the top left", "its top-left corner"
            named.add(corner)
            checked += 1
            if value != corners[corner]:
                stale.append("%s: says \"%s\", the scene has %s at the %s"
                             % (shown, words, as_scene_has(corner), corner))
        if path in installed and named != set(CORNERS):
            missing = [corner for corner in CORNERS if corner not in named]
            stale.append("%s: names no colour at the %s" % (shown, ", ".join(missing)))
    return report(stale, checked, "the corners' colours", "all as the scene has them")


if __name__ == "__main__":
    sys.exit(main())
