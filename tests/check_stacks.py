#!/usr/bin/python3
"""Holds the table of SDL 1.2 stacks (tests/stacks) to what it describes.

    check_stacks.py versions TABLE LIBRARIES ROOTS
        each stack as scripts/sdl-stacks made it (LIBRARIES and ROOTS, the
        CMake settings' NAME=... entries separated by ";") holds the SDL each
        line names, at the version it gives: "sdl12-compat 1.2.68 over SDL
        2.32" needs the source packages sdl12-compat 1.2.68 and libsdl2 2.32
        (2.32.4, say) among those the stack was made of
    check_stacks.py texts TABLE SOURCE
        every tracked text of SOURCE that counts the stacks in words ("N
        stacks", "the N SDL 1.2 stacks") counts as many as the table lists

Every stale stack or text is named, with what it says and what was found.
A stack of a suite that moves (unstable) whose version alone has moved on is
named too, and the check is skipped (status 77): the line wants its new
version, and nothing is wrong with the program.
"""

import glob
import os
import re
import subprocess
import sys

# Python's cache of the modules beside this one would be written into the
# source tree, which a check leaves as it found it.
sys.dont_write_bytecode = True
from texts import flat, read_text, report, source_texts

# What the table's last column calls each SDL, and its Debian source package.
SOURCES = {"the classic library": "libsdl1.2", "sdl12-compat": "sdl12-compat",
           "sdl2-compat": "sdl2-compat", "SDL 2": "libsdl2", "SDL 3": "libsdl3"}
# "SDL 2.32" is SDL 2 at 2.32; "sdl12-compat 1.2.68" names its version after it.
CLAIM = re.compile(r"(the classic library|sdl12-compat|sdl2-compat|SDL (?=[23]\.))"
                   r"(?: ?(\d+(?:\.\d+)+))?")
# Suites whose packages move on from one day to the next, as the archive's
# Release file names them ("Suite: unstable" for sid, "testing" for the next
# release's codename), and as they are named where a stack has no lists.
MOVING_SUITES = {"sid", "unstable", "testing", "experimental"}
# ctest's word for a check that could not be made (SKIP_RETURN_CODE).
SKIPPED = 77
NUMBERS = ["one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten"]
COUNT = re.compile(r"\b(%s)(?: SDL 1\.2)? stacks\b" % "|".join(NUMBERS), re.IGNORECASE)


def read_table(table):
    """(name, suite, made, packages, what) for each stack of the table."""
    stacks = []
    with open(table) as lines:
        for line in lines:
            if line.strip() and not line.startswith("#"):
                name, suite, made, packages, what = line.split(None, 4)
                stacks.append((name, suite, made, packages.split(","), what.strip()))
    if not stacks:
        sys.exit("%s lists no stack" % table)
    return stacks


def claims(what):
    """(source package, version or None) for each SDL the description names."""
    found = []
    for match in CLAIM.finditer(what):
        kind = match.group(1)
        if kind == "SDL ":
            kind = "SDL " + match.group(2)[0]
        found.append((SOURCES[kind], match.group(2)))
    return found


def upstream(version):
    """A Debian version's upstream part: no epoch, revision or repack suffix."""
    version = version.split(":", 1)[-1].rsplit("-", 1)[0]
    return re.split(r"[+~]", version, 1)[0]


def gives(version, claimed):
    """Whether the upstream version is the claimed one, to the claim's digits."""
    return version == claimed or version.startswith(claimed + ".")


def unpacked_sources(root):
    """{source: version} of the packages a root was unpacked from."""
    sources = {}
    debs = glob.glob(os.path.join(os.path.dirname(root), "apt", "packages", "*.deb"))
    for deb in debs:
        fields = subprocess.run(["dpkg-deb", "--showformat", "${Package} ${Version} ${Source}\n",
                                 "--show", deb], check=True, stdout=subprocess.PIPE,
                                env=dict(os.environ, LC_ALL="C")).stdout.decode().split()
        package, version, source = fields[0], fields[1], fields[2:]
        if source and len(source) > 1:
            version = source[1].strip("()")
        sources[source[0] if source else package] = version
    return sources


def installed_sources(packages):
    """{source: version} of installed packages of this machine."""
    said = subprocess.run(["dpkg-query", "--showformat", "${source:Package} ${source:Version}\n",
                           "--show"] + packages, stdout=subprocess.PIPE,
                          env=dict(os.environ, LC_ALL="C")).stdout.decode()
    return dict(line.split() for line in said.splitlines() if line.strip())


def moves(suite, root):
    """Whether the suite a stack was made of moves on from day to day: as its
    unpacked root's package lists say (the archive's Release file), else by
    its name."""
    releases = glob.glob(os.path.join(os.path.dirname(root), "apt", "lists", "*Release")) if root else []
    for release in releases:
        with open(release, errors="replace") as fields:
            for line in fields:
                if line.startswith("Suite:"):
                    return line.split(":", 1)[1].strip() in MOVING_SUITES
    return suite in MOVING_SUITES


def unpacked_root(path):
    """The root a path lies in, where scripts/suite-root unpacked one, or None."""
    while path not in ("", "/"):
        if os.path.exists(os.path.join(path, ".unpacked")):
            return path
        path = os.path.dirname(path)
    return None


def check_versions(table, libraries, roots):
    made = {}
    for entry in (libraries + ";" + roots).split(";"):
        if entry:
            name, _, value = entry.partition("=")
            made[name] = value.split(":")[0]
    stale = []
    moved = []
    checked = 0
    for name, suite, kind, packages, what in read_table(table):
        if name not in made:
            stale.append("%s: tests/stacks lists it, the settings name no such stack" % name)
            continue
        root = unpacked_root(made[name]) if made[name] else None
        sources = unpacked_sources(root) if root else installed_sources(packages)
        for source, claimed in claims(what):
            checked += 1
            version = sources.get(source)
            if version is None:
                (moved if moves(suite, root) else stale).append("%s (%s): says \"%s\", but the stack holds no %s; it holds %s"
                             % (name, suite, what, source, ", ".join(
                                 "%s %s" % item for item in sorted(sources.items())
                                 if item[0].startswith(("libsdl", "sdl")))))
            elif claimed and not gives(upstream(version), claimed):
                (moved if moves(suite, root) else stale).append(
                    "%s (%s): says \"%s\", the stack holds %s %s"
                    % (name, suite, what, source, version))
    if moved and not stale:
        print("\n".join(moved))
        print("skipped: a suite that moves on from day to day moved since tests/stacks was "
              "written; give its line the new version")
        return SKIPPED
    return report(stale + moved, checked, "the stacks' SDLs", "all as the stacks hold them")


def check_texts(table, source):
    count = len(read_table(table))
    stale = []
    checked = 0
    for path in source_texts(source):
        text = read_text(os.path.join(source, path))
        if text is None:
            continue
        for found in COUNT.finditer(flat(text)):
            checked += 1
            if NUMBERS.index(found.group(1).lower()) + 1 != count:
                stale.append("%s: says \"%s\", tests/stacks lists %d" % (path, found.group(0), count))
    if checked == 0:
        print("no text counts the stacks")
        return 0
    return report(stale, checked, "the number of stacks", "all %d" % count)


def main():
    if len(sys.argv) == 5 and sys.argv[1] == "versions":
        return check_versions(*sys.argv[2:])
    if len(sys.argv) == 4 and sys.argv[1] == "texts":
        return check_texts(*sys.argv[2:])
    sys.exit(__doc__)


if __name__ == "__main__":
    sys.exit(main())
