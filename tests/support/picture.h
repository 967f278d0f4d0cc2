// picture.h: what the tests compare pixels by, 8 bits a channel, whether the
// pixels were read from a surface, an X server, a compositor or a file.

#ifndef PICTURE_H
#define PICTURE_H

#include <algorithm>
#include <cstddef>
#include <vector>

struct Rgb {
    int red, green, blue;
};

inline bool operator==(const Rgb &a, const Rgb &b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

inline bool operator!=(const Rgb &a, const Rgb &b)
{
    return !(a == b);
}

// Row by row, top to bottom; width * height pixels.
struct Picture {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;
};

inline bool operator==(const Picture &a, const Picture &b)
{
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

inline Rgb PixelAt(const Picture &picture, int x, int y)
{
    return picture.pixels[static_cast<std::size_t>(y) * picture.width + x];
}

// Whether every pixel has the same colour (an empty picture has none).
inline bool IsOneColour(const Picture &picture)
{
    return !picture.pixels.empty() &&
           std::all_of(picture.pixels.begin(), picture.pixels.end(),
                       [&](const Rgb &pixel) { return pixel == picture.pixels.front(); });
}

#endif
