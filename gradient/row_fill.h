// row_fill.h: the ramps the gradient builder fills its edge tables and rows
// with, in a plain form and in faster forms that write the same bytes. Internal
// to the builder, its tests and its benchmark. The arithmetic is the one
// gradient.h states; here it is applied to runs of 4-byte entries.

#ifndef ROW_FILL_H
#define ROW_FILL_H

// Every pixel and edge-table entry is four bytes, one channel each, in the
// memory order of the pixel word 0xAARRGGBB. The fills treat the four bytes
// alike and never ask which channel a byte holds.
constexpr int BytesPerEntry = 4;

// A ramp's step from first to last over count entries. Internal to each file
// that uses it, like everything the vector forms share (see row_fill_vector.h),
// and used only where arithmetic_guards.h is included.
static inline double Step(unsigned char first, unsigned char last, int count)
{
    return (static_cast<double>(last) - static_cast<double>(first)) /
           static_cast<double>(count - 1);
}

// Fills count entries (count >= 2) ramping from first to last.
void FillRamp(unsigned char *out, int count, const unsigned char first[BytesPerEntry],
              const unsigned char last[BytesPerEntry]);

// Fills height rows of width pixels, each a ramp from its left-edge entry to its
// right-edge entry. Row y starts y * pitch bytes after pixels.
using RowFill = void (*)(unsigned char *pixels, int pitch, int width, int height,
                         const unsigned char *leftEdge, const unsigned char *rightEdge);

// One FillRamp per row: the form for processors without a faster one.
void FillRowsPlain(unsigned char *pixels, int pitch, int width, int height,
                   const unsigned char *leftEdge, const unsigned char *rightEdge);
// The vector forms, each in its own file, built where the build finds the
// instruction set (GRADIENT_SSE2_ROWS, GRADIENT_AVX_ROWS). Call FillRowsAvx
// only where FasterRowFills offers it.
void FillRowsSse2(unsigned char *pixels, int pitch, int width, int height,
                  const unsigned char *leftEdge, const unsigned char *rightEdge);
void FillRowsAvx(unsigned char *pixels, int pitch, int width, int height,
                 const unsigned char *leftEdge, const unsigned char *rightEdge);

struct NamedRowFill {
    const char *name;
    RowFill fill;
};

constexpr NamedRowFill PlainRowFill = {"plain", FillRowsPlain};
constexpr int MaximumFasterRowFills = 2;

// Puts the faster forms this processor runs into fills, fastest last, and
// returns how many there are: none where the plain form serves. The only place
// that asks the processor what it has.
int FasterRowFills(NamedRowFill fills[MaximumFasterRowFills]);

// The fastest form this processor runs.
NamedRowFill FastestRowFill();

#endif
