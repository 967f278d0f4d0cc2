// packed_color.h: the colours the gradient is built from, as plain numbers,
// for code that knows nothing of SDL.

#ifndef PACKED_COLOR_H
#define PACKED_COLOR_H

#include <array>
#include <cstdint>

// A colour laid out as 0xRRGGBBAA: red in bits 24-31, green in 16-23, blue in
// 8-15. The low byte is a fourth channel: it is interpolated and stored like
// the others, but shown by nothing.
using PackedColor = std::uint32_t;

constexpr std::uint8_t RedOf(PackedColor color)
{
    return static_cast<std::uint8_t>(color >> 24);
}
constexpr std::uint8_t GreenOf(PackedColor color)
{
    return static_cast<std::uint8_t>(color >> 16);
}
constexpr std::uint8_t BlueOf(PackedColor color)
{
    return static_cast<std::uint8_t>(color >> 8);
}

// The corners in clockwise order from the top left: top-left, top-right,
// bottom-right, bottom-left. Brace-initialise it: CornerColors c = {a, b, c, d};
using CornerColors = std::array<PackedColor, 4>;

#endif
