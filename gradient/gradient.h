// gradient.h: four-corner colour gradients on SDL 1.2 surfaces.
//
// A gradient is interpolated first down the left and the right edge, then
// across each row from the left-edge colour to the right-edge colour. Every
// channel runs in double precision: a running value starts at the channel's
// first value and has its step added once per pixel; each pixel stores the
// running value truncated toward zero. Rows start from the already truncated
// 8-bit edge values. Nothing is rounded, clamped or corrected, so the last
// pixel of a rising ramp can land one below its end value.

#ifndef GRADIENT_H
#define GRADIENT_H

#include <SDL.h>

#include <array>
#include <cstdint>

// A colour laid out as 0xRRGGBBAA. The low byte is a fourth channel: it is
// interpolated and stored like the others, but shown by nothing.
using PackedColor = std::uint32_t;

// The corners in clockwise order from the top left: top-left, top-right,
// bottom-right, bottom-left. Brace-initialise it: CornerColors c = {a, b, c, d};
using CornerColors = std::array<PackedColor, 4>;

// The largest width whose row of 4-byte pixels fits SDL 1.2's 16-bit pitch.
constexpr int GradientMaximumWidth = 0xFFFF / 4;

// CreateGradientSurface(width, height, corners)
//
// Returns a new 32-bit software surface of width x height pixels holding the
// gradient between the four corners. The caller owns it and frees it with
// SDL_FreeSurface.
//
// The surface uses SDL's standard 32-bit layout (red 0x00FF0000, green
// 0x0000FF00, blue 0x000000FF, no alpha mask): the colour 0xRRGGBBAA lands as
// the native pixel word 0xAARRGGBB on every byte order. In memory that is
// blue, green, red, fourth channel on little-endian machines and the reverse
// on big-endian ones. Every pixel is written; rows are addressed at the
// surface's own pitch.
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
