// gradient_rows.h: the row fill of the gradient builder, in its plain form and
// in faster forms that produce the same bytes. Internal to the builder and its
// tests.

#ifndef GRADIENT_ROWS_H
#define GRADIENT_ROWS_H

#include "gradient.h"

// Every pixel and edge-table entry is four bytes, one channel each, in the
// memory order of the pixel word 0xAARRGGBB: blue, green, red, fourth on
// little-endian machines, the reverse on big-endian ones. The fills treat the
// four bytes alike and never ask which channel a byte holds.
constexpr int BytesPerEntry = 4;

// Fills count entries from first to last. Each channel's running value starts
// at its first byte and gets its step, (last - first) / (count - 1), added once
// per entry; every entry stores the running values truncated toward zero,
// keeping the low 8 bits. count is at least 2.
void FillRamp(unsigned char *out, int count, const unsigned char first[BytesPerEntry],
              const unsigned char last[BytesPerEntry]);

// Fills height rows of width pixels, each a ramp from its left-edge entry to its
// right-edge entry. Row y starts y * pitch bytes after pixels.
using RowFill = void (*)(unsigned char *pixels, int pitch, int width, int height,
                         const unsigned char *leftEdge, const unsigned char *rightEdge);

// One FillRamp per row: the reference every faster form must match byte for
// byte, and the form for processors without a faster one.
void FillRowsPlain(unsigned char *pixels, int pitch, int width, int height,
                   const unsigned char *leftEdge, const unsigned char *rightEdge);

struct NamedRowFill {
    const char *name;
    RowFill fill;
};

constexpr int MaximumFasterRowFills = 2;

// Puts the faster forms this processor runs into fills, fastest last, and
// returns how many there are: none where FillRowsPlain serves.
int FasterRowFills(NamedRowFill fills[MaximumFasterRowFills]);

// The fastest form this processor runs.
RowFill FastestRowFill();

// CreateGradientSurface with the given row fill.
SDL_Surface *CreateGradientSurfaceWith(int width, int height, CornerColors corners, RowFill fill);

#endif
