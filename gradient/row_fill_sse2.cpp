// row_fill_sse2.cpp: the row fill for processors with SSE2 (every x86-64 one):
// the four channels of a pixel live in two vectors of two doubles.

#include "row_fill_x86.h"

namespace
{

// Bytes 0 and 1 in one vector, bytes 2 and 3 in the other, low lane first.
struct RampSse2 {
    __m128d lowValue, highValue, lowStep, highStep;
};

void StartRamp(RampSse2 *ramp, const unsigned char *first, const unsigned char *last, int count)
{
    ramp->lowValue = _mm_set_pd(first[1], first[0]);
    ramp->highValue = _mm_set_pd(first[3], first[2]);
    ramp->lowStep = _mm_set_pd(Step(first[1], last[1], count), Step(first[0], last[0], count));
    ramp->highStep = _mm_set_pd(Step(first[3], last[3], count), Step(first[2], last[2], count));
}

// The four channels of the ramp's next pixel as 32-bit integers, truncated
// toward zero and cut to their low 8 bits; then one step along.
inline __m128i NextPixel(RampSse2 *ramp)
{
    const __m128i lowByte = _mm_set1_epi32(0xFF);
    __m128i low = _mm_cvttpd_epi32(ramp->lowValue);
    __m128i high = _mm_cvttpd_epi32(ramp->highValue);
    ramp->lowValue = _mm_add_pd(ramp->lowValue, ramp->lowStep);
    ramp->highValue = _mm_add_pd(ramp->highValue, ramp->highStep);
    return _mm_and_si128(_mm_unpacklo_epi64(low, high), lowByte);
}

} // namespace

void FillRowsSse2(unsigned char *pixels, int pitch, int width, int height,
                  const unsigned char *leftEdge, const unsigned char *rightEdge)
{
    FillRowsInGroups<RampSse2>(pixels, pitch, width, height, leftEdge, rightEdge);
}
