#!/usr/bin/env bash
# check_release_versions.sh SOURCE WORK VERSION
#
# What scripts/release names a release, in a clone of SOURCE's checked-out
# commit whose tags the test makes itself: without a tag, and with a
# lightweight one, a snapshot VERSION+gitYYYYMMDD.COMMIT (the commit's date in
# UTC); with the annotated tag vVERSION, VERSION; a tag of another version, or
# NEWS whose top entry is another version, stops the release, naming both.
# With --sign, a key the test makes in a GNUPGHOME of its own signs the
# tarball: gpg --verify accepts the signature, and refuses it once the
# tarball's bytes change.
set -euo pipefail
source=$1 work=$2 version=$3
. "$(dirname "$0")/builders.sh"

rm -rf "$work"
mkdir -p "$work"
say_commit_checked "$source"
clone=$work/clone
git clone --quiet "$source" "$clone"
commit=$(git -C "$clone" rev-parse HEAD)
date=$(TZ=UTC git -C "$clone" show --no-patch --format=%cd --date=format-local:%Y%m%d HEAD)
snapshot=gradient-window-$version+git$date.${commit:0:7}.tar.gz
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
