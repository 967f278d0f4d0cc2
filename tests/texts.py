"""What the checks of the texts share (check_scene_colours.py,
check_quit_keys.py): the text files of a source tree, a text laid flat so
that a phrase may run over lines of prose, comments and manual-page markup,
and the verdict."""

import os
import re
import subprocess

# Each entry tells what its release was: never stale.
HISTORY = ("changelog", "NEWS")


def source_texts(source):
    """Paths, relative to source, of its text files but the history: those git
    tracks, or every file in a tree that is no checkout."""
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


# The texts that tell users and maintainers what the program does and says:
# paths, or directories ending in "/". The tests' own texts name what they
# expect, and are left alone.
USER_TEXTS = ("README.md", "docs/", "data/", "app/", "debian/control")


def user_texts(source, installed):
    """(path to read, path to name) of each installed text given and of each
    of SOURCE's texts that USER_TEXTS holds."""
    texts = [(path, path) for path in installed]
    texts += [(os.path.join(source, path), path) for path in source_texts(source)
              if any(path == held or held.endswith("/") and path.startswith(held)
                     for held in USER_TEXTS)]
    return texts


def read_text(path):
    """The file's text, or None for a binary file."""
    with open(path, "rb") as file:
        data = file.read()
    return None if b"\0" in data else data.decode("utf-8", "replace")


def report(stale, checked, what, verdict):
    """Prints each stale text, or else how many mentions of what were checked,
    and returns the exit status: 1 where a text is stale or none names what."""
    if stale:
        print("\n".join(stale))
        return 1
    if checked == 0:
        print("no text names %s: nothing was checked" % what)
        return 1
    print("%d mentions of %s, %s" % (checked, what, verdict))
    return 0


def flat(text):
    """The text on one line: comment markers and the manual page's font
    requests at the start of a line dropped, every run of white space one
    space."""
    text = re.sub(r"\n\.(?:B|I|BR|RB|BI|IB|IR|RI) ", "\n", text)
    text = re.sub(r"\s*\n\s*(?:#+|//+|\*)?\s*", " ", text)
    return re.sub(r"\s+", " ", text)
