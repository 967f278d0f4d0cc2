#!/usr/bin/env bash
# scripts/test fails, naming what changed, where the machine's package list
# after its steps is not the one its packages step left: a package
# installed, removed or upgraded by a later step, whether that step passes,
# fails or is interrupted; what the packages step itself installs is no
# change. Run on a copy of scripts/test whose packages and checks steps are
# stand-ins, over a package list of its own (a stand-in dpkg-query).
#   check_package_list.sh SOURCE WORK
set -euo pipefail
source=$1 work=$2
rm -rf "$work"
mkdir -p "$work"

# The machine's package list as the stand-in dpkg-query gives it.
listed='base-files ii 12.4
libc6:amd64 ii 2.36-9
zlib1g:amd64 ii 1:1.2.13.dfsg-1'
install='echo "intruder:amd64 ii 1.0" >> "$list"'
remove='sed -i "/^zlib1g:/d" "$list"'
upgrade='sed -i "s/^libc6:amd64 ii .*/libc6:amd64 ii 2.36-10/" "$list"'
# A step that takes its time, so that it can be interrupted; it writes down
# the process that lingers.
linger='sleep 60 & echo $! > "$case_work/lingering"; wait'

# tree CASE PACKAGES-STEP CHECKS-STEP: a copy of scripts/test in a tree of
# its own, its two steps' stand-ins doing what they are given.
tree() {
    local case_work=$work/$1 tools=$work/$1/tools
    mkdir -p "$case_work/tree/scripts" "$tools"
    mkdir "$case_work/tree/"{app,gradient,tests,bench,tools}
    cp "$source/scripts/test" "$case_work/tree/scripts/test"
    echo "$listed" > "$case_work/list"
    printf '#!/usr/bin/env bash\nlist=%q case_work=%q\n%s\n' "$case_work/list" "$case_work" "$2" \
        > "$case_work/tree/scripts/install-packages"
    printf '#!/usr/bin/env bash\n[[ ${1:-} != --help ]] || exit 0\nlist=%q case_work=%q\n%s\n' \
        "$case_work/list" "$case_work" "$3" > "$tools/cppcheck"
    printf '#!/bin/sh\ncat %q\n' "$case_work/list" > "$tools/dpkg-query"
    printf '#!/bin/sh\nexit 0\n' > "$tools/clang-format"
    chmod +x "$case_work/tree/scripts/install-packages" "$tools"/*
}

# run CASE [SIGNAL]: scripts/test's checks step in the case's tree; with a
# signal, sent once the checks step lingers. Sets status and said.
run() {
    local case_work=$work/$1 pid
    status=0
    PATH=$case_work/tools:$PATH env --default-signal=INT "$case_work/tree/scripts/test" checks \
        > "$case_work/output" 2>&1 &
    pid=$!
    if [[ -n ${2:-} ]]; then
        for ((tries = 0; tries < 600; tries++)); do
            [[ ! -s $case_work/lingering ]] || break
            sleep 0.1
        done
        [[ -s $case_work/lingering ]] || { cat "$case_work/output"; echo "$1: the checks step did not start within 60 s"; exit 1; }
        kill "-$2" "$pid"
    fi
    wait "$pid" || status=$?
    said=$(cat "$case_work/output")
}

# expect CASE STATUS LINE...: the run ended with that status, its output
# holding each line.
expect() {
    local name=$1 expected=$2 line
    shift 2
    [[ $status -eq $expected ]] || { echo "$said"; echo "$name: scripts/test ended with status $status, expected $expected"; exit 1; }
    for line in "$@"; do
        grep -qFx -- "$line" <<< "$said" || { echo "$said"; echo "$name: expected the line '$line' in scripts/test's output"; exit 1; }
    done
    echo "$name: status $status, as expected"
}

unchanged="The machine's packages are as they were before the steps."
changed="FAILED: the machine's packages changed during the run, outside its packages step;"

# CASE|PACKAGES-STEP|CHECKS-STEP|STATUS|LINE...
while IFS='|' read -r name packages checks expected lines; do
    tree "$name" "$packages" "$checks"
    run "$name"
    IFS='|' read -r -a lines <<< "$lines"
    expect "$name" "$expected" "${lines[@]}"
done << TABLE
nothing changes|exit 0|exit 0|0|$unchanged
the packages step installs|$install|exit 0|0|$unchanged
a later step installs|exit 0|$install|1|$changed|  installed: intruder:amd64 1.0 (state ii)
a later step removes|exit 0|$remove|1|$changed|  removed:   zlib1g:amd64 1:1.2.13.dfsg-1 (state ii)
a later step upgrades|exit 0|$upgrade|1|$changed|  changed:   libc6:amd64 2.36-9 (state ii) to 2.36-10 (state ii)
a later step installs and fails|exit 0|$install; exit 1|1|$changed|  installed: intruder:amd64 1.0 (state ii)
TABLE

# Interrupted while a step installs: the step is ended, and the change named.
for signal in TERM INT; do
    name="interrupted by SIG$signal"
    tree "$name" "exit 0" "$install; $linger"
    run "$name" "$signal"
    expect "$name" $((128 + $(kill -l "$signal"))) "Interrupted (SIG$signal) in the step checks." \
        "$changed" "  installed: intruder:amd64 1.0 (state ii)"
    lingering=$(cat "$work/$name/lingering")
    for ((tries = 0; tries < 100; tries++)); do
        kill -0 "$lingering" 2> /dev/null || break
        sleep 0.1
    done
    ! kill -0 "$lingering" 2> /dev/null || { echo "$name: the interrupted step's process $lingering still runs 10 s later"; exit 1; }
done
