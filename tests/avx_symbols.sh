#!/bin/sh
# avx_symbols.sh OBJECT
#
# Passes when the object file, the AVX row fill's, defines no symbol for the
# rest of the program but FillRowsAvx: no inline function, template or
# variable that the linker could choose over another file's copy.
set -eu
symbols=$(nm --defined-only --extern-only -P "$1" | cut -d ' ' -f 1)
echo "defined for the program: $symbols"
[ "$symbols" = "_Z11FillRowsAvxPhiiiPKhS1_" ]
