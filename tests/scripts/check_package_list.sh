#!/usr/bin/env bash
# scripts/test fails, naming what changed, where one of its steps other than
# the packages step changed the machine's package list (installed, removed
# or upgraded a package), whether that step passes, fails or is
# interrupted; what the packages step itself installs is no change, and what
# another program installs while a step runs is reported, failing nothing.
# Run on a copy of scripts/test whose packages and checks steps are
# stand-ins, over a package list of its own (a stand-in dpkg-query) and a
# dpkg directory of its own (DPKG_ADMINDIR), whose lock each stand-in
# change holds as dpkg holds it while it changes the list.
#   check_package_list.sh SOURCE WORK
set -euo pipefail
source=$1 work=$2
rm -rf "$work"
mkdir -p "$work"

# The machine's package list as the stand-in dpkg-query gives it.
listed='base-files ii 12.4
libc6:amd64 ii 2.36-9
zlib1g:amd64 ii 1:1.2.13.dfsg-1'
# change WORDS: a change to the list made holding dpkg's lock for a second,
# a lock of fcntl's as dpkg takes it; outside_change: the same under a lock
# of flock's, as a tool of another kind may take it.
change() {
    printf 'python3 -c %q "$DPKG_ADMINDIR/lock" %q' \
        'import fcntl, subprocess, sys; lock = open(sys.argv[1], "r+"); fcntl.lockf(lock, fcntl.LOCK_EX); subprocess.run(["sh", "-c", sys.argv[2]], check=True)' \
        "$1; sleep 1"
}
outside_change() { printf 'flock "$DPKG_ADMINDIR/lock" sh -c %q' "$1; sleep 1"; }
install=$(change 'echo "intruder:amd64 ii 1.0" >> "$list"')
remove=$(change 'sed -i "/^zlib1g:/d" "$list"')
upgrade=$(change 'sed -i "s/^libc6:amd64 ii .*/libc6:amd64 ii 2.36-10/" "$list"')
outsider=$(outside_change 'echo "outsider:amd64 ii 2.0" >> "$list"')
# A step that takes its time, so that it can be interrupted; it writes down
# the process that lingers.
linger='sleep 60 & echo $! > "$case_work/lingering"; wait'
# A step during which another program changes the list: it waits for the
# change (which "outside" makes) to be done.
meanwhile='echo > "$case_work/ready"; until [[ -e $case_work/done ]]; do sleep 0.1; done'
# Once the guard has seen the step's own change give dpkg's lock up: changes
# within the same twentieth of a second cannot be told apart.
given_up='until grep -q "^gone " build/logs/packages.holders; do sleep 0.1; done'

# tree CASE PACKAGES-STEP CHECKS-STEP: a copy of scripts/test in a tree of
# its own, its two steps' stand-ins doing what they are given.
tree() {
    local case_work=$work/$1 tools=$work/$1/tools
    mkdir -p "$case_work/tree/scripts" "$tools" "$case_work/admin"
    mkdir "$case_work/tree/"{app,gradient,tests,bench,tools}
    cp "$source/scripts/test" "$case_work/tree/scripts/test"
    cp -r "$source/scripts/suite" "$case_work/tree/scripts/suite"
    touch "$case_work/admin/lock" "$case_work/admin/lock-frontend"
    echo "$listed" > "$case_work/list"
    printf '#!/usr/bin/env bash\nexport list=%q case_work=%q\n%s\n' "$case_work/list" "$case_work" "$2" \
        > "$case_work/tree/scripts/install-packages"
    printf '#!/usr/bin/env bash\n[[ ${1:-} != --help ]] || exit 0\nexport list=%q case_work=%q\n%s\n' \
        "$case_work/list" "$case_work" "$3" > "$tools/cppcheck"
    printf '#!/bin/sh\ncat %q\n' "$case_work/list" > "$tools/dpkg-query"
    printf '#!/bin/sh\nexit 0\n' > "$tools/clang-format"
    chmod +x "$case_work/tree/scripts/install-packages" "$tools"/*
}

# wait_for FILE WHAT: FILE is there within 60 s, else the case fails.
wait_for() {
    local tries
    for ((tries = 0; tries < 600; tries++)); do
        [[ ! -s $1 ]] || return 0
        sleep 0.1
    done
    cat "$case_work/output"
    echo "$name: $2 did not happen within 60 s"
    exit 1
}

# run CASE [SIGNAL | outside]: scripts/test's checks step in the case's
# tree; with a signal, sent once the checks step lingers; with "outside",
# the list changed from outside the run while the checks step waits. Sets
# status and said.
run() {
    local case_work=$work/$1 pid
    status=0
    export DPKG_ADMINDIR=$case_work/admin
    PATH=$case_work/tools:$PATH env --default-signal=INT "$case_work/tree/scripts/test" checks \
        > "$case_work/output" 2>&1 &
    pid=$!
    case ${2:-} in
    "") ;;
    outside)
        wait_for "$case_work/ready" "the checks step's start"
        (export list=$case_work/list && eval "$outsider")
        touch "$case_work/done"
        ;;
    *)
        wait_for "$case_work/lingering" "the checks step's start"
        kill "-$2" "$pid"
        ;;
    esac
    wait "$pid" || status=$?
    unset DPKG_ADMINDIR
    said=$(cat "$case_work/output")
}

# expect CASE STATUS TEXT...: the run ended with that status, its output
# holding each text in a line of its own (or at the start of one where the
# text ends in "...").
expect() {
    local name=$1 expected=$2 line
    shift 2
    [[ $status -eq $expected ]] || { echo "$said"; echo "$name: scripts/test ended with status $status, expected $expected"; exit 1; }
    for line in "$@"; do
        if [[ $line == *... ]]; then
            awk -v start="${line%...}" 'index($0, start) == 1 { found = 1 } END { exit !found }' <<< "$said"
        else
            grep -qFx -- "$line" <<< "$said"
        fi || { echo "$said"; echo "$name: expected the line '$line' in scripts/test's output"; exit 1; }
    done
    echo "$name: status $status, as expected"
}

unchanged="The machine's packages are as they were before the steps."
failed="FAILED: the suite changed the machine's packages, outside its packages step;"
another="Not failed: another program changed the machine's packages meanwhile:"
by_suite="by the suite's process"
installed="  installed: intruder:amd64 1.0 (state ii), ..."
# What the summary says of the package list.
kept="  the machine's packages: kept as they were"
suite_changed="  the machine's packages: FAILED: the suite changed"

# CASE|PACKAGES-STEP|CHECKS-STEP|HOW|STATUS|LINE...
while IFS='|' read -r name packages checks how expected lines; do
    tree "$name" "$packages" "$checks"
    run "$name" "$how"
    IFS='|' read -r -a lines <<< "$lines"
    expect "$name" "$expected" "${lines[@]}"
done << TABLE
nothing changes|exit 0|exit 0||0|$kept|$unchanged
the packages step installs|$install|exit 0||0|$kept|$unchanged
a later step installs|exit 0|$install||1|$suite_changed intruder:amd64...|$failed|$installed
a later step removes|exit 0|$remove||1|$failed|  removed:   zlib1g:amd64 1:1.2.13.dfsg-1 (state ii), ...
a later step upgrades|exit 0|$upgrade||1|$failed|  changed:   libc6:amd64 2.36-9 (state ii) to 2.36-10 (state ii), ...
a later step installs and fails|exit 0|$install; exit 1||1|$failed|$installed
another program installs during a step|exit 0|$meanwhile|outside|0|  the machine's packages: another program changed outsider:amd64 ...|$another|  installed: outsider:amd64 2.0 (state ii), ...
a step installs while another program does too|exit 0|$install; $given_up; $meanwhile|outside|1|$failed|$installed|$another|  installed: outsider:amd64 2.0 (state ii), ...
TABLE

# Each change names the process that made it: the suite's flock, the step
# it ran in; the other program's flock, not the suite's.
for text in "$by_suite" "in the step checks: " "fcntl.lockf"; do
    grep -F "intruder:amd64" <<< "$said" | grep -qF "$text" ||
        { echo "$said"; echo "the suite's change: expected '$text' on its line"; exit 1; }
done
grep -F "outsider:amd64 2.0" <<< "$said" | grep -qF "not the suite's: flock" ||
    { echo "$said"; echo "the other program's change: expected \"not the suite's: flock\" on its line"; exit 1; }
! grep -F "outsider:amd64 2.0" <<< "$said" | grep -qF "$by_suite" ||
    { echo "$said"; echo "the other program's change was blamed on the suite"; exit 1; }

# Interrupted while a step installs: the step is ended, and the change named.
for signal in TERM INT; do
    name="interrupted by SIG$signal"
    tree "$name" "exit 0" "$install; $linger"
    run "$name" "$signal"
    expect "$name" $((128 + $(kill -l "$signal"))) "Interrupted (SIG$signal) in the step checks." \
        "$failed" "$installed"
    lingering=$(cat "$work/$name/lingering")
    for ((tries = 0; tries < 100; tries++)); do
        kill -0 "$lingering" 2> /dev/null || break
        sleep 0.1
    done
    ! kill -0 "$lingering" 2> /dev/null || { echo "$name: the interrupted step's process $lingering still runs 10 s later"; exit 1; }
done
