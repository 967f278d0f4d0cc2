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

// Every form built for this processor's family, fastest last, each with what
// it asks of the processor. A form is one row here.
struct BuiltRowFill {
    NamedRowFill form;
    bool (*processorRuns)();
};

static bool EveryProcessorRuns()
{
    return true;
}

#ifdef GRADIENT_ROW_FILL_AVX
// Not every x86-64 processor has AVX, so that form is chosen at run time.
static bool ProcessorHasAvx()
{
    return __builtin_cpu_supports("avx");
}
#endif

static const BuiltRowFill BuiltRowFills[] = {
    {{"plain", FillRowsPlain}, EveryProcessorRuns},
#ifdef GRADIENT_ROW_FILL_SSE2
    {{"SSE2", FillRowsSse2}, EveryProcessorRuns},
#endif
#ifdef GRADIENT_ROW_FILL_AVX
    {{"AVX", FillRowsAvx}, ProcessorHasAvx},
#endif
};

RowFillList RowFillsForThisProcessor()
{
    // Asked once. A plain array and count, so that the program needs no C++
    // run-time library.
    static NamedRowFill runs[sizeof BuiltRowFills / sizeof BuiltRowFills[0]];
    static int count = 0;
    if (count == 0) {
        for (const BuiltRowFill &built : BuiltRowFills) {
            if (built.processorRuns()) {
                runs[count++] = built.form;
            }
        }
    }
    return {runs, count};
}

NamedRowFill FastestRowFill()
{
    const RowFillList fills = RowFillsForThisProcessor();
    return fills.forms[fills.count - 1];
}
