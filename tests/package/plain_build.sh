#!/usr/bin/env bash
# plain_build.sh SOURCE WORK
#
# A user's plain `cmake -S . -B build && cmake --build build && cmake
# --install build` on a machine with only the build packages: the test and
# benchmark packages are hidden from CMake, which must leave those parts out,
# say so, and still build and install the program.
set -euo pipefail
source=$1 work=$2

rm -rf "$work"
hidden=(-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON)
cmake -S "$source" -B "$work/build" "${hidden[@]}" | tee "$work.log"
grep -q "Left out (GRADIENT_WINDOW_TESTS=AUTO): GTest not found" "$work.log"
grep -q "Left out (GRADIENT_WINDOW_BENCHMARKS=AUTO): benchmark not found" "$work.log"
cmake --build "$work/build" -j "$(nproc)"
cmake --install "$work/build" --prefix "$work/prefix"
test -x "$work/prefix/bin/gradient-window"
test -f "$work/prefix/share/man/man1/gradient-window.1.gz"
compgen -G "$work/prefix/share/applications/*.gradient_window.desktop" > /dev/null
compgen -G "$work/prefix/share/metainfo/*.gradient_window.metainfo.xml" > /dev/null
# A source release is scripts/release; CPack makes none. CMake makes a
# package_source target where CPack's source settings are in the build.
if [[ -e $work/build/CPackSourceConfig.cmake ]]; then
    echo "the build has a package_source target"
    exit 1
fi
# Asked for, the tests are required: configuring without GoogleTest fails.
if cmake -S "$source" -B "$work/required" "${hidden[@]}" -DGRADIENT_WINDOW_TESTS=ON >/dev/null 2>&1; then
    echo "GRADIENT_WINDOW_TESTS=ON configured without GoogleTest"
    exit 1
fi
echo "plain build checked"
