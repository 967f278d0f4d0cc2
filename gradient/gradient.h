// gradient.h: four-corner colour gradients on SDL 1.2 surfaces.
//
// The arithmetic, to the last bit (every other file of the builder follows it):
// - Each of the four channels runs on its own in IEEE 754 double precision,
//   every quotient and every sum rounded once.
// - The left edge ramps from the top-left corner to the bottom-left one, the
//   right edge from the top-right to the bottom-right, one entry per row.
//   Each row then ramps from its left-edge entry to its right-edge entry,
//   starting from the edge values already truncated to 8 bits.
// - A ramp of n entries from a to b starts its running value at a, and its step
//   is (b - a) / (n - 1). Each entry stores the running value truncated toward
//   zero (low 8 bits kept), and then the step is added once; the value is never
//   recomputed as a + i * step.
// - Nothing is rounded, clamped or corrected, so the last pixel of a rising
//   ramp can land one below its end value (254 for a channel rising to 255
//   across the program's scene), and a value a rounding error below 0
//   stores 0.

#ifndef GRADIENT_H
#define GRADIENT_H

#include "packed_color.h"

#include <SDL.h>

// The largest width whose row of 4-byte pixels fits SDL 1.2's 16-bit pitch.
constexpr int GradientMaximumWidth = 0xFFFF / 4;

// CreateGradientSurface(width, height, corners)
//
// Returns a new 32-bit software surface of width x height pixels holding the
// gradient between the four corners. The caller owns it and frees it with
// SDL_FreeSurface.
//
// The pixel layout, which every other file points to: the surface uses SDL's
// standard 32-bit layout (red 0x00FF0000, green 0x0000FF00, blue 0x000000FF,
// no alpha mask), so the colour 0xRRGGBBAA lands as the native pixel word
// 0xAARRGGBB on every byte order. In memory that is blue, green, red, fourth
// channel on little-endian machines and the reverse on big-endian ones. Every
// pixel is written; rows are addressed at the surface's own pitch.
//
// Returns NULL, having created nothing, when width or height is below 2, when
// width exceeds GradientMaximumWidth, or when the pixels would take more than
// INT_MAX bytes (the largest buffer SDL 1.2 can size). Returns NULL, having
// released all it made, when SDL cannot create the surface or the edge tables
// cannot be allocated. It never writes outside the surface it returns.
//
// Needs no SDL_Init: a software surface is plain memory.
SDL_Surface *CreateGradientSurface(int width, int height, CornerColors corners);

#endif
