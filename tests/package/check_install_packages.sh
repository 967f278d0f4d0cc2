#!/usr/bin/env bash
# check_install_packages.sh SOURCE
#
# scripts/install-packages run by a user who is not root, on a machine
# without sudo, with packages missing: it says what to run as root and exits
# with status 2, rather than failing on a command that is not there. The
# machine is a directory of commands on PATH without sudo, whose dpkg-query
# knows no package.
set -euo pipefail
source=$1

machine=$(mktemp -d)
trap 'rm -rf "$machine"' EXIT
for command in bash env id grep cat; do
    ln -s "$(command -v "$command")" "$machine/$command"
done
printf '#!%s\nexit 1\n' "$(command -v bash)" > "$machine/dpkg-query"
# A copy the user can read wherever the sources are.
cp "$source/scripts/install-packages" "$machine/install-packages"
chmod 755 "$machine" "$machine/dpkg-query" "$machine/install-packages"
as_user=()
[[ $(id -u) -ne 0 ]] || as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
status=0
"${as_user[@]}" env -i PATH="$machine" bash "$machine/install-packages" \
    > "$machine/out" 2> "$machine/err" || status=$?
cat "$machine/err"
[[ $status -eq 2 ]] || { echo "exit status $status, not 2"; exit 1; }
grep -q "apt-get install --no-install-recommends .*libsdl1.2-dev" "$machine/err" ||
    { echo "it did not say what to install"; exit 1; }
echo "install-packages without root or sudo: says what to run, status 2"
