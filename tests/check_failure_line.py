#!/usr/bin/python3
"""Holds every text that quotes the program's failure line, and the status it
gives with it, to what the program does where no display shows its picture.

    check_failure_line.py PROGRAM SOURCE INSTALLED_TEXT...

PROGRAM runs once on SDL's dummy video driver, which shows nothing: it must
write one line on standard output, and end with a status that is no
success. Every quotation of that line ("Failed to ..." in the README, docs/,
data/, app/, debian/control, and each INSTALLED_TEXT: the manual page and the
software-centre entry as the build made them) must be the line itself, and
a status the same sentence gives ("exits with status N") must be the one the
program ended with. The manual page must quote the line. Every stale text is
named, with what it says and what the program did.
"""

import os
import re
import subprocess
import sys

# Python's cache of the modules beside this one would be written into the
# source tree, which a check leaves as it found it.
sys.dont_write_bytecode = True
from texts import flat, read_text, report, user_texts

QUOTE = re.compile(r"Failed to ")
STATUS = re.compile(r"\bstatus (\d+)")


def failure(program):
    """The line the program prints where nothing shows its picture, and its
    status; stops, saying why, where the program does otherwise."""
    # An environment of the check's own, but for a sanitized build's settings.
    environment = {name: value for name, value in os.environ.items()
                   if name.endswith("SAN_OPTIONS")}
    environment.update({"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": "/nonexistent",
                        "LANG": "C.UTF-8", "SDL_VIDEODRIVER": "dummy"})
    try:
        ran = subprocess.run([program], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, timeout=30, env=environment)
    except (OSError, subprocess.TimeoutExpired) as error:
        sys.exit("%s on the dummy driver: %s" % (program, error))
    lines = ran.stdout.decode("utf-8", "replace").splitlines()
    if ran.returncode == 0 or len(lines) != 1:
        sys.exit("%s on the dummy driver: expected one line on standard output and a failing "
                 "status, got status %d and %r (standard error: %r)"
                 % (program, ran.returncode, lines, ran.stderr.decode("utf-8", "replace")))
    return lines[0], ran.returncode


def main():
    program, source, installed = sys.argv[1], sys.argv[2], sys.argv[3:]
    line, status = failure(program)
    stale = []
    checked = 0
    for path, shown in user_texts(source, installed):
        text = read_text(path)
        if text is None:
            continue
        text = flat(text)
        quoted = False
        for found in QUOTE.finditer(text):
            at = found.start()
            checked += 1
            quoted = True
            said = text[at:at + len(line) + 1]
            if said[:len(line)] != line or said[len(line):len(line) + 1].isalnum():
                stale.append("%s: quotes \"%s...\", the program prints \"%s\""
                             % (shown, text[at:at + len(line) + 10], line))
                continue
            sentence = re.split(r"\.(?:\s|$)", text[at + len(line):], 1)[0]
            given = STATUS.search(sentence)
            if given and int(given.group(1)) != status:
                stale.append("%s: says \"%s\" ends with status %s, the program ended with %d"
                             % (shown, line, given.group(1), status))
        if shown.endswith(".1") and not quoted:
            stale.append("%s: quotes no failure line (the program prints \"%s\")" % (shown, line))
    return report(stale, checked, "the failure line", "all \"%s\", status %d" % (line, status))


if __name__ == "__main__":
    sys.exit(main())
