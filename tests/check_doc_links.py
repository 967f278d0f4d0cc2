#!/usr/bin/python3
"""Holds the links of the README and the docs to what they link to.

    check_doc_links.py SOURCE

Each Markdown link of README.md and docs/*.md in SOURCE that is no web
address must name a file of SOURCE and, after "#", a heading of that file
(as GitHub makes a heading's anchor: lower case, punctuation dropped,
spaces as hyphens). Every broken link is named, with the file and heading
it sought.
"""

import glob
import os
import re
import sys

# Python's cache of the modules beside this one would be written into the
# source tree, which a check leaves as it found it.
sys.dont_write_bytecode = True
from texts import report

LINK = re.compile(r"\[[^\]]*\]\(([^)\s]+)\)")
HEADING = re.compile(r"^#+ (.*)$", re.MULTILINE)
CODE = re.compile(r"^(?: {4}|\t).*$|`[^`\n]*`", re.MULTILINE)


def anchor(heading):
    """The anchor GitHub gives a heading."""
    return re.sub(r"[^\w\- ]", "", heading.strip().lower()).replace(" ", "-")


def main():
    source = sys.argv[1]
    docs = [os.path.join(source, "README.md")] + sorted(glob.glob(os.path.join(source, "docs", "*.md")))
    anchors = {}

    def anchors_of(path):
        if path not in anchors:
            with open(path, encoding="utf-8") as text:
                anchors[path] = {anchor(heading) for heading in HEADING.findall(text.read())}
        return anchors[path]

    broken = []
    checked = 0
    for doc in docs:
        with open(doc, encoding="utf-8") as text:
            prose = CODE.sub("", text.read())
        for target in LINK.findall(prose):
            if re.match(r"[a-z]+:", target):
                continue
            checked += 1
            path, _, heading = target.partition("#")
            linked = os.path.normpath(os.path.join(os.path.dirname(doc), path)) if path else doc
            shown = os.path.relpath(doc, source)
            if not os.path.exists(linked):
                broken.append("%s: links to %s, which is no file" % (shown, target))
            elif heading and (not linked.endswith(".md") or heading not in anchors_of(linked)):
                broken.append("%s: links to %s, and %s has no heading of that anchor"
                              % (shown, target, os.path.relpath(linked, source)))
    return report(broken, checked, "links", "all to files and headings there")


if __name__ == "__main__":
    sys.exit(main())
