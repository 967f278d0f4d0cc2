#!/usr/bin/env bash
# check_release_versions.sh SOURCE WORK VERSION
#
# What scripts/release names a release, in a clone of SOURCE's checked-out
# commit whose tags the test makes itself: without a tag, and with a
# lightweight one, a snapshot on the way to the release,
# VERSION~gitYYYYMMDD.COMMIT (the commit's date in UTC); with the annotated
# tag vVERSION, VERSION; on a commit after that tag, VERSION+gitYYYYMMDD.COMMIT.
# dpkg puts the three in that order, as Debian packages of them (-1) too, so
# that a snapshot installed upgrades to the release and the release to a
# later snapshot. A tag of another version, or NEWS whose top entry is
# another version, stops the release, naming both. With --sign, a key the
# test makes in a GNUPGHOME of its own signs the tarball: gpg --verify
# accepts the signature, and refuses it once the tarball's bytes change; a
# key gpg cannot sign with stops the release, leaving nothing behind.
set -euo pipefail
source=$1 work=$2 version=$3
. "$(dirname "$0")/builders.sh"

clone_checked "$source" "$work" clone
clone=$work/clone
commit=$(git -C "$clone" rev-parse HEAD)
# snapshot_of MARK: the name of the snapshot tarball of the clone's commit.
snapshot_of() {
    local date
    date=$(TZ=UTC git -C "$clone" show --no-patch --format=%cd --date=format-local:%Y%m%d HEAD)
    echo "gradient-window-$version$1git$date.$(git -C "$clone" rev-parse --short=7 HEAD).tar.gz"
}
snapshot=$(snapshot_of '~')
as_tagger=(-c user.name=test -c user.email=test@example.org)

# made CASE EXPECTED: scripts/release in the clone makes EXPECTED (a
# tarball's name) beside its SHA256SUMS, or, EXPECTED "refused:PHRASE;...",
# fails saying each of the phrases.
made() {
    local case=$1 expected=$2 status=0 out=$work/$1 word words
    "$clone/scripts/release" "$out" > "$out.log" 2>&1 || status=$?
    if [[ $expected == refused:* ]]; then
        [[ $status -ne 0 ]] || { cat "$out.log"; echo "$case: a release was made, expected it refused"; exit 1; }
        IFS=';' read -ra words <<< "${expected#refused:}"
        for word in "${words[@]}"; do
            grep -qF -- "$word" "$out.log" || { cat "$out.log"; echo "$case: the refusal does not say '$word'"; exit 1; }
        done
        ! compgen -G "$out/*.tar.gz" > /dev/null || { echo "$case: refused, yet it left $(ls "$out")"; exit 1; }
    else
        [[ $status -eq 0 ]] || { cat "$out.log"; echo "$case: no release made, expected $expected"; exit 1; }
        [[ $(tail -n 1 "$out.log") == "$out/$expected" ]] ||
            { echo "$case: expected $expected, got $(tail -n 1 "$out.log")"; exit 1; }
        [[ $(cat "$out/SHA256SUMS") == "$(cd "$out" && sha256sum "$expected")" ]] ||
            { echo "$case: SHA256SUMS is not the tarball's: $(cat "$out/SHA256SUMS")"; exit 1; }
    fi
    echo "$case: ${expected}"
}

made untagged "$snapshot"
git -C "$clone" tag "v$version"
made lightweight-tag "$snapshot"
git -C "$clone" tag --delete "v$version" > /dev/null
git -C "$clone" "${as_tagger[@]}" tag --annotate --message="$version" "v$version"
made release-tag "gradient-window-$version.tar.gz"

# A commit after the release, and the order of the three versions.
git -C "$clone" "${as_tagger[@]}" commit --quiet --allow-empty -m "after the release"
later=$(snapshot_of '+')
made after-the-release "$later"
git -C "$clone" reset --quiet --hard "$commit"
debian_version() { local name=${1#gradient-window-}; echo "${name%.tar.gz}-1"; }
before=$(debian_version "$snapshot") release=$version-1 after=$(debian_version "$later")
below() { dpkg --compare-versions "$1" lt "$2" || { echo "dpkg does not sort $1 below $2"; exit 1; }; }
below "$before" "$release"
below "$release" "$after"
below "${before%-1}" "$version"
below "$version" "${after%-1}"
echo "in order: $before < $release < $after"
git -C "$clone" "${as_tagger[@]}" tag --annotate --message=other "v$version.99"
made two-versions-tagged "refused:tagged v$version v$version.99;v$version alone"
git -C "$clone" tag --delete "v$version.99" "v$version" > /dev/null
git -C "$clone" "${as_tagger[@]}" tag --annotate --message=other "v$version.99"
made other-version-tagged "refused:tagged v$version.99;v$version alone"
git -C "$clone" tag --delete "v$version.99" > /dev/null

# NEWS a version behind: its top entry names another version than the tag.
sed -i "1s/^gradient-window [^ ]* /gradient-window $version.98 /" "$clone/NEWS"
git -C "$clone" "${as_tagger[@]}" commit --quiet -am "NEWS of another version"
git -C "$clone" "${as_tagger[@]}" tag --annotate --message="$version" "v$version"
made news-of-another-version "refused:tag v$version, but;NEWS is $version.98"

# A signed release: a key of the test's own, in its own GNUPGHOME.
git -C "$clone" reset --quiet --hard "$commit"
git -C "$clone" tag --delete "v$version" > /dev/null
export GNUPGHOME=$work/gnupg
mkdir -m 700 "$GNUPGHOME"
trap 'gpgconf --kill all > /dev/null 2>&1 || true' EXIT
LC_ALL=C gpg --batch --passphrase '' --quick-generate-key "Release Test <release-test@example.org>" ed25519 sign never 2> "$work/gpg.log" ||
    { cat "$work/gpg.log"; exit 1; }
"$clone/scripts/release" --sign release-test@example.org "$work/signed" > "$work/signed.log" 2>&1 ||
    { cat "$work/signed.log"; echo "the signed release failed"; exit 1; }
tarball=$work/signed/$snapshot
[[ -s $tarball.asc ]] || { echo "no signature $tarball.asc"; exit 1; }
LC_ALL=C gpg --batch --verify "$tarball.asc" "$tarball" ||
    { echo "gpg does not accept the signature of $tarball"; exit 1; }
printf 'x' >> "$tarball"
! LC_ALL=C gpg --batch --verify "$tarball.asc" "$tarball" 2> /dev/null ||
    { echo "gpg accepted the signature of a changed tarball"; exit 1; }
echo "signed: gpg accepts $snapshot.asc, and refuses it for other bytes"

# A key gpg has no secret of: the release stops, and leaves nothing, not
# even what an earlier release left in that directory.
status=0
"$clone/scripts/release" --sign no-such-key@example.org "$work/signed" > "$work/unsigned.log" 2>&1 || status=$?
[[ $status -ne 0 ]] || { cat "$work/unsigned.log"; echo "a release was made with a key gpg cannot sign with"; exit 1; }
grep -qF "could not sign with the key no-such-key@example.org" "$work/unsigned.log" ||
    { cat "$work/unsigned.log"; echo "the failed signing did not say so"; exit 1; }
left=$(ls -A "$work/signed")
[[ -z $left ]] || { echo "a failed signing left: $left"; exit 1; }
echo "a key gpg cannot sign with stops the release, leaving nothing"
