#!/usr/bin/env bash
# check_reproducible.sh SOURCE WORK
#
# scripts/package, run by two builders that share nothing but the sources
# (builders.sh): one in a clone of SOURCE's checked-out commit, one in a
# second clone at another path with a build directory of another name outside
# it, and once more in the unpacked source release of that commit, on another
# file system. The three packages are the same bytes, and so are the three
# debug packages; their members and files have the standard modes. The
# second clone is made with core.autocrlf=true.
#
# It checks the commit checked out in SOURCE: changes not committed there are
# in no clone, and it says so.
set -euo pipefail
source=$1 work=$2
. "$(dirname "$0")/builders.sh"

rm -rf "$work"
mkdir -p "$work"
say_commit_checked "$source"
git clone --quiet "$source" "$work/first"
git clone --quiet -c core.autocrlf=true "$source" "$work/another-clone"
first=$(one_builder "$work/first/scripts/package" --no-install "$work/first/build/package" | tail -n 2)
second=$(another_builder "$work/home" "$work/another-clone/scripts/package" --no-install \
             "$work/elsewhere" | tail -n 2)
tarball=$(one_builder "$work/first/scripts/release" "$work/release" | tail -n 1)
# Unpacked where no git repository encloses it, as a user unpacks a release,
# and on another file system (tmpfs) where there is one.
unpacked=$(mktemp -d -p /dev/shm 2> /dev/null || mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
tar -xzf "$tarball" -C "$unpacked"
released=$(another_builder "$work/home" "$unpacked/$(basename "$tarball" .tar.gz)/scripts/package" \
               --no-install "$unpacked/build" | tail -n 2)
echo "packages:" $first $second $released
mapfile -t firsts <<< "$first"
for others in "$second" "$released"; do
    mapfile -t others <<< "$others"
    for index in 0 1; do
        one=${firsts[$index]} other=${others[$index]}
        [[ $(basename "$one") == "$(basename "$other")" ]] ||
            { echo "the builders made $one and $other"; exit 1; }
        if ! cmp "$one" "$other"; then
            for deb in "$one" "$other"; do
                rm -rf "$deb.contents" && mkdir -p "$deb.contents" && dpkg-deb -R "$deb" "$deb.contents"
            done
            diff -r "$one.contents" "$other.contents" || true
            exit 1
        fi
    done
done
for deb in "${firsts[@]}"; do
    dpkg-deb --contents "$deb" > "$work/listing"
    modes_are_standard "$work/listing"
    odd=$(ar tv "$deb" | grep -v '^rw-r--r-- ' || true)
    [[ -z $odd ]] || { echo "members of $deb of another mode:"; echo "$odd"; exit 1; }
done
echo "package and debug package reproduced byte for byte, also from the release tarball"
