// row_fill.h: the ramps the gradient builder fills its edge tables and rows
// with, in a plain form and in faster forms that write the same bytes. Internal
// to the builder, its tests and its benchmark. The arithmetic is the one
// gradient.h states; here it is applied to runs of 4-byte entries.

#ifndef ROW_FILL_H
#define ROW_FILL_H

// Every pixel and edge-table entry is four bytes, one channel each, in the
// memory order of a pixel (gradient.h). The fills treat the four bytes alike
// and never ask which channel a byte holds.
constexpr int BytesPerEntry = 4;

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
// The vector forms, each in a file of its own, built for the processors that
// have their instructions (CMakeLists.txt, add_row_fill). Call one only where
// RowFillsForThisProcessor offers it.
void FillRowsSse2(unsigned char *pixels, int pitch, int width, int height,
                  const unsigned char *leftEdge, const unsigned char *rightEdge);
void FillRowsAvx(unsigned char *pixels, int pitch, int width, int height,
                 const unsigned char *leftEdge, const unsigned char *rightEdge);

struct NamedRowFill {
    const char *name;
    RowFill fill;
};

// Every form this processor runs, the plain one first and the fastest last;
// count is at least 1. The list lives as long as the program.
struct RowFillList {
    const NamedRowFill *forms;
    int count;

    const NamedRowFill *begin() const
    {
        return forms;
    }
    const NamedRowFill *end() const
    {
        return forms + count;
    }
};

// The forms this processor runs. The only place that asks the processor what
// it has; a form is one entry of its list (row_fill.cpp).
RowFillList RowFillsForThisProcessor();

// The last of them: what CreateGradientSurface uses.
NamedRowFill FastestRowFill();

#endif
