#!/usr/bin/env bash
# plain_build.sh SOURCE WORK
#
# A user's plain `cmake -S . -B build && cmake --build build && cmake
# --install build` on a machine with only the build packages: the test and
# benchmark packages are hidden from CMake, which must leave those parts out,
# say so, still build and install the program, and register and run the tests
# that need no GoogleTest; with the tests turned off, it says it registers
# none.
set -euo pipefail
source=$1 work=$2

rm -rf "$work"
hidden=(-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON)
cmake -S "$source" -B "$work/build" "${hidden[@]}" | tee "$work.log"
grep -q "Left out (GRADIENT_WINDOW_TESTS=AUTO): GTest not found" "$work.log"
grep -q "Left out (GRADIENT_WINDOW_BENCHMARKS=AUTO): benchmark not found" "$work.log"
# The build's own lines go to a log of their own: a package's build log,
# which shows this test's output, is checked for compiler lines built
# without the distribution's flags (blhc), and this build is a user's.
cmake --build "$work/build" -j "$(nproc)" > "$work.build.log" 2>&1 || { cat "$work.build.log"; exit 1; }
cmake --install "$work/build" --prefix "$work/prefix"
test -x "$work/prefix/bin/gradient-window"
test -f "$work/prefix/share/man/man1/gradient-window.1"
compgen -G "$work/prefix/share/applications/*.gradient_window.desktop" > /dev/null
compgen -G "$work/prefix/share/metainfo/*.gradient_window.metainfo.xml" > /dev/null
# A source release is scripts/release, a package debian/; CPack makes neither.
if compgen -G "$work/build/CPack*Config.cmake" > /dev/null; then
    echo "the build has CPack's package targets"
    exit 1
fi
# What a distribution's build runs without the test packages.
ctest --test-dir "$work/build" --no-tests=error --output-on-failure \
    -R '^(changelog_is_of_this_version|install_rules)$' | tee "$work.ctest.log"
for test in changelog_is_of_this_version install_rules; do
    grep -qE "Test +#[0-9]+: $test \.+ +Passed" "$work.ctest.log" || { echo "ctest did not pass $test"; exit 1; }
done
cmake -S "$source" -B "$work/no-tests" "${hidden[@]}" -DGRADIENT_WINDOW_TESTS=OFF > "$work.no-tests.log"
grep -q "Left out: every test (GRADIENT_WINDOW_TESTS=OFF)" "$work.no-tests.log" ||
    { cat "$work.no-tests.log"; echo "with the tests off, configuring did not say so"; exit 1; }
# Asked for, the tests are required: configuring without GoogleTest fails.
if cmake -S "$source" -B "$work/required" "${hidden[@]}" -DGRADIENT_WINDOW_TESTS=ON >/dev/null 2>&1; then
    echo "GRADIENT_WINDOW_TESTS=ON configured without GoogleTest"
    exit 1
fi
echo "plain build checked"
