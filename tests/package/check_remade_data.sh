#!/usr/bin/env bash
# check_remade_data.sh SOURCE WORK
#
# scripts/remake-data, run in a copy of SOURCE's tracked files as they are in
# its working tree, committed changes or not, remakes every file made from the
# scene byte for byte: the copy is left with nothing changed. So the reference
# data, icons and screenshot belong to the scene, and the scripts that make
# them work.
set -euo pipefail
source=$1 work=$2

rm -rf "$work"
mkdir -p "$work/copy"
git -C "$source" ls-files -z | (cd "$source" && tar --null --files-from=- -cf -) | tar -xf - -C "$work/copy"
git -C "$work/copy" init --quiet
git -C "$work/copy" add --all
git -C "$work/copy" -c user.name=test -c user.email=test@example.org commit --quiet -m "the tree"
# The packages are there already: a test installs nothing, nor waits for apt.
"$work/copy/scripts/remake-data" --no-install > "$work/remake-data.log" 2>&1 ||
    { cat "$work/remake-data.log"; exit 1; }
changed=$(git -C "$work/copy" status --porcelain)
if [[ -n $changed ]]; then
    echo "scripts/remake-data changed what the working tree holds:"
    echo "$changed"
    git -C "$work/copy" diff --stat
    exit 1
fi
echo "scripts/remake-data remade the working tree's data byte for byte"
