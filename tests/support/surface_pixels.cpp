// surface_pixels.cpp: pixel words of 32-bit surfaces.

#include "surface_pixels.h"

#include <cstring>

// Reads 32-bit surfaces one pixel word at a time; the picture and the digest are both built on
// that one read, row by row, so padding after a row enters neither.
Uint32 PixelWord(const SDL_Surface *surface, int x, int y)
{
    Uint32 word;
    // Rows are pitch bytes apart, which can be more than width * 4: with pitch 16, pixel (2, 1)
    // starts at byte 24.
    std::memcpy(&word,
                static_cast<const Uint8 *>(surface->pixels) +
                    static_cast<size_t>(y) * surface->pitch + static_cast<size_t>(x) * 4,
                sizeof word);
    return word;
}

Rgb ColorOfWord(Uint32 word)
{
    return {static_cast<int>((word >> 16) & 0xFF), static_cast<int>((word >> 8) & 0xFF),
            static_cast<int>(word & 0xFF)};
}

Picture PictureOfSurface(const SDL_Surface *surface)
{
    Picture picture;
    picture.width = surface->w;
    picture.height = surface->h;
    for (int y = 0; y < surface->h; ++y) {
        for (int x = 0; x < surface->w; ++x) {
            Uint8 red, green, blue;
            SDL_GetRGB(PixelWord(surface, x, y), surface->format, &red, &green, &blue);
            picture.pixels.push_back({red, green, blue});
        }
    }
    return picture;
}

std::uint64_t PixelWordDigest(const SDL_Surface *surface)
{
    std::uint64_t digest = 0xCBF29CE484222325u;
    for (int y = 0; y < surface->h; ++y) {
        for (int x = 0; x < surface->w; ++x) {
            const Uint32 word = PixelWord(surface, x, y);
            // Shifts, not memory order, pick the bytes: the word 0x11223344 goes in as 0x44, 0x33,
            // 0x22, 0x11.
            for (int shift = 0; shift < 32; shift += 8) {
                digest ^= (word >> shift) & 0xFF;
                digest *= 0x100000001B3u;
            }
        }
    }
    return digest;
}
