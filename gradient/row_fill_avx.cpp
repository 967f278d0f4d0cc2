// row_fill_avx.cpp: the row fill for processors with AVX: all four channels of
// a pixel in one vector of four doubles. This file alone is built with -mavx;
// the dispatcher offers it only where the processor has AVX.

#include "row_fill_x86.h"

namespace
{

struct RampAvx {
    __m256d value, step;
};

void StartRamp(RampAvx *ramp, const unsigned char *first, const unsigned char *last, int count)
{
    ramp->value = _mm256_set_pd(first[3], first[2], first[1], first[0]);
    ramp->step = _mm256_set_pd(Step(first[3], last[3], count), Step(first[2], last[2], count),
                               Step(first[1], last[1], count), Step(first[0], last[0], count));
}

// The four channels of the ramp's next pixel as 32-bit integers, truncated
// toward zero and cut to their low 8 bits; then one step along.
inline __m128i NextPixel(RampAvx *ramp)
{
    __m128i channels = _mm_and_si128(_mm256_cvttpd_epi32(ramp->value), _mm_set1_epi32(0xFF));
    ramp->value = _mm256_add_pd(ramp->value, ramp->step);
    return channels;
}

} // namespace

void FillRowsAvx(unsigned char *pixels, int pitch, int width, int height,
                 const unsigned char *leftEdge, const unsigned char *rightEdge)
{
    FillRowsInGroups<RampAvx>(pixels, pitch, width, height, leftEdge, rightEdge);
}
