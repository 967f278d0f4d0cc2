#!/usr/bin/env bash
# check_reproducible.sh SOURCE WORK
#
# scripts/package, run by two builders that share nothing but the sources
# (builders.sh): one in a clone of SOURCE's checked-out commit, one in a
# second clone at another path, made with core.autocrlf=true, with a build
# directory of another name outside it, on another file system (tmpfs) where
# there is one. Each builds from the release tarball. The two give the same
# bytes: the package, the debug package, the source package (.dsc and
# Debian's part) and the .buildinfo, whose Build-Date alone (the time of the
# build, which dpkg-genbuildinfo always writes) may differ; the packages'
# members and files have the standard modes.
#
# It checks the commit checked out in SOURCE: changes not committed there are
# in no clone, and it says so.
set -euo pipefail
source=$1 work=$2
. "$(dirname "$0")/builders.sh"

clone_checked "$source" "$work" first
git clone --quiet -c core.autocrlf=true "$source" "$work/another-clone"
elsewhere=$(mktemp -d -p /dev/shm 2> /dev/null || mktemp -d)
trap 'rm -rf "$elsewhere"' EXIT
first=$(one_builder "$work/first/scripts/package" --no-install "$work/first/build/package" | tail -n 1)
second=$(another_builder "$work/home" "$work/another-clone/scripts/package" --no-install \
             "$elsewhere/build" | tail -n 1)
echo "packages: $first $second"
[[ $(basename "$first") == "$(basename "$second")" ]] || { echo "the builders made $first and $second"; exit 1; }
one=$(dirname "$first") other=$(dirname "$second")
made=$(cd "$one" && ls gradient-window*.deb gradient-window*.dsc gradient-window*.debian.tar.* gradient-window*.buildinfo)
[[ $(echo "$made" | wc -l) -eq 5 ]] || { echo "expected two packages, a .dsc, Debian's tarball and a .buildinfo, got:"; echo "$made"; exit 1; }
while read -r file; do
    if [[ $file == *.buildinfo ]]; then
        diff <(grep -v '^Build-Date: ' "$one/$file") <(grep -v '^Build-Date: ' "$other/$file") ||
            { echo "the builders' $file differ (< one, > other)"; exit 1; }
    elif ! cmp "$one/$file" "$other/$file"; then
        if [[ $file == *.deb ]]; then
            for deb in "$one/$file" "$other/$file"; do
                rm -rf "$deb.contents" && mkdir -p "$deb.contents" && dpkg-deb -R "$deb" "$deb.contents"
            done
            diff -r "$one/$file.contents" "$other/$file.contents" || true
        fi
        exit 1
    fi
done <<< "$made"
for deb in "$one"/*.deb; do
    dpkg-deb --contents "$deb" > "$work/listing"
    modes_are_standard "$work/listing"
    odd=$(ar tv "$deb" | grep -v '^rw-r--r-- ' || true)
    [[ -z $odd ]] || { echo "members of $deb of another mode:"; echo "$odd"; exit 1; }
done
echo "reproduced byte for byte: $(echo "$made" | paste -s -d " ")"
