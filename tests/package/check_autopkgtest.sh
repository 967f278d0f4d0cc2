#!/usr/bin/env bash
# check_autopkgtest.sh PACKAGE_WORK WORK
#
# debian/tests, the autopkgtest, run by autopkgtest on the packages that
# debian_package.build made in PACKAGE_WORK, with its null backend: on this
# machine, whose apt installs the package for the run and removes it after.
# Installing takes root; other users skip it (status 77), and so does a
# machine that has the program installed already, which the run would
# replace with this build.
set -euo pipefail
package_work=$1 work=$2

[[ $(id -u) -eq 0 ]] || { echo "skipped: autopkgtest's null backend installs the package here, which takes root"; exit 77; }
deb=$(tail -n 1 "$package_work/packages")
changes=${deb%.deb}.changes
[[ -e $changes ]] || { echo "no $changes (debian_package.build)"; exit 1; }
installed=$(dpkg-query -W -f='${db:Status-Status} ${Version}\n' gradient-window 2> /dev/null || true)
[[ $installed != installed\ * ]] || { echo "skipped: gradient-window ${installed#installed } is installed on this machine, and the run would replace it"; exit 77; }
rm -rf "$work"
status=0
LC_ALL=C.UTF-8 autopkgtest --output-dir "$work" "$changes" -- null || status=$?
LC_ALL=C apt-get purge -y -q gradient-window > /dev/null
cat "$work/summary" 2> /dev/null || true
[[ $status -eq 0 ]] || { echo "autopkgtest failed (status $status)"; exit 1; }
grep -qE '^installed-program +PASS' "$work/summary" || { echo "the autopkgtest installed-program did not pass"; exit 1; }
echo "autopkgtest passed on the installed package"
