#!/usr/bin/env bash
# check_install_packages.sh SOURCE
#
# scripts/install-packages run by a user who is not root, on a machine
# without sudo, with packages missing: it says which of debian/control's
# build dependencies are missing and what to run as root, and with --test
# also those of upstream's suite (tests/suite-packages), and exits with
# status 2, rather than failing on a command that is not there. The machine
# is a directory of commands on PATH without sudo, whose dpkg knows no
# installed package (dpkg-checkbuilddeps reads an empty status file); the
# user speaks German.
set -euo pipefail
source=$1

machine=$(mktemp -d)
trap 'rm -rf "$machine"' EXIT
mkdir "$machine/bin" "$machine/admin" "$machine/scripts" "$machine/debian" "$machine/tests"
for command in bash env id grep cat sed paste dirname perl dpkg dpkg-architecture; do
    ln -s "$(command -v "$command")" "$machine/bin/$command"
done
: > "$machine/admin/status"
printf '#!%s\nexec %s --admindir=%s "$@"\n' "$(command -v bash)" "$(command -v dpkg-checkbuilddeps)" \
    "$machine/admin" > "$machine/bin/dpkg-checkbuilddeps"
# A copy the user can read wherever the sources are.
cp "$source/scripts/install-packages" "$machine/scripts/install-packages"
cp "$source/debian/control" "$machine/debian/control"
cp "$source/tests/suite-packages" "$machine/tests/suite-packages"
chmod -R a+rX "$machine"
chmod 755 "$machine/bin/dpkg-checkbuilddeps"
as_user=()
[[ $(id -u) -ne 0 ]] || as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
# In German, made into a private LOCPATH, so that a word of dpkg's read in
# the user's language would not be found.
[[ -e /usr/share/i18n/locales/de_DE ]] ||
    { echo "skipped: no /usr/share/i18n/locales/de_DE to make German from (Debian: locales)"; exit 77; }
localedef -i de_DE -f UTF-8 "$machine/de_DE.UTF-8" ||
    { echo "localedef cannot make de_DE.UTF-8"; exit 1; }
# install_packages NAME [OPTION]: the installer's exit status, its output
# in NAME.out and NAME.err.
install_packages() {
    local status=0
    "${as_user[@]}" env -i PATH="$machine/bin" LOCPATH="$machine" LANG=de_DE.UTF-8 \
        bash "$machine/scripts/install-packages" ${2:+"$2"} > "$machine/$1.out" 2> "$machine/$1.err" || status=$?
    cat "$machine/$1.err"
    [[ $status -eq 2 ]] || { echo "$1: exit status $status, not 2"; exit 1; }
}
install_packages build
grep -q "^These packages are missing: .*libsdl1.2-dev" "$machine/build.err" ||
    { echo "it did not name the missing packages"; exit 1; }
grep -qF "apt-get build-dep -y -q --no-install-recommends -P nocheck $machine" "$machine/build.err" ||
    { echo "it did not say what to install"; exit 1; }
! grep -q "openbox" "$machine/build.err" || { echo "for building alone it named the suite's packages"; exit 1; }
install_packages test --test
grep -q "^These packages are missing: .*libgtest-dev.* openbox.* g++-aarch64-linux-gnu" "$machine/test.err" ||
    { echo "--test did not name the missing packages of debian/control's tests and of tests/suite-packages"; exit 1; }
for command in "apt-get build-dep -y -q --no-install-recommends $machine" \
               "apt-get satisfy -y -q --no-install-recommends -P pkg.gradient-window.cross 'openbox, "; do
    grep -qF "$command" "$machine/test.err" || { echo "--test did not say to run: $command"; exit 1; }
done
echo "install-packages without root or sudo: names what is missing, says what to run, status 2"
