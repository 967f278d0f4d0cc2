#!/usr/bin/python3
"""Holds every text that names the keys that end the program to the quit keys
(app/quit_keys.h, as the scene-facts reader READER prints them).

    check_quit_keys.py SOURCE READER INSTALLED_TEXT...

A text names the quit keys with a list of key labels ("Escape", "Escape or
Q", "Escape, Q or F10") after "press", "after" or "until", or before "is
pressed" or "ends": "until you press Escape", "after Escape, a close
request", "Escape ends it". A label is one that keyboards print: a quit
key's, a letter, F1 to F15, or a named key (Return, Space, ...). Each such
list must hold exactly the quit keys.

The texts are those that tell users and maintainers which keys end the
program: the README, docs/, data/, debian/control and the program's own
sources (app/), and each INSTALLED_TEXT (the manual page and the
software-centre entry as the build made them), which must name the quit keys
at least once. The tests' own texts name the keys they press, not the quit
keys, and are left alone, as is the history. Every stale text is named, with
what it says and what the quit keys are.
"""

import re
import sys

# Python's cache of the modules beside this one would be written into the
# source tree, which a check leaves as it found it.
sys.dont_write_bytecode = True
from scene_facts import read_facts
from texts import flat, read_text, report, user_texts


NAMED_KEYS = ["Escape", "Esc", "Return", "Enter", "Space", "Tab", "Backspace", "Delete",
              "Insert", "Home", "End", "Pause", "Menu"]
FUNCTION_KEYS = ["F%d" % number for number in range(1, 16)]
LETTERS = [chr(letter) for letter in range(ord("A"), ord("Z") + 1)]


def mention_pattern(quit_keys):
    """A list of key labels in one of the phrases that name the quit keys."""
    labels = sorted(set(quit_keys + NAMED_KEYS + FUNCTION_KEYS + LETTERS), key=len, reverse=True)
    label = r"(?<![\w+-])(?:%s)(?![\w+-])" % "|".join(re.escape(name) for name in labels)
    keys = r"%s(?:(?:,? or |,? and |, )%s)*" % (label, label)
    before = r"\b(?:[Pp]ress(?:es|ed|ing)?|[Aa]fter|[Uu]ntil) (?:the )?"
    after = r" (?:(?:key |keys )?(?:is|are) pressed\b|ends\b)"
    return re.compile(r"(%s)?(%s)(%s)?" % (before, keys, after)), re.compile(label)


def main():
    source, reader, installed = sys.argv[1], sys.argv[2], sys.argv[3:]
    quit_keys = read_facts(reader).quit_keys
    said = ", ".join(quit_keys[:-1]) + (" or " if len(quit_keys) > 1 else "") + quit_keys[-1]
    mention, label = mention_pattern(quit_keys)

    stale = []
    checked = 0
    for path, shown in user_texts(source, installed):
        text = read_text(path)
        if text is None:
            continue
        named = False
        for found in mention.finditer(flat(text)):
            if found.group(1) is None and found.group(3) is None:
                continue  # a label in no phrase of quitting: "the X server"
            named = True
            checked += 1
            if set(label.findall(found.group(2))) != set(quit_keys):
                stale.append("%s: says \"%s\", the quit keys are %s (app/quit_keys.h)"
                             % (shown, found.group(0).strip(), said))
        if path in installed and not named:
            stale.append("%s: names no quit key (%s)" % (shown, said))
    return report(stale, checked, "the quit keys", "all " + said)


if __name__ == "__main__":
    sys.exit(main())
