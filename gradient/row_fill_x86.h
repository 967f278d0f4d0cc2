// row_fill_x86.h: the loop the x86 vector row fills share. Each vector form
// includes it in its own file, compiled there for its own instruction set
// (row_fill_sse2.cpp, row_fill_avx.cpp), and supplies a ramp type with
// StartRamp and NextPixel for it.
//
// Everything here is internal to the file that includes it (an unnamed
// namespace). Were it not, the linker would keep one copy of each function
// for the whole program, and could keep the one built for AVX: the SSE2 form
// would then run AVX instructions on a processor without them.
//
// The arithmetic is FillRamp's exactly: per row and channel one running double
// that gets its step added once per pixel, in the same order, and a truncation
// toward zero. The forms only do more of it at once: several rows are in flight
// so that their additions overlap, and four pixels of a row go out in one store.

#ifndef ROW_FILL_X86_H
#define ROW_FILL_X86_H

#include "ramp_arithmetic.h"
#include "row_fill.h"

#include <immintrin.h>

namespace
{

// Packs four pixels' channels, 32-bit integers each 0-255, into 16 bytes in
// memory order.
inline __m128i PackPixels(__m128i p0, __m128i p1, __m128i p2, __m128i p3)
{
    return _mm_packus_epi16(_mm_packs_epi32(p0, p1), _mm_packs_epi32(p2, p3));
}

// Rows rows at once, each with its own ramp.
template <typename Ramp, int Rows>
void FillRowGroup(unsigned char *pixels, int pitch, int width, const unsigned char *leftEdge,
                  const unsigned char *rightEdge)
{
    Ramp ramp[Rows];
    unsigned char *row[Rows];
    for (int r = 0; r < Rows; ++r) {
        StartRamp(&ramp[r], leftEdge + r * BytesPerEntry, rightEdge + r * BytesPerEntry, width);
        row[r] = pixels + r * pitch;
    }
    int x = 0;
    for (; x + 4 <= width; x += 4) {
        for (int r = 0; r < Rows; ++r) {
            __m128i p0 = NextPixel(&ramp[r]);
            __m128i p1 = NextPixel(&ramp[r]);
            __m128i p2 = NextPixel(&ramp[r]);
            __m128i p3 = NextPixel(&ramp[r]);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(row[r] + x * BytesPerEntry),
                             PackPixels(p0, p1, p2, p3));
        }
    }
    for (; x < width; ++x) {
        for (int r = 0; r < Rows; ++r) {
            __m128i p = NextPixel(&ramp[r]);
            int packed = _mm_cvtsi128_si32(PackPixels(p, p, p, p));
            __builtin_memcpy(row[r] + x * BytesPerEntry, &packed, BytesPerEntry);
        }
    }
}

// Fills the rows four at a time, so that four rows' additions overlap, and the
// last few one by one.
constexpr int RowsInFlight = 4;

template <typename Ramp>
void FillRowsInGroups(unsigned char *pixels, int pitch, int width, int height,
                      const unsigned char *leftEdge, const unsigned char *rightEdge)
{
    int y = 0;
    for (; y + RowsInFlight <= height; y += RowsInFlight) {
        FillRowGroup<Ramp, RowsInFlight>(pixels + static_cast<long>(y) * pitch, pitch, width,
                                         leftEdge + y * BytesPerEntry,
                                         rightEdge + y * BytesPerEntry);
    }
    for (; y < height; ++y) {
        FillRowGroup<Ramp, 1>(pixels + static_cast<long>(y) * pitch, pitch, width,
                              leftEdge + y * BytesPerEntry, rightEdge + y * BytesPerEntry);
    }
}

} // namespace

#endif
