#!/bin/sh
# avx_symbols.sh OBJECT COMPILER SOURCE
#
# Passes when the AVX row fill's object file defines no symbol for the rest of
# the program but FillRowsAvx: no inline function, template or variable that
# the linker could choose over another file's copy. It checks the build's own
# object and the source compiled without optimisation, where the compiler
# keeps out-of-line copies that an optimised build may have inlined away.
set -eu
object=$1 compiler=$2 source=$3
unoptimised=$(mktemp --suffix=.o)
trap 'rm -f "$unoptimised"' EXIT
"$compiler" -std=c++17 -O0 -mavx -ffp-contract=off -c "$source" -o "$unoptimised"
for file in "$object" "$unoptimised"; do
    symbols=$(nm --defined-only --extern-only --demangle --format=just-symbols "$file" |
              sed 's/(.*//' | tr '\n' ' ')
    echo "defined for the program: $symbols"
    [ "$symbols" = "FillRowsAvx " ]
done
