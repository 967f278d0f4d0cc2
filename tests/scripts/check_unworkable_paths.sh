#!/usr/bin/env bash
# scripts/test in a clone whose path holds a character no tool of the suite
# can take there stops at once, before it installs or builds anything, naming
# the path and what cannot take it.
#   check_unworkable_paths.sh SOURCE WORK
set -euo pipefail
source=$1 work=$2
rm -rf "$work"

# FOLDER|WHAT-THE-MESSAGE-NAMES
for case in "with:colon|LD_LIBRARY_PATH" "with;semicolon|CMake"; do
    folder=${case%|*} named=${case#*|}
    clone=$work/$folder/src
    git clone --quiet "$source" "$clone"
    status=0
    (cd "$clone" && scripts/test checks) > "$work/output" 2>&1 || status=$?
    said=$(cat "$work/output")
    [[ $status -eq 2 ]] || { echo "$said"; echo "in $clone: scripts/test ended with status $status, expected 2"; exit 1; }
    [[ $said == *"$clone"*"$named"* ]] ||
        { echo "in $clone: expected a message naming the path and $named, got: $said"; exit 1; }
    [[ ! -e $clone/build ]] || { echo "in $clone: scripts/test made build/ before stopping"; exit 1; }
    echo "in $clone: $said"
done
