#!/usr/bin/env bash
# check_reproducible.sh SOURCE WORK
#
# scripts/package, run in two clones of SOURCE's checked-out commit at
# different paths, with build directories of different names, one inside the
# clone and one outside: the two packages are the same bytes.
set -euo pipefail
source=$1 work=$2

rm -rf "$work"
mkdir -p "$work"
git clone --quiet "$source" "$work/first"
git clone --quiet "$source" "$work/another-clone"
first=$("$work/first/scripts/package" --no-install "$work/first/build/package" | tail -n 1)
second=$("$work/another-clone/scripts/package" --no-install "$work/elsewhere" | tail -n 1)
echo "packages: $first, $second"
if ! cmp "$first" "$second"; then
    for deb in "$first" "$second"; do
        mkdir -p "$deb.contents" && dpkg-deb -R "$deb" "$deb.contents"
    done
    diff -r "$first.contents" "$second.contents" || true
    exit 1
fi
echo "package reproduced byte for byte"
