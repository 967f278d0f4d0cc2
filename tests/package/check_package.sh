#!/usr/bin/env bash
# check_package.sh SOURCE BUILD WORK
#
# Builds the Debian package from SOURCE with scripts/package, installing
# nothing (the packaging tools must be there), holds it to
# lintian's errors and warnings, unpacks it into WORK/root (nothing is
# installed on this machine) and checks what a desktop needs of it: the menu
# entry is valid and names an installed program and icon, and the package
# holds exactly the files `cmake --install` of the build BUILD puts in place.
set -euo pipefail
source=$1 build=$2 work=$3

rm -rf "$work"
mkdir -p "$work"
deb=$("$source/scripts/package" --no-install "$work/build" | tail -n 1)
echo "package: $deb"
dpkg-deb --field "$deb" Package Version Architecture Depends

lintian --fail-on error,warning "$deb"

root=$work/root
dpkg-deb --extract "$deb" "$root"

entry=$root/usr/share/applications/gradient-window.desktop
desktop-file-validate "$entry"
program=$(sed -n 's/^Exec=//p' "$entry")
icon=$(sed -n 's/^Icon=//p' "$entry")
[[ -x $root/usr/bin/$program ]] || { echo "the menu entry runs $program, which is not in /usr/bin"; exit 1; }
for size in 16 32 48 256; do
    [[ -f $root/usr/share/icons/hicolor/${size}x${size}/apps/$icon.png ]] ||
        { echo "no ${size}x${size} icon named $icon"; exit 1; }
done
# The manual page renders without a complaint from man.
warnings=$(man --warnings -l "$root/usr/share/man/man1/gradient-window.1.gz" 2>&1 >/dev/null)
[[ -z $warnings ]] || { echo "man: $warnings"; exit 1; }

DESTDIR=$work/installed cmake --install "$build" --prefix /usr >/dev/null
if ! diff <(cd "$root" && find . -type f | sort) <(cd "$work/installed" && find . -type f | sort); then
    echo "the package and cmake --install differ (< package, > cmake --install)"
    exit 1
fi
echo "package checked: lintian clean, menu entry valid, same files as cmake --install"
