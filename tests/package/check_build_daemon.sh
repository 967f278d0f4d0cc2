#!/usr/bin/env bash
# check_build_daemon.sh PACKAGE_WORK WORK
#
# The source package that debian_package.build made in PACKAGE_WORK, unpacked
# by dpkg-source and built with its tests (dh_auto_test) as Debian's build
# daemons build it: with no network, not even the loopback interface (a
# network namespace of its own), a HOME that does not exist, an environment
# holding nothing but PATH, as an ordinary user (nobody, where this runs as
# root; otherwise as the user, mapped to root in a user namespace of its
# own), with a /tmp of its own as a build daemon's chroot has (the X servers
# of its tests take their display numbers from lock files there, which
# another build's, in another network namespace, would hold). The build must
# pass, and its log must show that dh_auto_test ran tests and that blhc finds
# every compiler line of it built with Debian's flags.
set -euo pipefail
package_work=$1 work=$2

dsc=$(compgen -G "$package_work/build/gradient-window_*.dsc" | head -n 1 || true)
[[ -n $dsc ]] || { echo "no source package in $package_work/build (debian_package.build)"; exit 1; }
rm -rf "$work"
mkdir -p "$work"
log=$work/build.log
# Inside the namespaces: a /tmp of the build's own, then the build's command.
own_tmp=(sh -c 'mount -t tmpfs -o mode=1777 tmpfs /tmp && exec "$@"' own-tmp)
if [[ $(id -u) -eq 0 ]]; then
    # nobody may not reach the build tree (a clone in /root, say): the build
    # goes into a directory of its own under /var/tmp, which every user
    # reaches.
    building=$(mktemp -d /var/tmp/build-daemon.XXXXXX)
    trap 'rm -rf "$building"' EXIT
    chmod 755 "$building"
    as_nobody=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    # Inside a chroot, whose / is no mount point, no mount namespace can
    # keep its mounts from the machine's: there the build shares /tmp.
    if unshare --mount true 2> /dev/null; then
        isolated=(unshare --net --mount -- "${own_tmp[@]}" "${as_nobody[@]}")
    else
        echo "(inside a chroot: the build shares this machine's /tmp)"
        isolated=(unshare --net -- "${as_nobody[@]}")
    fi
else
    building=$work
    # Mounts made in a user namespace's own mount namespace never reach the
    # machine's, so its propagation may stay as it is (which a chroot needs).
    isolated=(unshare --map-root-user --net --mount --propagation unchanged -- "${own_tmp[@]}")
    "${isolated[@]}" true 2> /dev/null || {
        echo "skipped: only root can isolate the build, or an ordinary user in user and network namespaces of its own, which this user cannot make here (inside a chroot, or where the kernel allows none to ordinary users)"
        exit 77
    }
fi
source=$building/source
dpkg-source --no-check -x "$dsc" "$source" > "$work/unpack.log"
[[ $(id -u) -ne 0 ]] || chown -R nobody:nogroup "$building"
# What the isolation is, seen from inside it: no interface but the loopback
# one, and that one down (no address of IPv4 or IPv6 on it).
"${isolated[@]}" env -i PATH=/usr/bin:/bin sh -c \
    'tail -n +3 /proc/net/dev | cut -d: -f1 | tr -d " "; cat /proc/net/fib_trie /proc/net/if_inet6' > "$work/inside" 2>&1 ||
    { cat "$work/inside"; echo "cannot isolate the build (unshare)"; exit 1; }
[[ $(cat "$work/inside") == lo ]] || { echo "the build would see a network:"; cat "$work/inside"; exit 1; }
options="parallel=$(nproc)"
# The log opens with the build's options, as a build daemon's does: blhc
# reads parallel=N there to know how many lines may come between a compile's
# announcement and its command, where parallel jobs print between them.
echo "DEB_BUILD_OPTIONS=$options" > "$log"
start=$(date +%s)
status=0
(cd "$source" && "${isolated[@]}" env -i PATH=/usr/bin:/bin HOME=/nonexistent \
    DEB_BUILD_OPTIONS="$options" dpkg-buildpackage --build=binary --no-sign) >> "$log" 2>&1 || status=$?
seconds=$(($(date +%s) - start))
# The nested ctest's words are reworded, so that they are not taken for
# this entry's own ctest's (scripts/test's summary reads those).
if [[ $status -ne 0 ]]; then
    if grep -q 'The following tests FAILED:' "$log"; then
        sed -n '/The following tests FAILED:/,/^Errors while running CTest/p' "$log"
    else
        tail -n 40 "$log"
    fi | sed -e 's/The following tests FAILED:/failed in the isolated build:/' -e '/^Errors while running CTest/d'
    echo "the isolated build failed (status $status), log: $log"
    exit 1
fi
grep -qE '^[0-9]+% tests passed, 0 tests failed out of [1-9]' "$log" ||
    { echo "dh_auto_test ran no tests, or ctest said otherwise: $log"; exit 1; }
LC_ALL=C blhc --all --debian "$log" > "$work/blhc.log" 2>&1 ||
    { cat "$work/blhc.log"; echo "blhc finds lines built without Debian's flags in $log"; exit 1; }
echo "built with its tests in $seconds s, with no network, no HOME and an empty environment:"
grep -E '^[0-9]+% tests passed' "$log"
echo "blhc: nothing to say of the build log"
