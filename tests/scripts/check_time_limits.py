#!/usr/bin/python3
"""Every ctest entry of a build has a time limit (TIMEOUT), so that an entry
that hangs fails rather than holding up the suite.

    check_time_limits.py CTEST BUILD

Fails naming each entry without one, and where the build lists no entries.
"""
import json
import subprocess
import sys


def main(ctest, build):
    listing = subprocess.run([ctest, "--show-only=json-v1"], cwd=build, check=True,
                             capture_output=True, text=True, env={"LC_ALL": "C", "PATH": "/usr/bin:/bin"}).stdout
    entries = json.loads(listing)["tests"]
    if not entries:
        sys.exit(f"ctest lists no entries in {build}")
    untimed = []
    for entry in entries:
        limits = [p["value"] for p in entry.get("properties", []) if p["name"] == "TIMEOUT"]
        if not limits or not limits[0] > 0:
            untimed.append(entry["name"])
    if untimed:
        sys.exit(f"expected a time limit (TIMEOUT) on every entry; of {len(entries)}, "
                 f"these {len(untimed)} have none:\n  " + "\n  ".join(untimed))
    print(f"all {len(entries)} entries have a time limit")


if __name__ == "__main__":
    main(*sys.argv[1:])
