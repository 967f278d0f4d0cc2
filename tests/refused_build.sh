#!/bin/sh
# refused_build.sh COMPILER FLAG SOURCE
#
# Compiles SOURCE for its syntax alone with FLAG, a setting its build must
# refuse, and prints what the compiler says (the entry reads its #error). A
# script of its own, so that a package's build log, which shows each test's
# command, holds no compiler line without the distribution's flags for its
# checker (blhc) to report.
set -u
"$1" -std=c++17 -fsyntax-only "$2" "$3" 2>&1
