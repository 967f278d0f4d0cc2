// surface_pixels.h: reading the pixels of 32-bit SDL surfaces, for the tests
// and tools that check or save what the gradient builder made.

#ifndef SURFACE_PIXELS_H
#define SURFACE_PIXELS_H

#include "picture.h"

#include <SDL.h>

#include <cstdint>
#include <memory>

struct SurfaceDeleter {
    void operator()(SDL_Surface *surface) const
    {
        SDL_FreeSurface(surface);
    }
};
// A surface freed with SDL_FreeSurface when the handle goes, also when an
// assertion ends a test early.
using SurfaceHandle = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// The pixel at (x, y) as SDL reads it, a native 32-bit word (the layout
// gradient.h states). The surface must be 32-bit.
Uint32 PixelWord(const SDL_Surface *surface, int x, int y);

// The red, green and blue of a pixel word of the gradient's layout.
Rgb ColorOfWord(Uint32 word);

// Every pixel's red, green and blue, read through the surface's own format.
Picture PictureOfSurface(const SDL_Surface *surface);

// 64-bit FNV-1a over every pixel word, row by row, each word's four bytes least
// significant first: the same digest on every byte order.
std::uint64_t PixelWordDigest(const SDL_Surface *surface);

#endif
