#!/usr/bin/python3
"""Holds every text that names the scene's corner colours to app/scene.h.

    check_scene_colours.py SOURCE RGB_TXT INSTALLED_TEXT...

A text names a corner's colour with a colour's name or #RRGGBB just before
the corner, with or without "at the" between them, the corner's two words
apart or joined by a hyphen. The names are X11's (RGB_TXT, the X server's rgb.txt), not the build's own,
so that a colour the build names wrongly is seen too. Each INSTALLED_TEXT (the
manual page and the software-centre entry as the build made them) must name
all four corners; every text file of SOURCE (those git tracks, or every file
in a tree that is no checkout) that names a corner must name it as app/scene.h
has it. Changelogs are left alone: each entry tells what its release was.
Every stale text is named, with what it says and what app/scene.h has.
"""

import os
import re
import subprocess
import sys

CORNERS = ("top left", "top right", "bottom right", "bottom left")
MENTION = re.compile(
    r"(?<![\w@${}])(#[0-9A-Fa-f]{6}|[A-Za-z]+) (?:at the )?(top|bottom)[ -](left|right)\b")
HISTORY = ("changelog", "NEWS")


def scene_corners(source):
    """The four corners of app/scene.h, clockwise from the top left, as 0xRRGGBB."""
    with open(os.path.join(source, "app", "scene.h")) as header:
        found = re.search(r"\bSceneCorners\s*=\s*\{([^}]*)\}", header.read())
    words = re.findall(r"0x([0-9A-Fa-f]{8})", found.group(1)) if found else []
    if len(words) != 4:
        sys.exit("app/scene.h: no SceneCorners of four 0xRRGGBBAA colours")
    return dict(zip(CORNERS, (int(word, 16) >> 8 for word in words)))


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


def source_texts(source):
    """Paths, relative to source, of the text files to look through."""
    if os.path.exists(os.path.join(source, ".git")):
        listed = subprocess.run(["git", "-C", source, "ls-files", "-z"], check=True,
                                stdout=subprocess.PIPE, env=dict(os.environ, LC_ALL="C"))
        paths = [path for path in listed.stdout.decode().split("\0")
                 if os.path.isfile(os.path.join(source, path))]
    else:
        paths = []
        for directory, subdirectories, files in os.walk(source):
            # Build trees hold copies of the texts: the scripts' own (build/)
            # and any other CMake made.
            subdirectories[:] = [
                name for name in subdirectories
                if not os.path.exists(os.path.join(directory, name, "CMakeCache.txt"))
                and os.path.join(directory, name) != os.path.join(source, "build")]
            paths += [os.path.relpath(os.path.join(directory, name), source) for name in files]
    return sorted(path for path in paths if os.path.basename(path) not in HISTORY)


def mentions(text):
    """(words, colour word, corner) for each corner the text names a colour at."""
    # Lines of comments run on: a mention may span two of them.
    flat = re.sub(r"\s*\n\s*(?:#+|//+|\*)?\s*", " ", text)
    flat = re.sub(r"\s+", " ", flat)
    return [(found.group(0), found.group(1), found.group(2) + " " + found.group(3))
            for found in MENTION.finditer(flat)]


def main():
    source, rgb_txt, installed = sys.argv[1], sys.argv[2], sys.argv[3:]
    corners = scene_corners(source)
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
        with open(path, "rb") as file:
            data = file.read()
        if b"\0" in data:
            continue
        named = set()
        for words, word, corner in mentions(data.decode("utf-8", "replace")):
            value = value_of(word)
            if value is None:
                continue  # no colour: "the top left", "its top-left corner"
            named.add(corner)
            checked += 1
            if value != corners[corner]:
                stale.append("%s: says \"%s\", app/scene.h has %s at the %s"
                             % (shown, words, as_scene_has(corner), corner))
        if path in installed and named != set(CORNERS):
            missing = [corner for corner in CORNERS if corner not in named]
            stale.append("%s: names no colour at the %s" % (shown, ", ".join(missing)))
    if stale:
        print("\n".join(stale))
        return 1
    if checked == 0:
        print("no text names a corner's colour: nothing was checked")
        return 1
    print("%d mentions of the corners' colours, all as app/scene.h has them" % checked)
    return 0


if __name__ == "__main__":
    sys.exit(main())
