#!/usr/bin/env bash
# check_autopkgtest.sh SOURCE PACKAGE_WORK ROOTS WORK [SUITE]
#
# debian/tests, the autopkgtest, run by autopkgtest on the packages that
# debian_package.build made in PACKAGE_WORK, in a throwaway Debian system of
# the release this machine runs (or of SUITE: trixie, say), never on this
# machine itself: a root that
# mmdebstrap makes (apt and Debian's essential packages, kept as a tarball
# in ROOTS and made again after a week), unpacked anew for each run, into
# which autopkgtest installs the package and what the tests list. Where this
# user can map other users' IDs (a range in /etc/subuid and newuidmap, as
# sbuild's unshare mode needs), it runs as this ordinary user on
# autopkgtest's unshare backend; as root, on its chroot backend, in mount
# and process namespaces of its own, so that its mounts and every process it
# starts go when it ends. Otherwise it is skipped, saying why. Each test of
# debian/tests/control must have a name (Features: test-name=NAME) and pass.
set -euo pipefail
source=$1 package_work=$2 roots=$3 work=$4 suite=${5:-}
export LC_ALL=C

deb=$(tail -n 1 "$package_work/packages")
changes=${deb%.deb}.changes
[[ -e $changes ]] || { echo "no $changes (debian_package.build)"; exit 1; }
if [[ $(id -u) -eq 0 ]]; then
    backend=chroot mode=root
elif ! unshare --user true 2> /dev/null; then
    # Asked first, and of unshare alone: where the kernel refuses the
    # namespace, unshare --map-auto leaves its helper waiting for ever.
    echo "skipped: autopkgtest's chroot backend takes root, and its unshare backend a user namespace, which this user cannot make here (inside a chroot, or where the kernel allows none to ordinary users)"
    exit 77
elif unshare --map-auto --map-root-user true 2> /dev/null; then
    backend=unshare mode=unshare
else
    echo "skipped: autopkgtest's chroot backend takes root, and its unshare backend a range of IDs in /etc/subuid and newuidmap (Debian: uidmap), which this user lacks"
    exit 77
fi
# The release this machine runs. Debian testing and unstable both give the
# next release's name in /etc/os-release, and no VERSION_ID: there the suite
# of apt's Debian archive tells them apart (a package built on unstable may
# need what testing does not have yet).
if [[ -z $suite ]]; then
    # shellcheck source=/dev/null
    suite=$(. /etc/os-release && echo "${VERSION_CODENAME:?/etc/os-release names no release}${VERSION_ID:+ released}")
    if [[ $suite != *' released' ]]; then
        # shellcheck disable=SC2016 # apt's own fields, not the shell's
        suite=$(apt-get indextargets --format '$(RELEASE) $(ORIGIN) $(LABEL)' |
                awk '$2 == "Debian" && $3 == "Debian" && $1 !~ /-/ { print $1; exit }')
        [[ -n $suite ]] || { echo "this machine's apt sources name no Debian archive (run apt-get update?)"; exit 1; }
    fi
    suite=${suite% released}
fi
archive=$("$source/scripts/suite-root" --archive)
# The root is made from the archive, and autopkgtest installs into it what
# the tests need from there: where the archive cannot be reached (no
# network), the test is skipped, with what apt said when it asked for the
# suite's release file through this machine's own settings (a proxy, say).
reached=0
said=$(timeout 120 /usr/lib/apt/apt-helper -o Acquire::Retries=0 \
    download-file "${archive%/}/dists/$suite/InRelease" "$work.release" 2>&1) || reached=$?
rm -f "$work.release"
if [[ $reached -ne 0 ]]; then
    echo "skipped: the archive $archive, which the throwaway $suite root is made from, cannot be reached from here: $(grep -m 1 '^E: ' <<< "$said" || echo "apt-helper's status $reached")"
    exit 77
fi

# The root, made again after a week. This machine's settings for reaching
# its archive (a proxy, or release files kept past their dates) go with it.
tarball=$roots/$suite-$mode.tar
mkdir -p "$roots"
if [[ ! -s $tarball || -n $(find "$tarball" -mtime +7) ]]; then
    settings=()
    for setting in /etc/apt/apt.conf.d/*; do
        ! grep -qiE 'proxy|Check-Valid-Until' "$setting" 2> /dev/null || settings+=(--aptopt="$setting")
    done
    echo "making the $suite root, log: $roots/$suite-$mode.log"
    mmdebstrap --mode="$mode" --variant=apt "${settings[@]}" "$suite" "$roots/$suite-$mode.new.tar" "$archive" \
        > "$roots/$suite-$mode.log" 2>&1 || { tail -n 30 "$roots/$suite-$mode.log"; exit 1; }
    mv "$roots/$suite-$mode.new.tar" "$tarball"
fi

# Never into a mount a run that was killed may have left inside the root.
rm -rf --one-file-system "$work"
mkdir -p "$work"
status=0
# --apt-upgrade: the root's package lists are brought up to date first.
run=(autopkgtest --apt-upgrade --output-dir "$work/out" "$changes" --)
if [[ $backend == unshare ]]; then
    "${run[@]}" unshare --tarball "$tarball" > "$work/log" 2>&1 || status=$?
else
    mkdir "$work/root"
    tar --extract --file "$tarball" --directory "$work/root" --exclude=./dev
    # Inside a chroot (a throwaway root of its own, say) this process's root
    # is no mount point, whose propagation cannot be made private: the mounts
    # are then made in the namespace as it stands, and taken down again at the
    # end, the test's status kept.
    propagation=private
    mountpoint -q / || propagation=unchanged
    # shellcheck disable=SC2016 # the inner shell's words
    unshare --mount --pid --fork --propagation "$propagation" -- bash -c '
        set -e
        root=$1
        shift
        mkdir -p "$root/dev" "$root/proc" "$root/sys" "$root/tmp"
        mount --rbind /dev "$root/dev"
        mount -t proc proc "$root/proc"
        mount -t sysfs sysfs "$root/sys"
        mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
        mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
        cp /etc/resolv.conf "$root/etc/resolv.conf"
        status=0
        "$@" chroot "$root" || status=$?
        umount --recursive --lazy "$root/dev" "$root/proc" "$root/sys" "$root/tmp"
        exit "$status"' autopkgtest-chroot "$work/root" "${run[@]}" > "$work/log" 2>&1 || status=$?
fi
cat "$work/out/summary" 2> /dev/null || true
[[ $status -eq 0 ]] || { tail -n 60 "$work/log"; echo "autopkgtest failed (status $status), log: $work/log"; exit 1; }
# Each test by the name debian/tests/control gives it, every test named.
names=$(sed -n 's/^Features:.*test-name=\([^ ,]*\).*/\1/p' "$source/debian/tests/control")
expected=$(grep -c '^Test-Command:' "$source/debian/tests/control")
[[ $(wc -w <<< "$names") -eq $expected ]] ||
    { echo "of the $expected tests of debian/tests/control, these are named: $names"; exit 1; }
for name in $names; do
    grep -qE "^$name +PASS" "$work/out/summary" || { echo "the test $name did not pass"; exit 1; }
done
echo "autopkgtest passed in a throwaway $suite root (its $backend backend): $(paste -s -d ' ' <<< "$names")"
