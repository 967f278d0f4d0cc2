// row_fill.cpp: the plain ramp and row fill, and the list of the forms this
// processor runs.

#include "row_fill.h"

#include "ramp_arithmetic.h"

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

const std::vector<NamedRowFill> &RowFillsForThisProcessor()
{
    static const std::vector<NamedRowFill> fills = [] {
        std::vector<NamedRowFill> forms = {{"plain", FillRowsPlain}};
#ifdef GRADIENT_ROW_FILL_SSE2
        forms.push_back({"SSE2", FillRowsSse2});
#endif
#ifdef GRADIENT_ROW_FILL_AVX
        // Not every x86-64 processor has AVX, so this form is chosen at run time.
        if (__builtin_cpu_supports("avx")) {
            forms.push_back({"AVX", FillRowsAvx});
        }
#endif
        return forms;
    }();
    return fills;
}

NamedRowFill FastestRowFill()
{
    return RowFillsForThisProcessor().back();
}
