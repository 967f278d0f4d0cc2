#!/usr/bin/env bash
# check_package.sh SOURCE BUILD WORK VERSION APPSTREAM_ID ICON_SIZES [NEWER_APPSTREAMCLI]
#
# Builds the Debian package and its debug package from SOURCE with
# scripts/package, installing nothing (the packaging tools must be there).
# lintian, in its pedantic run with informational tags, must have nothing to
# say of either, and a debugger must find the program's source lines through
# the debug package; with DEB_BUILD_OPTIONS=nostrip the program keeps them
# itself, and no debug package is made. The package is unpacked
# into WORK/root (nothing is installed on this machine) and checked for what a
# desktop and a software centre need of it: the menu entry is valid and names
# an installed program and its icon at each of the ICON_SIZES (a list of
# sides in pixels, split at spaces), the AppStream entry is valid, names the
# menu entry and carries VERSION, as do the package and the manual page; and
# the package holds exactly the files `cmake --install` of the build BUILD
# puts in place. The AppStream entry is validated by this machine's appstreamcli and,
# given NEWER_APPSTREAMCLI (a command, its words split at spaces), by a newer
# one too.
set -euo pipefail
source=$1 build=$2 work=$3 version=$4 id=$5 icon_sizes=$6 newer_appstreamcli=${7:-}

rm -rf "$work"
mkdir -p "$work"
packages=$("$source/scripts/package" --no-install "$work/build" | tail -n 2)
debug_deb=$(echo "$packages" | head -n 1) deb=$(echo "$packages" | tail -n 1)
echo "packages: $deb, $debug_deb"
[[ $debug_deb == */gradient-window-dbgsym_*.deb ]] || { echo "no debug package was made"; exit 1; }
dpkg-deb --field "$deb" Package Version Architecture Depends

# Debian's flags stand as dpkg-buildflags gives them: no optimisation level of
# CMake's own after them.
if grep -h '^CXX_FLAGS' "$work"/build/CMakeFiles/*.dir/flags.make | grep -q -- '-O3'; then
    echo "the package was compiled with -O3"
    exit 1
fi

tags=$(lintian -EviIL +pedantic "$deb" "$debug_deb" 2> /dev/null)
[[ -z $tags ]] || { echo "lintian:"; echo "$tags"; exit 1; }
[[ $(dpkg-deb --field "$deb" Version) == "$version" ]] ||
    { echo "the package's version is not $version"; exit 1; }

# lines_found PROGRAM DEBUG_DIRECTORY: gdb, looking for debug files where
# DEBUG_DIRECTORY says, finds the line a function of the program starts at.
lines_found() {
    gdb -nx -batch -ex "set debug-file-directory $2" -ex "file $1" -ex "info line DrawScene" 2>&1 |
        grep -q '^Line [0-9]* of "./app/scene.cpp"'
}
debug_root=$work/debug-root
dpkg-deb --extract "$deb" "$debug_root"
lines_found "$debug_root/usr/bin/gradient-window" /nonexistent &&
    { echo "the packaged program kept its debug information"; exit 1; }
dpkg-deb --extract "$debug_deb" "$debug_root"
lines_found "$debug_root/usr/bin/gradient-window" "$debug_root/usr/lib/debug" ||
    { echo "gdb finds no source lines of the program through its debug package"; exit 1; }
unstripped=$(DEB_BUILD_OPTIONS=nostrip "$source/scripts/package" --no-install "$work/nostrip")
[[ $unstripped == "$work"/nostrip/gradient-window_*.deb ]] ||
    { echo "with nostrip scripts/package made: $unstripped"; exit 1; }
dpkg-deb --extract "$unstripped" "$work/nostrip/root"
lines_found "$work/nostrip/root/usr/bin/gradient-window" /nonexistent ||
    { echo "with nostrip the packaged program has no debug information"; exit 1; }

root=$work/root
dpkg-deb --extract "$deb" "$root"

# Installed-Size as dpkg-gencontrol, Debian's own tool for the field, counts
# the same files.
mkdir -p "$work/gencontrol/debian"
cp "$source/data/changelog" "$work/gencontrol/debian/changelog"
printf 'Source: gradient-window\nMaintainer: %s\n\nPackage: gradient-window\nArchitecture: any\nDescription: %s\n %s\n' \
    "$(dpkg-deb --field "$deb" Maintainer)" x x > "$work/gencontrol/debian/control"
counted=$(cd "$work/gencontrol" && dpkg-gencontrol -pgradient-window -P"$root" -O 2> /dev/null |
          sed -n 's/^Installed-Size: //p')
[[ $(dpkg-deb --field "$deb" Installed-Size) == "$counted" ]] ||
    { echo "Installed-Size is $(dpkg-deb --field "$deb" Installed-Size), dpkg-gencontrol counts ${counted:-nothing}"; exit 1; }

entry=$root/usr/share/applications/$id.desktop
desktop-file-validate "$entry"
program=$(sed -n 's/^Exec=//p' "$entry")
icon=$(sed -n 's/^Icon=//p' "$entry")
[[ -x $root/usr/bin/$program ]] || { echo "the menu entry runs $program, which is not in /usr/bin"; exit 1; }
for size in $icon_sizes; do
    [[ -f $root/usr/share/icons/hicolor/${size}x${size}/apps/$icon.png ]] ||
        { echo "no ${size}x${size} icon named $icon"; exit 1; }
done

metainfo=$root/usr/share/metainfo/$id.metainfo.xml
# appstream_says ALLOWED VALIDATOR...: the validator passes the entry and the
# installed tree, and of what it says, nothing but the ALLOWED issues ("I:
# tag [value]" lines, one a line) remains. Every validator may say that the
# ID's reserved .example domain is no known one (cid-maybe-not-rdns).
appstream_says() {
    local allowed=$1 said
    shift
    "$@" validate --no-net --pedantic "$metainfo" > "$work/appstream.log" 2>&1 &&
        "$@" validate-tree --no-net --pedantic "$root" >> "$work/appstream.log" 2>&1 ||
        { cat "$work/appstream.log"; echo "appstreamcli: the entry does not validate"; exit 1; }
    said=$(awk '/^[EWIP]: / { $2 = ""; print }' "$work/appstream.log" | sed 's/  / /' | sort -u |
           grep -vxF -e "I: cid-maybe-not-rdns" -e "$allowed" || true)
    [[ -z $said ]] || { cat "$work/appstream.log"; echo "appstreamcli says: $said"; exit 1; }
    "$@" --version
}
# AppStream 0.16 (Debian 12) predates the <developer> element of 1.0, which
# replaces <developer_name>: it calls it unknown.
appstream_says "I: unknown-tag developer" appstreamcli
if [[ -n $newer_appstreamcli ]]; then
    # shellcheck disable=SC2086 # the command's words
    appstream_says "" $newer_appstreamcli
fi
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    { echo "the AppStream entry does not launch $id.desktop"; exit 1; }
grep -q "<release version=\"$version\"" "$metainfo" ||
    { echo "the AppStream entry's release is not $version"; exit 1; }

# The package description, the manual page and the software-centre entry
# give the window's size as app/scene.h sets it, and no other size.
scene_width=$(sed -n 's/^constexpr int SceneWidth = \([0-9]*\);$/\1/p' "$source/app/scene.h")
scene_height=$(sed -n 's/^constexpr int SceneHeight = \([0-9]*\);$/\1/p' "$source/app/scene.h")
[[ -n $scene_width && -n $scene_height ]] || { echo "app/scene.h gives no SceneWidth and SceneHeight"; exit 1; }
sizes_said() {
    grep -oE '[0-9]+ *(x|×|\\\(mu) *[0-9]+' | sed -E 's/ *(x|×|\\\(mu) */x/' | sort -u | paste -s -d ' '
}
for text in "package description:$(dpkg-deb --field "$deb" Description)" \
            "manual page:$(zcat "$root/usr/share/man/man1/gradient-window.1.gz")" \
            "software-centre entry:$(cat "$root/usr/share/metainfo/$id.metainfo.xml")"; do
    said=$(echo "${text#*:}" | sizes_said)
    [[ $said == "${scene_width}x$scene_height" ]] ||
        { echo "the ${text%%:*} gives the size as ${said:-nothing}, app/scene.h as ${scene_width}x$scene_height"; exit 1; }
done

# The manual page renders without a complaint from man, for this version.
page=$root/usr/share/man/man1/gradient-window.1.gz
warnings=$(man --warnings -l "$page" 2>&1 >/dev/null)
[[ -z $warnings ]] || { echo "man: $warnings"; exit 1; }
zcat "$page" | head -n 1 | grep -qF "\"gradient-window $version\"" ||
    { echo "the manual page is not of version $version"; exit 1; }

DESTDIR=$work/installed cmake --install "$build" --prefix /usr >/dev/null
if ! diff <(cd "$root" && find . -type f | sort) <(cd "$work/installed" && find . -type f | sort); then
    echo "the package and cmake --install differ (< package, > cmake --install)"
    exit 1
fi
echo "package checked: lintian says nothing of it or its debug package, gdb finds the program's lines, menu and AppStream entries valid, version $version, same files as cmake --install"
