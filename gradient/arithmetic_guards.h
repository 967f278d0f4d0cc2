// arithmetic_guards.h: included by every file that computes the gradient's
// doubles (row_fill.cpp and the vector forms), so that none of them can be
// built with arithmetic other than the gradient's.

#ifndef ARITHMETIC_GUARDS_H
#define ARITHMETIC_GUARDS_H

#include <cfloat>

// The bytes are fixed by IEEE 754 double arithmetic, each operation rounded
// once. Fast-math may reorder or fuse it; x87 registers (32-bit x86 without
// SSE2 code) carry extra precision and round twice. Refuse both outright
// rather than build a program that draws a slightly different picture.
#ifdef __FAST_MATH__
#error "the gradient must not be built with -ffast-math"
#endif
static_assert(FLT_EVAL_METHOD == 0,
              "the gradient needs plain double arithmetic (on 32-bit x86: -msse2 -mfpmath=sse)");

#endif
