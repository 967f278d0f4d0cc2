#!/usr/bin/env bash
# check_install_failures.sh SOURCE
#
# scripts/install-packages --test where apt cannot install the suite's list
# with the cross builds' packages: it leaves the cross builds out (and
# installs the rest) only where apt says those packages do not exist here;
# where apt failed for another reason (no space, its lock not given up, no
# archive to fetch from) it fails, with apt's own words. The machine is a
# directory of stand-ins first on PATH: an apt-get that says what it is
# given to say, a sudo that runs what it is given, a dpkg that knows the
# cross architectures and none of the packages (dpkg-checkbuilddeps reads an
# empty status file).
set -euo pipefail
source=$1

machine=$(mktemp -d)
trap 'rm -rf "$machine"' EXIT
mkdir "$machine/bin" "$machine/admin" "$machine/scripts" "$machine/debian" "$machine/tests"
: > "$machine/admin/status"
cp "$source/scripts/install-packages" "$machine/scripts/install-packages"
cp "$source/debian/control" "$machine/debian/control"
cp "$source/tests/suite-packages" "$machine/tests/suite-packages"
printf '#!/bin/sh\nexec %s --admindir=%s "$@"\n' "$(command -v dpkg-checkbuilddeps)" "$machine/admin" \
    > "$machine/bin/dpkg-checkbuilddeps"
printf '#!/bin/sh\nprintf "arm64\\ni386\\ns390x\\n"\n' > "$machine/bin/dpkg"
printf '#!/bin/sh\nexec "$@"\n' > "$machine/bin/sudo"
# apt-get: each command written down; the cross builds' satisfy says what
# the file "says" holds and fails.
cat > "$machine/bin/apt-get" << STAND_IN
#!/bin/sh
echo "\$*" >> "$machine/apt-get.calls"
case "\$*" in
*"satisfy -y -q --no-install-recommends -P pkg.gradient-window.cross"*) cat "$machine/says"; exit 100 ;;
esac
exit 0
STAND_IN
chmod +x "$machine/bin"/*

not_there="The following packages have unmet dependencies:
 satisfy:command-line : Depends: g++-s390x-linux-gnu but it is not installable
E: Unable to correct problems, you have held broken packages."
no_space="E: You don't have enough free space in /var/cache/apt/archives/."
locked="E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)
E: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), is another process using it?"
offline="E: Failed to fetch http://deb.debian.org/debian/pool/main/o/openbox/openbox_3.6.1-10_amd64.deb  Temporary failure resolving 'deb.debian.org'
E: Unable to fetch some archives, maybe run apt-get update or try with --fix-missing?"

# CASE|APT'S WORDS|STATUS
while IFS='|' read -r name says expected; do
    says=${!says}
    echo "$says" > "$machine/says"
    rm -f "$machine/apt-get.calls"
    status=0
    env PATH="$machine/bin:$PATH" bash "$machine/scripts/install-packages" --test \
        > "$machine/out" 2> "$machine/err" || status=$?
    [[ $status -eq $expected ]] ||
        { cat "$machine/out" "$machine/err"; echo "$name: status $status, expected $expected"; exit 1; }
    if [[ $expected -eq 0 ]]; then
        grep -q "^Left out: the cross builds' packages" "$machine/out" ||
            { cat "$machine/out"; echo "$name: expected it to say the cross builds are left out"; exit 1; }
        [[ $(grep -c satisfy "$machine/apt-get.calls") -eq 2 ]] && ! tail -n 1 "$machine/apt-get.calls" | grep -qF -- "-P pkg.gradient-window.cross" ||
            { cat "$machine/apt-get.calls"; echo "$name: expected the list installed again without the cross builds"; exit 1; }
    else
        ! grep -q "Left out" "$machine/out" ||
            { cat "$machine/out"; echo "$name: the cross builds were left out for a failure that is not theirs"; exit 1; }
        while read -r line; do
            grep -qFx -- "$line" "$machine/err" ||
                { cat "$machine/err"; echo "$name: expected apt's words '$line' on standard error"; exit 1; }
        done <<< "$says"
        [[ $(grep -c satisfy "$machine/apt-get.calls") -eq 1 ]] ||
            { cat "$machine/apt-get.calls"; echo "$name: expected no further install after apt failed"; exit 1; }
    fi
    echo "$name: status $status, as expected"
done << TABLE
cross packages the archive lacks|not_there|0
no space left|no_space|1
the lock not given up|locked|1
no archive to fetch from|offline|1
TABLE
