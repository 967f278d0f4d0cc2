#!/usr/bin/env bash
# check_release.sh SOURCE WORK
#
# The source release of SOURCE's checked-out commit, made by scripts/release
# in two clones at different paths by two builders that differ in everything
# else (builders.sh): the two tarballs are the same bytes; the tarball holds
# exactly the tracked files under gradient-window-VERSION/, the licence among
# them, as committed and with the standard modes; and unpacked, it builds and
# installs with plain CMake.
set -euo pipefail
source=$1 work=$2
here=$(dirname "$0")
. "$here/builders.sh"

rm -rf "$work"
mkdir -p "$work"
git clone --quiet "$source" "$work/first"
git clone --quiet "$source" "$work/second clone"
first=$(one_builder "$work/first/scripts/release" "$work/first/out" | tail -n 1)
second=$(another_builder "$work/home" "$work/second clone/scripts/release" \
             "$work/second clone/elsewhere" | tail -n 1)
echo "release: $first"
cmp "$first" "$second"

top=$(basename "$first" .tar.gz)
diff <(tar -tzf "$first" | grep -v '/$' | sort) \
     <(git -C "$work/first" ls-tree -r --name-only HEAD | sed "s|^|$top/|" | sort) ||
    { echo "the tarball and the tracked files differ (< tarball, > git)"; exit 1; }
tar -tzf "$first" | grep -x "$top/LICENSE" > /dev/null || { echo "no LICENSE in the tarball"; exit 1; }
tar -tvzf "$first" > "$work/listing"
modes_are_standard "$work/listing"

tar -xzf "$first" -C "$work"
# As committed: no file's bytes changed on the way (line endings, say).
git -C "$work/first" ls-files -s | awk '{ print $2 "  " $4 }' > "$work/blobs"
while read -r blob path; do
    [[ $(git hash-object "$work/$top/$path") == "$blob" ]] ||
        { echo "$path in the tarball is not as committed"; exit 1; }
done < "$work/blobs"
"$here/plain_build.sh" "$work/$top" "$work/plain-build"
echo "release checked: reproducible, the tracked files alone, as committed, builds with plain CMake"
