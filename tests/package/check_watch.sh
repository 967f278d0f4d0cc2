#!/usr/bin/env bash
# check_watch.sh SOURCE WORK VERSION
#
# uscan, reading SOURCE's debian/watch as it is written, on a release page
# that is a local directory (local_releases.pm answers its requests, no
# network socket is opened): beside the release VERSION, an older release
# and snapshots whose versions sort above VERSION, it takes VERSION, and
# accepts it signed by the key of debian/upstream/signing-key.asc. It
# refuses the release once its bytes change, and one signed by another key.
# The keys are the test's own, made in a GNUPGHOME of its own: the first
# stands in for the release key in a copy of debian/.
set -euo pipefail
source=$1 work=$2 version=$3
here=$(cd "$(dirname "$0")" && pwd)
export LC_ALL=C

rm -rf "$work"
mkdir -p "$work/tree" "$work/releases" "$work/content"
export GNUPGHOME=$work/gnupg
mkdir -m 700 "$GNUPGHOME"
trap 'gpgconf --kill all > /dev/null 2>&1 || true' EXIT
for who in release-test other-key; do
    gpg --batch --passphrase '' --quick-generate-key "$who <$who@example.org>" ed25519 sign never 2>> "$work/gpg.log" ||
        { cat "$work/gpg.log"; exit 1; }
done
cp -r "$source/debian" "$work/tree/debian"
gpg --armor --export-options export-minimal --export release-test@example.org > "$work/tree/debian/upstream/signing-key.asc"

# release VERSION KEY: the page's tarball of VERSION, signed by KEY (none:
# unsigned, as snapshots are).
release() {
    local name=gradient-window-$1
    mkdir -p "$work/content/$name"
    echo "$1" > "$work/content/$name/VERSION"
    tar -czf "$work/releases/$name.tar.gz" -C "$work/content" "$name"
    [[ $2 == none ]] ||
        gpg --batch --yes --armor --local-user "$2@example.org" --detach-sign \
            --output "$work/releases/$name.tar.gz.asc" "$work/releases/$name.tar.gz" 2>> "$work/gpg.log"
}
release 0.9 release-test
release "$version" release-test
release "$version.99~git20991231.1200.0123abc" none
release "$version+git20991231.1200.0123abc" none

# uscan_run NAME: uscan's status, its words in WORK/NAME.log, what it
# downloaded (--force-download: with --package uscan only reports otherwise)
# in WORK/NAME/.
uscan_run() {
    local status=0
    mkdir -p "$work/$1"
    (cd "$work/tree" && env PERL5LIB="$here" PERL5OPT=-Mlocal_releases RELEASES_DIRECTORY="$work/releases" \
        uscan --no-conf --verbose --check-dirname-level 0 --package gradient-window --upstream-version 0.9 \
            --watchfile debian/watch --force-download --destdir "$work/$1") > "$work/$1.log" 2>&1 || status=$?
    return $status
}
uscan_run signed || { cat "$work/signed.log"; echo "uscan did not take the signed release $version"; exit 1; }
grep -q "Newest version of gradient-window on remote site is $version, " "$work/signed.log" ||
    { cat "$work/signed.log"; echo "uscan did not find $version the newest release"; exit 1; }
[[ -s $work/signed/gradient-window-$version.tar.gz ]] ||
    { cat "$work/signed.log"; echo "uscan did not download gradient-window-$version.tar.gz"; exit 1; }
# Debian 12's uscan verifies with gpgv, which names the key's user; later
# ones with a Stateless OpenPGP verifier (sopv), which prints one line a good
# signature: its time, the signing key's and the primary key's fingerprints.
fingerprint=$(gpg --with-colons --fingerprint release-test@example.org | awk -F: '$1 == "fpr" { print $10; exit }')
grep -qE "^gpgv: Good signature from \"release-test|^[^ ]+ [0-9A-F]+ $fingerprint mode:" "$work/signed.log" ||
    { cat "$work/signed.log"; echo "uscan did not check the release's signature by the key $fingerprint"; exit 1; }
echo "uscan takes the signed release $version, not the snapshots beside it, and checks its signature"

# expect_refused NAME WHAT: uscan, run as NAME, must fail on the signature of
# a release that is WHAT. gpgv says that it did not verify; a Stateless
# OpenPGP verifier ends with status 3, the standard's "no acceptable
# signature".
expect_refused() {
    if uscan_run "$1"; then
        cat "$work/$1.log"
        echo "uscan took a release $2"
        exit 1
    fi
    grep -qE 'OpenPGP signature did not verify|sopv verify .* exit status 3$' "$work/$1.log" ||
        { cat "$work/$1.log"; echo "uscan failed on a release $2, but not on its signature"; exit 1; }
    echo "uscan refuses a release $2"
}
printf 'x' >> "$work/releases/gradient-window-$version.tar.gz"
expect_refused tampered "whose bytes changed after it was signed"
release "$version" other-key
expect_refused other-key "signed by a key other than debian/upstream/signing-key.asc"
