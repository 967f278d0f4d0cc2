#!/usr/bin/env bash
# check_package.sh CHECK SOURCE WORK [ARGUMENT...]
#
# The Debian package of SOURCE's checked-out commit, one check an entry:
#   build BUILD        scripts/package builds the package and its debug package
#                      into WORK/build, installing nothing (the packaging tools
#                      must be there); they are unpacked into WORK/root (nothing
#                      is installed on this machine), and this build BUILD is
#                      installed with `cmake --install` into WORK/installed
#   lintian            lintian, in its pedantic run with informational and
#                      experimental tags, says nothing of the .dsc, either
#                      package or the .changes (a later Debian's lintian
#                      nothing but that they keep to Debian 12's standards),
#                      but that the snapshot is not signed
#   release_lintian VERSION
#                      (WORK its own) the same of a release's packages, built
#                      in a clone whose commit is tagged vVERSION and signed
#                      with the release key, which the source package carries;
#                      another key is refused
#   fields VERSION     the packages' versions are VERSION's, or its snapshot's;
#                      the debug package depends on the program's package at
#                      that version; Debian's flags were not overridden (-O3)
#   debug_information  gdb finds the program's source lines through the debug
#                      package, and not without it
#   nostrip            (WORK its own) with DEB_BUILD_OPTIONS=nostrip the program
#                      keeps its debug information, and no debug package is made
#   menu_entry ID ICON_SIZES
#                      the menu entry is valid, runs an installed program and
#                      names an icon at each of the sizes (split at spaces)
#   appstream ID VERSION, appstream_newer ID VERSION APPSTREAMCLI...
#                      the AppStream entry is valid, to this machine's
#                      appstreamcli or the one given (a command, its words),
#                      launches the menu entry and carries VERSION
#   sizes_in_texts ID WIDTH HEIGHT
#                      the package description, the manual page and the
#                      AppStream entry give the window's size as the scene's
#                      facts have it (WIDTH x HEIGHT), and no other size
#   manual_page VERSION
#                      man renders the page without a complaint, of VERSION
#   files_as_installed the package holds the files `cmake --install` puts in
#                      place, as Debian keeps them
set -euo pipefail
check=$1 source=$2 work=$3
shift 3
root=$work/root

# The paths of the debug package and the package, as scripts/package printed
# them.
packages() {
    [[ -s $work/packages ]] || { echo "no package was built (debian_package.build)"; exit 1; }
    debug_deb=$(head -n 1 "$work/packages") deb=$(tail -n 1 "$work/packages")
    changes=${deb%.deb}.changes
}

# lines_found PROGRAM DEBUG_DIRECTORY: gdb, looking for debug files where
# DEBUG_DIRECTORY says, finds the line a function of the program starts at.
lines_found() {
    # The program is gdb's argument: its "file" command splits at spaces.
    LC_ALL=C gdb -nx -batch -iex "set debug-file-directory $2" -ex "info line DrawScene" "$1" 2>&1 |
        grep -q '^Line [0-9]* of "./app/scene.cpp"'
}

check_build() {
    local build=$1
    rm -rf "$work"
    mkdir -p "$work"
    "$source/scripts/package" --no-install "$work/build" | tail -n 2 > "$work/packages.new"
    mv "$work/packages.new" "$work/packages"
    packages
    echo "packages: $deb, $debug_deb"
    [[ $debug_deb == */gradient-window-dbgsym_*.deb ]] || { echo "no debug package was made"; exit 1; }
    dpkg-deb --extract "$deb" "$root"
    mkdir -p "$work/debug-root"
    dpkg-deb --extract "$debug_deb" "$work/debug-root"
    DESTDIR=$work/installed cmake --install "$build" --prefix /usr > /dev/null
}

# One source package serves Debian 12 and every release after it. An upload
# goes to unstable, so the package keeps to unstable's Policy
# (Standards-Version 4.7.4, which lintian knows from 2.133 on) and has no
# Priority field (optional is the default); it keeps to what Debian 12's
# tools need as well: debhelper's compat level 13, the watch file's version
# 4, and Rules-Requires-Root: no, which Debian 12's dpkg does not yet take as
# the default. Each lintian names what it holds otherwise; those tags alone
# are let through, each by the lintians that say it, and only there. (Each
# lintian knows its own tags only, so they are dropped from its words rather
# than named to it.) Debian 12 has lintian 2.116; Debian 13 2.122.
NewerPolicyLintian=2.133
NewerPolicyTags='newer-standards-version|recommended-field .*Priority'
LaterReleasesLintian=2.117
LaterReleasesTags='out-of-date-standards-version|older-debian-watch-file-standard|package-uses-old-debhelper-compat-version|redundant-rules-requires-root-no-field'
# An upstream package is no upload to Debian: its first entry in
# debian/changelog closes no bug (no ITP). lintian says so of a package with
# one entry (the release, or a snapshot on the way to it), and of no later
# one, so that an override would go unused there: the tag is let through,
# and the docs say why (docs/releases.md).
UpstreamTags='initial-upload-closes-no-bugs'
# Only a release is signed (scripts/package --sign, with the release key): a
# snapshot, never uploaded, comes without the upstream tarball's signature.
# The tag is let through for snapshots alone; a release without its
# signature fails.
SnapshotTags='orig-tarball-missing-upstream-signature'

check_lintian() {
    packages
    lintian_says_nothing
}

# release_lintian VERSION: (WORK its own) lintian says nothing of the
# packages of a release, 1.0-1 say, built in a clone of SOURCE's commit
# tagged vVERSION and signed (scripts/package --sign): a release's changelog
# entry is no snapshot's, and lintian reads it otherwise; its source package
# carries the upstream tarball's signature, which lintian sees. The release
# key is the test's own, in a GNUPGHOME of its own, committed in the clone
# as debian/upstream/signing-key.asc; another key of the test's is refused
# by scripts/package, naming both fingerprints, before anything is made.
check_release_lintian() {
    local version=$1 as_tester=(-c user.name=test -c user.email=test@example.org) who said dsc
    . "$(dirname "$0")/builders.sh"
    clone_checked "$source" "$work" clone
    export GNUPGHOME=$work/gnupg
    mkdir -m 700 "$GNUPGHOME"
    trap 'gpgconf --kill all > /dev/null 2>&1 || true' EXIT
    for who in release-test other-key; do
        LC_ALL=C gpg --batch --passphrase '' --quick-generate-key "$who <$who@example.org>" ed25519 sign never \
            2>> "$work/gpg.log" || { cat "$work/gpg.log"; exit 1; }
    done
    gpg --armor --export-options export-minimal --export release-test@example.org \
        > "$work/clone/debian/upstream/signing-key.asc"
    git -C "$work/clone" "${as_tester[@]}" commit --quiet -am "the test's release key"
    git -C "$work/clone" "${as_tester[@]}" tag --annotate --message="$version" "v$version"

    if said=$("$work/clone/scripts/package" --no-install --sign other-key@example.org "$work/refused" 2>&1); then
        echo "$said"; echo "scripts/package signed with a key that is not the release key"; exit 1
    fi
    for who in other-key release-test; do
        grep -qF "$(gpg --with-colons --list-keys "$who@example.org" | awk -F: '$1 == "fpr" { print $10; exit }')" <<< "$said" ||
            { echo "$said"; echo "the refusal does not name the fingerprint of $who"; exit 1; }
    done
    [[ ! -e $work/refused ]] || { echo "the refused signing left $(ls -A "$work/refused")"; exit 1; }
    echo "scripts/package refuses another key than the release key, naming both, leaving nothing"

    "$work/clone/scripts/package" --no-install --sign release-test@example.org "$work/build" |
        tail -n 2 > "$work/packages"
    packages
    [[ $deb == */gradient-window_$version-[0-9]*_*.deb ]] || { echo "no release package: $deb"; exit 1; }
    dsc=$(dirname "$deb")/gradient-window_$version-1.dsc
    grep -q " gradient-window_$version.orig.tar.gz.asc$" "$dsc" ||
        { cat "$dsc"; echo "the release's source package does not carry the tarball's signature"; exit 1; }
    lintian_says_nothing
}

# lintian_says_nothing: of $changes and what it lists.
lintian_says_nothing() {
    local said version nothing=nothing
    said=$(LC_ALL=C lintian -EIL +pedantic "$changes" 2>&1 | grep -v '^running with root privileges' || true)
    version=$(LC_ALL=C lintian --version | sed -n 's/^Lintian v//p')
    [[ -n $version ]] || { echo "lintian --version named no version"; exit 1; }
    [[ $(basename "$changes") != *git[0-9]* ]] || let_through "since a snapshot is not signed" "$SnapshotTags"
    let_through "since an upstream package closes no Debian bug" "$UpstreamTags"
    ! dpkg --compare-versions "$version" lt "$NewerPolicyLintian" ||
        let_through "since lintian $version predates the Policy of unstable" "$NewerPolicyTags"
    ! dpkg --compare-versions "$version" ge "$LaterReleasesLintian" ||
        let_through "since lintian $version is a later Debian's than 12" "$LaterReleasesTags"
    if [[ -n $said ]]; then
        echo "lintian on $(basename "$changes") and what it lists:"
        LC_ALL=C lintian -EviIL +pedantic "$changes" 2>&1 | grep -v '^running with root privileges'
        exit 1
    fi
    echo "lintian says $nothing of $(sed -n 's/^ [0-9a-f]\{32\} [0-9]* [^ ]* [^ ]* //p' "$changes" | paste -s -d ' ')"
}

# let_through REASON TAGS: the lines of what lintian said ($said) that give
# one of TAGS (an extended regular expression of a tag and what follows it)
# are named, with REASON, and dropped.
let_through() {
    local pattern="^[A-Z]: [^:]+: ($2)( |$)"
    grep -qE "$pattern" <<< "$said" || return 0
    echo "let through, $1:"
    grep -E "$pattern" <<< "$said"
    said=$(grep -vE "$pattern" <<< "$said" || true)
    nothing="nothing else"
}

check_fields() {
    local version=$1 package_version upstream
    packages
    package_version=$(dpkg-deb --field "$deb" Version)
    upstream=${package_version%-*}
    [[ $upstream == "$version" || $upstream =~ ^${version//./\\.}[~+]git[0-9]{8}\.[0-9]+\.[0-9a-f]{7}$ ]] ||
        { echo "the package's version is $package_version, not of $version or a snapshot of it"; exit 1; }
    local field expected got
    for field in "Package:gradient-window" "Section:graphics" "Architecture:$(dpkg-architecture -qDEB_HOST_ARCH)"; do
        expected=${field#*:} got=$(dpkg-deb --field "$deb" "${field%%:*}")
        [[ $got == "$expected" ]] || { echo "${field%%:*}: expected $expected, got $got"; exit 1; }
    done
    dpkg-deb --field "$deb" Depends | grep -q 'libsdl1\.2debian' ||
        { echo "the package does not depend on SDL 1.2: $(dpkg-deb --field "$deb" Depends)"; exit 1; }
    got=$(dpkg-deb --field "$debug_deb" Depends)
    [[ $got == "gradient-window (= $package_version)" ]] ||
        { echo "the debug package depends on \"$got\", not on gradient-window (= $package_version)"; exit 1; }
    # Debian's flags stand as dpkg-buildflags gives them: no optimisation
    # level of CMake's own after them.
    local flags
    flags=$(cat "$work"/build/gradient-window-*/obj-*/CMakeFiles/gradient-window.dir/flags.make)
    [[ $flags == *CXX_FLAGS* ]] || { echo "no compiler flags found in the package's build tree"; exit 1; }
    if grep '^CXX_FLAGS' <<< "$flags" | grep -q -- '-O3'; then
        echo "the package was compiled with -O3"
        exit 1
    fi
    echo "fields checked: $package_version, graphics, the debug package at the same version, Debian's flags"
}

check_debug_information() {
    packages
    lines_found "$root/usr/bin/gradient-window" /nonexistent &&
        { echo "the packaged program kept its debug information"; exit 1; }
    lines_found "$root/usr/bin/gradient-window" "$work/debug-root/usr/lib/debug" ||
        { echo "gdb finds no source lines of the program through its debug package"; exit 1; }
    echo "gdb finds the program's lines through the debug package alone"
}

check_nostrip() {
    rm -rf "$work"
    local printed
    printed=$(DEB_BUILD_OPTIONS=nostrip "$source/scripts/package" --no-install "$work/build")
    [[ $printed == "$work"/build/gradient-window_*.deb ]] ||
        { echo "with nostrip scripts/package printed: $printed"; exit 1; }
    ! compgen -G "$work/build/gradient-window-dbgsym_*" > /dev/null ||
        { echo "with nostrip a debug package was made"; exit 1; }
    dpkg-deb --extract "$printed" "$work/root"
    lines_found "$work/root/usr/bin/gradient-window" /nonexistent ||
        { echo "with nostrip the packaged program has no debug information"; exit 1; }
    echo "with nostrip the program keeps its lines, and there is no debug package"
}

check_menu_entry() {
    local id=$1 icon_sizes=$2 entry program icon size
    entry=$root/usr/share/applications/$id.desktop
    desktop-file-validate "$entry"
    program=$(sed -n 's/^Exec=//p' "$entry")
    icon=$(sed -n 's/^Icon=//p' "$entry")
    [[ -x $root/usr/bin/$program ]] || { echo "the menu entry runs $program, which is not in /usr/bin"; exit 1; }
    for size in $icon_sizes; do
        [[ -f $root/usr/share/icons/hicolor/${size}x${size}/apps/$icon.png ]] ||
            { echo "no ${size}x${size} icon named $icon"; exit 1; }
    done
    echo "menu entry valid, runs $program, icon $icon at $icon_sizes"
}

# appstream_says ALLOWED VALIDATOR...: the validator passes the entry and the
# installed tree, and of what it says, nothing but the ALLOWED issues ("I:
# tag [value]" lines, one a line) remains. Every validator may say that the
# ID's reserved .example domain is no known one (cid-maybe-not-rdns).
# The log is each entry's own: the two appstream entries share WORK and may
# run at once.
appstream_says() {
    local allowed=$1 said log
    shift
    log=$(mktemp "$work/appstream.XXXXXX.log")
    LC_ALL=C "$@" validate --no-net --pedantic "$metainfo" > "$log" 2>&1 &&
        LC_ALL=C "$@" validate-tree --no-net --pedantic "$root" >> "$log" 2>&1 ||
        { cat "$log"; echo "appstreamcli: the entry does not validate"; exit 1; }
    said=$(awk '/^[EWIP]: / { $2 = ""; print }' "$log" | sed 's/  / /' | sort -u |
           grep -vxF -e "I: cid-maybe-not-rdns" -e "$allowed" || true)
    [[ -z $said ]] || { cat "$log"; echo "appstreamcli says: $said"; exit 1; }
    rm -f "$log"
    "$@" --version
}
appstream_entry() {
    local id=$1 version=$2
    metainfo=$root/usr/share/metainfo/$id.metainfo.xml
    grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
        { echo "the AppStream entry does not launch $id.desktop"; exit 1; }
    grep -q "<release version=\"$version\"" "$metainfo" ||
        { echo "the AppStream entry's release is not $version"; exit 1; }
}
check_appstream() {
    appstream_entry "$@"
    # AppStream 0.16 (Debian 12) predates the <developer> element of 1.0,
    # which replaces <developer_name>: it calls it unknown.
    appstream_says "I: unknown-tag developer" appstreamcli
}
check_appstream_newer() {
    appstream_entry "$1" "$2"
    shift 2
    appstream_says "" "$@"
}

check_sizes_in_texts() {
    local id=$1 scene_width=$2 scene_height=$3 text said
    packages
    sizes_said() {
        grep -oE '[0-9]+ *(x|×|\\\(mu) *[0-9]+' | sed -E 's/ *(x|×|\\\(mu) */x/' | sort -u | paste -s -d ' '
    }
    for text in "package description (debian/control):$(dpkg-deb --field "$deb" Description)" \
                "manual page (data/gradient-window.1.in):$(zcat "$root/usr/share/man/man1/gradient-window.1.gz")" \
                "software-centre entry (data/gradient-window.metainfo.xml.in):$(cat "$root/usr/share/metainfo/$id.metainfo.xml")"; do
        said=$(echo "${text#*:}" | sizes_said)
        [[ $said == "${scene_width}x$scene_height" ]] ||
            { echo "the ${text%%:*} gives the size as ${said:-nothing}, the scene's facts as ${scene_width}x$scene_height"; exit 1; }
    done
    echo "the texts give the size as ${scene_width}x$scene_height"
}

check_manual_page() {
    local version=$1 page warnings
    page=$root/usr/share/man/man1/gradient-window.1.gz
    warnings=$(LC_ALL=C.UTF-8 man --warnings -l "$page" 2>&1 > /dev/null)
    [[ -z $warnings ]] || { echo "man: $warnings"; exit 1; }
    zcat "$page" | head -n 1 | grep -qF "\"gradient-window $version\"" ||
        { echo "the manual page is not of version $version: $(zcat "$page" | head -n 1)"; exit 1; }
    echo "the manual page renders without a complaint, of $version"
}

# Debian compresses the manual page and the history (dh_compress), keeps the
# licence in its copyright file (debian/rules) and adds its own changelog.
check_files_as_installed() {
    local doc=usr/share/doc/gradient-window
    if ! diff <(cd "$root" && find . ! -type d | sed 's|^\./||' | sort) \
              <({ cd "$work/installed" && find . ! -type d | sed 's|^\./||' |
                  sed -e 's|^usr/share/man/man1/.*\.1$|&.gz|' -e "s|^$doc/NEWS$|&.gz|" -e "\|^$doc/LICENSE$|d"
                  echo "$doc/copyright"
                  echo "$doc/changelog.Debian.gz"; } | sort); then
        echo "the package and cmake --install differ (< package, > cmake --install as Debian keeps it)"
        exit 1
    fi
    echo "the package holds what cmake --install puts in place"
}

"check_$check" "$@"
