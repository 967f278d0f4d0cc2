#!/usr/bin/env bash
# check_release.sh SOURCE WORK
#
# The source release of SOURCE's checked-out commit, made by scripts/release
# in two clones at different paths: the two tarballs are the same bytes; each
# holds exactly the tracked files under gradient-window-VERSION/, the licence
# among them; and unpacked, it builds and installs with plain CMake.
set -euo pipefail
source=$1 work=$2

rm -rf "$work"
mkdir -p "$work"
git clone --quiet "$source" "$work/first"
git clone --quiet "$source" "$work/second clone"
first=$("$work/first/scripts/release" "$work/first/out" | tail -n 1)
second=$("$work/second clone/scripts/release" "$work/second clone/elsewhere" | tail -n 1)
echo "release: $first"
cmp "$first" "$second"

top=$(basename "$first" .tar.gz)
diff <(tar -tzf "$first" | grep -v '/$' | sort) \
     <(git -C "$work/first" ls-tree -r --name-only HEAD | sed "s|^|$top/|" | sort) ||
    { echo "the tarball and the tracked files differ (< tarball, > git)"; exit 1; }
tar -tzf "$first" | grep -x "$top/LICENSE" > /dev/null || { echo "no LICENSE in the tarball"; exit 1; }

tar -xzf "$first" -C "$work"
"$(dirname "$0")/plain_build.sh" "$work/$top" "$work/plain-build"
echo "release checked: reproducible, the tracked files alone, builds with plain CMake"
