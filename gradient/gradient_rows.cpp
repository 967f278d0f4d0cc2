// gradient_rows.cpp: filling the rows of a gradient between its edge tables.
//
// The faster forms keep the arithmetic of FillRamp exactly: per row and
// channel one running double that gets its step added once per pixel, in the
// same order, and a truncation toward zero. They only do more of it at once:
// the channels of a pixel share one vector, several rows are in flight so
// that their additions overlap, and four pixels of a row go out in one store.

#include "gradient_rows.h"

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

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

static double Step(unsigned char first, unsigned char last, int count)
{
    return (static_cast<double>(last) - static_cast<double>(first)) /
           static_cast<double>(count - 1);
}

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

#if defined(__SSE2__)

// One row's running values and steps: bytes 0 and 1 (blue, green) in one
// vector, bytes 2 and 3 (red, fourth) in the other, low lane first.
struct RampSse2 {
    __m128d lowValue, highValue, lowStep, highStep;
};

static RampSse2 StartRampSse2(const unsigned char *first, const unsigned char *last, int count)
{
    RampSse2 ramp;
    ramp.lowValue = _mm_set_pd(first[1], first[0]);
    ramp.highValue = _mm_set_pd(first[3], first[2]);
    ramp.lowStep = _mm_set_pd(Step(first[1], last[1], count), Step(first[0], last[0], count));
    ramp.highStep = _mm_set_pd(Step(first[3], last[3], count), Step(first[2], last[2], count));
    return ramp;
}

// The four channels of the ramp's next pixel as 32-bit integers, truncated
// toward zero and cut to their low 8 bits; then one step along.
static inline __m128i NextPixelSse2(RampSse2 &ramp)
{
    const __m128i lowByte = _mm_set1_epi32(0xFF);
    __m128i low = _mm_cvttpd_epi32(ramp.lowValue);
    __m128i high = _mm_cvttpd_epi32(ramp.highValue);
    ramp.lowValue = _mm_add_pd(ramp.lowValue, ramp.lowStep);
    ramp.highValue = _mm_add_pd(ramp.highValue, ramp.highStep);
    return _mm_and_si128(_mm_unpacklo_epi64(low, high), lowByte);
}

// Packs four pixels' channels, each 0-255, into 16 bytes in memory order.
// SSE2 only, so the AVX form inlines it too.
static inline __m128i PackPixels(__m128i p0, __m128i p1, __m128i p2, __m128i p3)
{
    return _mm_packus_epi16(_mm_packs_epi32(p0, p1), _mm_packs_epi32(p2, p3));
}

// Rows rows at once, each with its own ramp.
template <int Rows>
static void FillRowGroupSse2(unsigned char *pixels, int pitch, int width,
                             const unsigned char *leftEdge, const unsigned char *rightEdge)
{
    RampSse2 ramp[Rows];
    unsigned char *row[Rows];
    for (int r = 0; r < Rows; ++r) {
        ramp[r] = StartRampSse2(leftEdge + r * BytesPerEntry, rightEdge + r * BytesPerEntry, width);
        row[r] = pixels + r * pitch;
    }
    int x = 0;
    for (; x + 4 <= width; x += 4) {
        for (int r = 0; r < Rows; ++r) {
            __m128i p0 = NextPixelSse2(ramp[r]);
            __m128i p1 = NextPixelSse2(ramp[r]);
            __m128i p2 = NextPixelSse2(ramp[r]);
            __m128i p3 = NextPixelSse2(ramp[r]);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(row[r] + x * BytesPerEntry),
                             PackPixels(p0, p1, p2, p3));
        }
    }
    for (; x < width; ++x) {
        for (int r = 0; r < Rows; ++r) {
            __m128i p = NextPixelSse2(ramp[r]);
            int packed = _mm_cvtsi128_si32(PackPixels(p, p, p, p));
            __builtin_memcpy(row[r] + x * BytesPerEntry, &packed, BytesPerEntry);
        }
    }
}

// Fills the rows four at a time, so that four rows' additions overlap, and
// the last few one by one.
using RowGroupFill = void (*)(unsigned char *pixels, int pitch, int width,
                              const unsigned char *leftEdge, const unsigned char *rightEdge);
constexpr int RowsInFlight = 4;

template <RowGroupFill FourRows, RowGroupFill OneRow>
static void FillRowsInGroups(unsigned char *pixels, int pitch, int width, int height,
                             const unsigned char *leftEdge, const unsigned char *rightEdge)
{
    int y = 0;
    for (; y + RowsInFlight <= height; y += RowsInFlight) {
        FourRows(pixels + static_cast<long>(y) * pitch, pitch, width, leftEdge + y * BytesPerEntry,
                 rightEdge + y * BytesPerEntry);
    }
    for (; y < height; ++y) {
        OneRow(pixels + static_cast<long>(y) * pitch, pitch, width, leftEdge + y * BytesPerEntry,
               rightEdge + y * BytesPerEntry);
    }
}

constexpr RowFill FillRowsSse2 =
    FillRowsInGroups<FillRowGroupSse2<RowsInFlight>, FillRowGroupSse2<1>>;

#endif

#if defined(__x86_64__)

// AVX holds all four channels of a pixel in one vector. Not every x86-64
// processor has it, so this form is chosen at run time.
#define AVX_FUNCTION __attribute__((target("avx")))

struct RampAvx {
    __m256d value, step;
};

AVX_FUNCTION static RampAvx StartRampAvx(const unsigned char *first, const unsigned char *last,
                                         int count)
{
    RampAvx ramp;
    ramp.value = _mm256_set_pd(first[3], first[2], first[1], first[0]);
    ramp.step = _mm256_set_pd(Step(first[3], last[3], count), Step(first[2], last[2], count),
                              Step(first[1], last[1], count), Step(first[0], last[0], count));
    return ramp;
}

AVX_FUNCTION static inline __m128i NextPixelAvx(RampAvx &ramp)
{
    __m128i channels = _mm_and_si128(_mm256_cvttpd_epi32(ramp.value), _mm_set1_epi32(0xFF));
    ramp.value = _mm256_add_pd(ramp.value, ramp.step);
    return channels;
}

template <int Rows>
AVX_FUNCTION static void FillRowGroupAvx(unsigned char *pixels, int pitch, int width,
                                         const unsigned char *leftEdge,
                                         const unsigned char *rightEdge)
{
    RampAvx ramp[Rows];
    unsigned char *row[Rows];
    for (int r = 0; r < Rows; ++r) {
        ramp[r] = StartRampAvx(leftEdge + r * BytesPerEntry, rightEdge + r * BytesPerEntry, width);
        row[r] = pixels + r * pitch;
    }
    int x = 0;
    for (; x + 4 <= width; x += 4) {
        for (int r = 0; r < Rows; ++r) {
            __m128i p0 = NextPixelAvx(ramp[r]);
            __m128i p1 = NextPixelAvx(ramp[r]);
            __m128i p2 = NextPixelAvx(ramp[r]);
            __m128i p3 = NextPixelAvx(ramp[r]);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(row[r] + x * BytesPerEntry),
                             PackPixels(p0, p1, p2, p3));
        }
    }
    for (; x < width; ++x) {
        for (int r = 0; r < Rows; ++r) {
            __m128i p = NextPixelAvx(ramp[r]);
            int packed = _mm_cvtsi128_si32(PackPixels(p, p, p, p));
            __builtin_memcpy(row[r] + x * BytesPerEntry, &packed, BytesPerEntry);
        }
    }
}

constexpr RowFill FillRowsAvx = FillRowsInGroups<FillRowGroupAvx<RowsInFlight>, FillRowGroupAvx<1>>;

#endif

int FasterRowFills([[maybe_unused]] NamedRowFill fills[MaximumFasterRowFills])
{
    int count = 0;
#if defined(__SSE2__)
    fills[count++] = {"SSE2", FillRowsSse2};
#endif
#if defined(__x86_64__)
    if (__builtin_cpu_supports("avx")) {
        fills[count++] = {"AVX", FillRowsAvx};
    }
#endif
    return count;
}

RowFill FastestRowFill()
{
    NamedRowFill fills[MaximumFasterRowFills];
    const int count = FasterRowFills(fills);
    return count == 0 ? FillRowsPlain : fills[count - 1].fill;
}
