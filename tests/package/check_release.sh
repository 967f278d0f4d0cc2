#!/usr/bin/env bash
# check_release.sh SOURCE WORK
#
# The source release of SOURCE's checked-out commit, made by scripts/release
# in two clones at different paths by two builders that differ in everything
# else (builders.sh), the second clone made with core.autocrlf=true and with
# attributes of its own in .git/info/attributes that would turn line endings
# into CRLF and leave files out: the second clone's files are checked out as
# committed; the two tarballs are the same bytes, and SHA256SUMS beside each
# gives its checksum; the tarball holds exactly the tracked files but
# Debian's packaging (debian/) under its top directory, the licence among
# them, as committed and with the standard modes; and unpacked, it builds and
# installs with plain CMake. A commit whose own attributes leave a file out
# of the tarball makes no release, and the release names the file.
#
# It checks the commit checked out in SOURCE: changes not committed there are
# in no clone, and it says so.
set -euo pipefail
source=$1 work=$2
here=$(dirname "$0")
. "$here/builders.sh"

clone_checked "$source" "$work" first
git clone --quiet -c core.autocrlf=true "$source" "$work/second clone"
printf '* text eol=crlf\n*.md export-ignore\nLICENSE export-ignore\n' > "$work/second clone/.git/info/attributes"
# as_committed CHECKOUT: each tracked file of the checkout is its blob's bytes.
as_committed() {
    git -C "$1" ls-files -s | awk '{ print $2 "  " $4 }' | while read -r blob path; do
        [[ $(git hash-object --no-filters "$1/$path") == "$blob" ]] ||
            { echo "$path in $1 is not as committed"; return 1; }
    done
}
as_committed "$work/second clone"
first=$(one_builder "$work/first/scripts/release" "$work/first/out" | tail -n 1)
second=$(another_builder "$work/home" "$work/second clone/scripts/release" \
             "$work/second clone/elsewhere" | tail -n 1)
echo "release: $first"
cmp "$first" "$second"
for tarball in "$first" "$second"; do
    (cd "$(dirname "$tarball")" && sha256sum --check --strict SHA256SUMS) ||
        { echo "SHA256SUMS beside $tarball does not give its checksum"; exit 1; }
done

top=$(basename "$first" .tar.gz)
diff <(tar -tzf "$first" | grep -v '/$' | sort) \
     <(git -C "$work/first" ls-tree -r --name-only HEAD | grep -v '^debian/' | sed "s|^|$top/|" | sort) ||
    { echo "the tarball and the tracked files but debian/ differ (< tarball, > git)"; exit 1; }
tar -tzf "$first" | grep -x "$top/LICENSE" > /dev/null || { echo "no LICENSE in the tarball"; exit 1; }
tar -tvzf "$first" > "$work/listing"
modes_are_standard "$work/listing"

tar -xzf "$first" -C "$work"
# As committed: no file's bytes changed on the way (line endings, say).
git -C "$work/first" ls-files -s | awk '$4 !~ /^debian\// { print $2 "  " $4 }' > "$work/blobs"
while read -r blob path; do
    [[ $(git hash-object "$work/$top/$path") == "$blob" ]] ||
        { echo "$path in the tarball is not as committed"; exit 1; }
done < "$work/blobs"
"$here/plain_build.sh" "$work/$top" "$work/plain-build"

git clone --quiet "$source" "$work/leaving-out"
echo "README.md export-ignore" >> "$work/leaving-out/.gitattributes"
git -C "$work/leaving-out" -c user.name=test -c user.email=test@example.org \
    commit --quiet -am "leave the README out of the release"
status=0
"$work/leaving-out/scripts/release" "$work/leaving-out/out" > "$work/leaving-out.log" 2>&1 || status=$?
[[ $status -ne 0 && ! -e "$work/leaving-out/out/$top.tar.gz" ]] ||
    { cat "$work/leaving-out.log"; echo "a release was made without README.md"; exit 1; }
grep -q ' README.md$' "$work/leaving-out.log" ||
    { cat "$work/leaving-out.log"; echo "the release did not name README.md"; exit 1; }
echo "release checked: reproducible, the tracked files alone, as committed, builds with plain CMake;"
echo "  the checkout as committed under core.autocrlf=true; a tarball that would lack a file is refused"
