#!/usr/bin/env bash
# check_build_depends.sh SOURCE WORK SUITE
#
# What a build daemon of SUITE (bookworm, trixie or sid) installs before it
# builds the package: sbuild's resolver takes the first alternative of each
# of debian/control's build dependencies alone, into a chroot holding the
# suite's essential packages, apt and build-essential. apt, reading the
# suite's package lists as scripts/suite-root downloaded them
# (SOURCE/build/suites/SUITE-*/apt, every root of the suite), must find all
# of that installable on an empty system, with the nocheck profile and
# without. apt runs with a configuration of its own alone: not this
# machine's, nor its lists or its installed packages; it only simulates, and
# writes nothing but into WORK. Where no root of SUITE has lists, the test
# is skipped, saying so.
set -euo pipefail
source=$1 work=$2 suite=$3
export LC_ALL=C

roots=()
for lists in "$source"/build/suites/"$suite"-*/apt/lists; do
    compgen -G "$lists/*_Packages*" > /dev/null && roots+=("${lists%/lists}")
done
if [[ ${#roots[@]} -eq 0 ]]; then
    echo "skipped: no package lists of $suite under $source/build/suites (scripts/test stacks downloads them)"
    exit 77
fi

# The first alternative of each relation of the Build-Depends fields, as
# one relation list; comment lines are no part of a field.
first_alternatives() {
    sed -e '/^#/d' -e '/^$/q' "$source/debian/control" |
        awk '/^[^ \t]/ { keep = ($1 ~ /^Build-Depends(-Arch|-Indep)?:$/); sub(/^[^:]*:/, "") }
             keep { printf "%s ", $0 }' |
        tr ',' '\n' | sed -e 's/|.*//' -e 's/^[[:space:]]*//' -e 's/[[:space:]]*$//' | grep -v '^$' |
        paste -s -d , | sed 's/,/, /g'
}
build_depends=$(first_alternatives)
[[ $build_depends == *debhelper-compat* ]] ||
    { echo "no Build-Depends read from debian/control: got '$build_depends'"; exit 1; }
echo "first alternatives: $build_depends"

rm -rf "$work"
mkdir -p "$work/etc/apt.conf.d" "$work/etc/preferences.d"
: > "$work/status"
# Read before any other file of apt's: nothing of /etc/apt reaches it.
cat > "$work/apt.conf" << EOF
Dir::Etc "$work/etc";
Dir::Etc::Parts "apt.conf.d";
Dir::Etc::Main "apt.conf";
Dir::Etc::Preferences "preferences";
Dir::Etc::PreferencesParts "preferences.d";
EOF
export APT_CONFIG=$work/apt.conf

failed=0
for apt in "${roots[@]}"; do
    options=(-q -o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$work/none"
             -o "Dir::State=$work" -o "Dir::State::Lists=$apt/lists" -o "Dir::State::status=$work/status"
             -o "Dir::Cache=$work/cache" -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache="
             -o "APT::Architecture=amd64" -o "APT::Architectures::=amd64"
             -o "APT::Install-Recommends=false" -o "Debug::NoLocking=1")
    # What mmdebstrap's buildd variant puts in a chroot: the packages the
    # suite marks essential, apt and build-essential.
    essential=$(apt-cache "${options[@]}" dumpavail |
                awk -v RS= -F '\n' '/\nEssential: yes/ { sub(/^Package: /, "", $1); print $1 }' |
                sort -u | paste -s -d , | sed 's/,/, /g')
    [[ -n $essential ]] || { echo "$apt: the lists mark no package essential"; exit 1; }
    for profile in "" nocheck; do
        what="$suite (${apt%/apt}), ${profile:-no} build profile"
        log=$work/satisfy${profile:+-$profile}.log
        if apt-get "${options[@]}" ${profile:+-o "APT::Build-Profiles=$profile"} satisfy --simulate \
            "$essential, apt, build-essential, $build_depends" > "$log" 2>&1; then
            echo "$what: installable, $(grep -c '^Inst ' "$log") packages"
        else
            grep -v '^\(Inst\|Conf\) ' "$log"
            echo "$what: apt finds the first alternatives not installable on an empty system"
            failed=1
        fi
    done
done
exit $failed
