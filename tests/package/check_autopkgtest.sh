#!/usr/bin/env bash
# check_autopkgtest.sh PACKAGE_WORK WORK
#
# debian/tests, the autopkgtest, run by autopkgtest on the packages that
# debian_package.build made in PACKAGE_WORK, with its null backend: on this
# machine, whose apt installs the package for the run. The package is
# removed again after, unless it was installed before. Installing takes
# root; other users skip it (status 77).
set -euo pipefail
package_work=$1 work=$2

[[ $(id -u) -eq 0 ]] || { echo "skipped: autopkgtest's null backend installs the package here, which takes root"; exit 77; }
deb=$(tail -n 1 "$package_work/packages")
changes=${deb%.deb}.changes
[[ -e $changes ]] || { echo "no $changes (debian_package.build)"; exit 1; }
installed_before=no
dpkg-query -W -f='${db:Status-Status}\n' gradient-window 2> /dev/null | grep -qx installed && installed_before=yes
rm -rf "$work"
status=0
LC_ALL=C.UTF-8 autopkgtest --output-dir "$work" "$changes" -- null || status=$?
[[ $installed_before == yes ]] || LC_ALL=C apt-get purge -y -q gradient-window > /dev/null
cat "$work/summary" 2> /dev/null || true
[[ $status -eq 0 ]] || { echo "autopkgtest failed (status $status)"; exit 1; }
grep -qE '^installed-program +PASS' "$work/summary" || { echo "the autopkgtest installed-program did not pass"; exit 1; }
echo "autopkgtest passed on the installed package"
