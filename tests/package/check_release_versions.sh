#!/usr/bin/env bash
# check_release_versions.sh SOURCE WORK VERSION
#
# What scripts/release names a release, in a clone of SOURCE's checked-out
# commit whose tags and later commits the test makes itself: without a tag,
# and with a lightweight one, a snapshot on the way to the release,
# VERSION~gitYYYYMMDD.COUNT.COMMIT (the commit's date in UTC, the number of
# commits in its history); with the annotated tag vVERSION, VERSION; on a
# commit after that tag, VERSION+gitYYYYMMDD.COUNT.COMMIT. Commits of one
# day, before the tag and after it, made until two that follow one another
# have hashes that alone would sort backwards: dpkg puts each version, as
# Debian packages of them (-1), above the one before it, and the release
# between the two sides, so that apt upgrades each to the next. A shallow
# clone makes no snapshot. A tag of another version, or NEWS whose top
# entry is another version, stops the release, naming both. With --sign, a
# key the test makes in a GNUPGHOME of its own, committed as the release key
# (debian/upstream/signing-key.asc), signs the tarball: gpg --verify accepts
# the signature, and refuses it once the tarball's bytes change. Another key
# of the test's stops the release, naming both fingerprints, and so does a
# key gpg cannot sign with; neither leaves anything behind.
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
    echo "gradient-window-$version$1git$date.$(git -C "$clone" rev-list --count HEAD).$(git -C "$clone" rev-parse --short=7 HEAD).tar.gz"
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

# Commits of one day, the day after the clone's commit, a minute apart,
# before the release and after it.
git -C "$clone" tag --delete "v$version" > /dev/null
day_start=$(( ($(git -C "$clone" show --no-patch --format=%ct HEAD) / 86400 + 1) * 86400 ))
commits_made=0 versions=()
# one_day_side MARK: commits made, each's snapshot (MARK ~ or +) named as
# expected, until there are three and two that follow one another whose
# hashes alone (VERSION~gitYYYYMMDD.COMMIT) would sort backwards.
one_day_side() {
    local mark=$1 made_here=0 backwards="" previous="" hash name
    while [[ $made_here -lt 3 || -z $backwards ]]; do
        [[ $made_here -lt 24 ]] || { echo "24 commits, and no two whose hashes alone sort backwards"; exit 1; }
        commits_made=$((commits_made + 1)) made_here=$((made_here + 1))
        GIT_COMMITTER_DATE="$((day_start + 60 * commits_made)) +0000" GIT_AUTHOR_DATE="$((day_start + 60 * commits_made)) +0000" \
            git -C "$clone" "${as_tagger[@]}" commit --quiet --allow-empty -m "commit $commits_made of the day"
        name=$(snapshot_of "$mark")
        made "one-day-$commits_made" "$name"
        name=${name#gradient-window-}
        versions+=("${name%.tar.gz}-1")
        hash=$(git -C "$clone" rev-parse --short=7 HEAD)
        if [[ -n $previous ]] && dpkg --compare-versions "$version~git.$previous" gt "$version~git.$hash"; then
            backwards="$previous then $hash"
        fi
        previous=$hash
    done
    echo "of these, hashes alone would sort $backwards backwards"
}
one_day_side '~'
git -C "$clone" "${as_tagger[@]}" tag --annotate --message="$version" "v$version"
made one-day-release "gradient-window-$version.tar.gz"
versions+=("$version-1")
one_day_side '+'
for ((i = 1; i < ${#versions[@]}; i++)); do
    dpkg --compare-versions "${versions[i - 1]}" lt "${versions[i]}" ||
        { echo "dpkg does not sort ${versions[i - 1]} below the later ${versions[i]}"; exit 1; }
done
echo "in order: ${versions[*]}"
git -C "$clone" tag --delete "v$version" > /dev/null
git -C "$clone" reset --quiet --hard "$commit"

# A shallow clone cannot count the history: no snapshot from it.
git clone --quiet --depth 1 "file://$clone" "$work/shallow" 2> /dev/null
status=0
"$work/shallow/scripts/release" "$work/shallow-out" > "$work/shallow.log" 2>&1 || status=$?
[[ $status -ne 0 ]] && grep -qF "shallow clone" "$work/shallow.log" ||
    { cat "$work/shallow.log"; echo "a shallow clone made a snapshot, or did not say why not"; exit 1; }
! compgen -G "$work/shallow-out/*.tar.gz" > /dev/null || { echo "the shallow clone left $(ls "$work/shallow-out")"; exit 1; }
echo "a shallow clone makes no snapshot, and says why"

git -C "$clone" "${as_tagger[@]}" tag --annotate --message="$version" "v$version"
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

# A signed release: keys of the test's own, in its own GNUPGHOME, the first
# committed as the release key (debian/upstream/signing-key.asc).
git -C "$clone" reset --quiet --hard "$commit"
git -C "$clone" tag --delete "v$version" > /dev/null
export GNUPGHOME=$work/gnupg
mkdir -m 700 "$GNUPGHOME"
trap 'gpgconf --kill all > /dev/null 2>&1 || true' EXIT
for who in release-test other-key; do
    LC_ALL=C gpg --batch --passphrase '' --quick-generate-key "$who <$who@example.org>" ed25519 sign never 2>> "$work/gpg.log" ||
        { cat "$work/gpg.log"; exit 1; }
done
fingerprint() { LC_ALL=C gpg --with-colons --list-keys "$1" | awk -F: '$1 == "fpr" { print $10; exit }'; }
gpg --armor --export-options export-minimal --export release-test@example.org > "$clone/debian/upstream/signing-key.asc"
git -C "$clone" "${as_tagger[@]}" commit --quiet -am "the test's release key"
signed_snapshot=$(snapshot_of '~')
sign_release() {
    "$clone/scripts/release" --sign "$1" "$work/signed" > "$work/signed.log" 2>&1 ||
        { cat "$work/signed.log"; echo "the signed release failed"; exit 1; }
}
sign_release release-test@example.org
tarball=$work/signed/$signed_snapshot
[[ -s $tarball.asc ]] || { echo "no signature $tarball.asc"; exit 1; }
LC_ALL=C gpg --batch --verify "$tarball.asc" "$tarball" ||
    { echo "gpg does not accept the signature of $tarball"; exit 1; }
printf 'x' >> "$tarball"
! LC_ALL=C gpg --batch --verify "$tarball.asc" "$tarball" 2> /dev/null ||
    { echo "gpg accepted the signature of a changed tarball"; exit 1; }
echo "signed: gpg accepts $signed_snapshot.asc, and refuses it for other bytes"

# refused_signing KEY PHRASE...: the release with KEY stops, saying each
# phrase, and leaves nothing, not even what an earlier release left in that
# directory.
refused_signing() {
    local key=$1 status=0 phrase left
    shift
    "$clone/scripts/release" --sign "$key" "$work/signed" > "$work/refused.log" 2>&1 || status=$?
    [[ $status -ne 0 ]] || { cat "$work/refused.log"; echo "a release was made with the key $key"; exit 1; }
    for phrase in "$@"; do
        grep -qF -- "$phrase" "$work/refused.log" ||
            { cat "$work/refused.log"; echo "the refused signing with $key did not say '$phrase'"; exit 1; }
    done
    left=$(ls -A "$work/signed")
    [[ -z $left ]] || { echo "the refused signing with $key left: $left"; exit 1; }
    echo "the key $key stops the release, leaving nothing"
}
# Another key than the release key, and one gpg has no secret of.
refused_signing other-key@example.org "$(fingerprint other-key@example.org)" "$(fingerprint release-test@example.org)"
sign_release release-test@example.org
refused_signing no-such-key@example.org "could not sign with the key no-such-key@example.org"
