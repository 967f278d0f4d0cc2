// row_fill.cpp: the plain ramp and row fill, and the choice among the forms.

#include "row_fill.h"

#include "arithmetic_guards.h"

void FillRamp(unsigned char *out, int count, const unsigned char first[BytesPerEntry],
              const unsigned char last[BytesPerEntry])
{
    double value[BytesPerEntry];
    double step[BytesPerEntry];
    for (int byte = 0; byte < BytesPerEntry; ++byte) {
        value[byte] = first[byte];
        step[byte] = Step(first[byte], last[byte], count);
    }
    for (int index = 0; index < count; ++index) {
        for (int byte = 0; byte < BytesPerEntry; ++byte) {
            out[byte] = static_cast<unsigned char>(static_cast<int>(value[byte]));
            value[byte] += step[byte];
        }
        out += BytesPerEntry;
    }
}

void FillRowsPlain(unsigned char *pixels, int pitch, int width, int height,
                   const unsigned char *leftEdge, const unsigned char *rightEdge)
{
    for (int y = 0; y < height; ++y) {
        FillRamp(pixels, width, leftEdge, rightEdge);
        pixels += pitch;
        leftEdge += BytesPerEntry;
        rightEdge += BytesPerEntry;
    }
}

int FasterRowFills([[maybe_unused]] NamedRowFill fills[MaximumFasterRowFills])
{
    int count = 0;
#ifdef GRADIENT_SSE2_ROWS
    fills[count++] = {"SSE2", FillRowsSse2};
#endif
#ifdef GRADIENT_AVX_ROWS
    // Not every x86-64 processor has AVX, so this form is chosen at run time.
    if (__builtin_cpu_supports("avx")) {
        fills[count++] = {"AVX", FillRowsAvx};
    }
#endif
    return count;
}

NamedRowFill FastestRowFill()
{
    NamedRowFill fills[MaximumFasterRowFills];
    const int count = FasterRowFills(fills);
    return count == 0 ? PlainRowFill : fills[count - 1];
}
