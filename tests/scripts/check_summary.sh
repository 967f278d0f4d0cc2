#!/usr/bin/env bash
# scripts/test's summary of a failed step, for logs of a few lines and of
# megabytes: every verdict, the failing tests' own messages before the rest
# of their output, and the count line, with the status of a failed run (1).
#   check_summary.sh SOURCE WORK
set -euo pipefail
source=$1 work=$2
rm -rf "$work"
mkdir -p "$work"

# noise LINES: a chatty test's output.
noise() { seq "$1" | sed 's/^/a line a chatty test writes, number /'; }

# ctest_log NOISE FAILED: a release step's log in which FAILED tests failed,
# each writing NOISE lines before its failure message and one line after it.
ctest_log() {
    local test
    echo "Test project /build"
    for ((test = 1; test <= $2; test++)); do
        echo "      Start $test: Suite.Case$test.classic"
        echo "$test/$(($2 + 1)) Test #$test: Suite.Case$test.classic ....***Failed    0.50 sec"
        echo "[ RUN      ] Suite.Case$test"
        noise "$1"
        echo "/src/tests/case.cpp:$test: Failure"
        echo "Expected: the picture of case $test, got black"
        echo "[  FAILED  ] Suite.Case$test (500 ms)"
        echo "cd: /build/case$test-root: No such file or directory"
    done
    echo "$(($2 + 1))/$(($2 + 1)) Test #$(($2 + 1)): Suite.Passes.classic ....   Passed    0.10 sec"
    echo "The following tests FAILED:"
    echo "	  1 - Suite.Case1.classic (Failed)"
}

# build_log NOISE: a build whose compiler warned NOISE times, then stopped.
build_log() {
    noise "$1"
    echo "/src/app/main.cpp:7:1: error: expected ';' before '}' token"
    echo "gmake: *** [Makefile:146: all] Error 2"
}

results() {
    printf '<testcase name="passes" status="run"/>\n<testcase name="fails" status="fail"/>\n'
    printf '<testcase name="skips" status="notrun"/>\n'
}

# case_of NAME LOG-COMMAND EXPECTED-LINE...: the summary of a run whose release
# step failed with that log holds each expected line, in that order.
case_of() {
    local name=$1 make_log=$2 logs=$work/$1 status=0 expected at=0 found lines
    shift 2
    mkdir -p "$logs"
    echo "passed in 1 s" > "$logs/packages.verdict"
    echo "FAILED in 9 s (status 8): see the log" > "$logs/release.verdict"
    eval "$make_log" > "$logs/release.log"
    results > "$logs/release.xml"
    "$source/scripts/test" --summary "$logs" > "$logs/summary" 2>&1 || status=$?
    [[ $status -eq 1 ]] || { tail -n 20 "$logs/summary"; echo "$name: the summary ended with status $status, expected 1"; exit 1; }
    for expected in "$@"; do
        found=$(grep -m 1 -nFx -- "$expected" "$logs/summary" | cut -d: -f1 || true)
        if [[ -z $found || $found -le $at ]]; then
            cat "$logs/summary"
            echo "$name ($(du -h "$logs/release.log" | cut -f1) log): expected the line '$expected' after line $at of the summary"
            exit 1
        fi
        at=$found
    done
    lines=$(wc -l < "$logs/summary")
    ((lines <= MostSummaryLines)) ||
        { head -n 40 "$logs/summary"; echo "$name: a summary of $lines lines, expected at most $MostSummaryLines"; exit 1; }
    echo "$name: $(du -h "$logs/release.log" | cut -f1) log, summary of $lines lines"
}

# The details show a few failed tests, each in some tens of lines: a
# summary that grows with the log has copied it.
MostSummaryLines=400
verdicts=("  packages  passed in 1 s" "  release   FAILED in 9 s (status 8): see the log")
count="tests: 1 passed, 1 failed, 1 skipped"
case_of "a short log" "ctest_log 3 1" "${verdicts[@]}" \
    "  | /src/tests/case.cpp:1: Failure" "  | cd: /build/case1-root: No such file or directory" "$count"
case_of "one test writing megabytes" "ctest_log 300000 1" "${verdicts[@]}" \
    "  first failing check: 1 - Suite.Case1.classic (Failed)" \
    "  | /src/tests/case.cpp:1: Failure" "  | Expected: the picture of case 1, got black" \
    "  | cd: /build/case1-root: No such file or directory" "$count"
case_of "a thousand failing tests" "ctest_log 200 1000" "${verdicts[@]}" \
    "  | Expected: the picture of case 5, got black" "  | (995 more failed tests: see the log)" "$count"
case_of "a build writing megabytes" "build_log 300000" "${verdicts[@]}" \
    "  | /src/app/main.cpp:7:1: error: expected ';' before '}' token" \
    "  | gmake: *** [Makefile:146: all] Error 2" "$count"

# Every verdict of the run, the package list's too: a run whose steps all
# passed but whose step changed the machine's packages fails, and says so;
# what another program changed is shown and fails nothing.
for case in "FAILED: the suite changed intruder:amd64|1" "another program changed outsider:amd64 at 12:00:00 (not failed)|0"; do
    verdict=${case%|*} expected=${case##*|} logs=$work/package-list-$expected status=0
    mkdir -p "$logs"
    echo "passed in 1 s" > "$logs/packages.verdict"
    echo "passed in 9 s" > "$logs/checks.verdict"
    echo "$verdict" > "$logs/package-list.verdict"
    "$source/scripts/test" --summary "$logs" > "$logs/summary" 2>&1 || status=$?
    [[ $status -eq $expected ]] || { cat "$logs/summary"; echo "a package list '$verdict': the summary ended with status $status, expected $expected"; exit 1; }
    grep -qFx "  the machine's packages: $verdict" "$logs/summary" ||
        { cat "$logs/summary"; echo "a package list '$verdict': expected it in the summary"; exit 1; }
    echo "a package list '$verdict': in the summary, status $status"
done
