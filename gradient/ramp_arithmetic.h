// ramp_arithmetic.h: what every file that computes the gradient's doubles
// shares (row_fill.cpp and the vector forms): the guards that keep its
// arithmetic plain IEEE 754 double, and a ramp's step.

#ifndef RAMP_ARITHMETIC_H
#define RAMP_ARITHMETIC_H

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

// A ramp's step from first to last over count entries (gradient.h). Internal
// to each file that includes it, like everything the vector forms share (see
// row_fill_x86.h).
static inline double Step(unsigned char first, unsigned char last, int count)
{
    return (static_cast<double>(last) - static_cast<double>(first)) /
           static_cast<double>(count - 1);
}

#endif
