#!/usr/bin/env bash
# check_install_rules.sh BUILD WORK APPSTREAM_ID ICON_SIZES
#
# `cmake --install` of BUILD (into WORK, DESTDIR) puts exactly the program,
# the menu entry, the icons at each of the ICON_SIZES (sides in pixels, split
# at spaces), the AppStream entry, the manual page and upstream's history and
# licence under the GNU directories of /usr, the program 0755 and every other
# file 0644, each directory 0755.
set -euo pipefail
build=$1 work=$2 id=$3 icon_sizes=$4

rm -rf "$work"
(umask 022 && DESTDIR=$work cmake --install "$build" --prefix /usr > /dev/null)
expected=(usr/bin/gradient-window
          "usr/share/applications/$id.desktop"
          "usr/share/metainfo/$id.metainfo.xml"
          usr/share/man/man1/gradient-window.1
          usr/share/doc/gradient-window/NEWS
          usr/share/doc/gradient-window/LICENSE)
for size in $icon_sizes; do
    expected+=("usr/share/icons/hicolor/${size}x$size/apps/gradient-window.png")
done
if ! diff <(printf '%s\n' "${expected[@]}" | sort) <(cd "$work" && find . ! -type d | sed 's|^\./||' | sort); then
    echo "cmake --install put other files in place (< expected, > installed)"
    exit 1
fi
odd=$(cd "$work" && find . -mindepth 1 \( \( -type d ! -perm 0755 \) -o \( -path ./usr/bin/gradient-window ! -perm 0755 \) \
      -o \( -type f ! -path ./usr/bin/gradient-window ! -perm 0644 \) \) -printf '%M %p\n' | sort)
[[ -z $odd ]] || { echo "installed with other modes:"; echo "$odd"; exit 1; }
echo "install rules checked: ${#expected[@]} files, standard modes"
