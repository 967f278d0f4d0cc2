// gradient.cpp: builds four-corner gradient surfaces.

#include "gradient_internals.h"

#include <climits>
#include <cstdlib>

// Where each byte of an entry comes from in a PackedColor: the pixel layout
// (gradient.h) is a native word, so the byte that holds a channel depends on
// the machine's byte order.
#if SDL_BYTEORDER == SDL_BIG_ENDIAN
constexpr int ChannelShift[BytesPerEntry] = {0, 24, 16, 8}; // fourth, red, green, blue
#else
constexpr int ChannelShift[BytesPerEntry] = {8, 16, 24, 0}; // blue, green, red, fourth
#endif

static void UnpackColor(PackedColor color, unsigned char entry[BytesPerEntry])
{
    for (int byte = 0; byte < BytesPerEntry; ++byte) {
        entry[byte] = static_cast<unsigned char>((color >> ChannelShift[byte]) & 0xFF);
    }
}

static void FillEdge(unsigned char *edge, int height, PackedColor top, PackedColor bottom)
{
    unsigned char first[BytesPerEntry];
    unsigned char last[BytesPerEntry];
    UnpackColor(top, first);
    UnpackColor(bottom, last);
    FillRamp(edge, height, first, last);
}

static bool SizeIsSupported(int width, int height)
{
    if (width < 2 || height < 2 || width > GradientMaximumWidth) {
        return false;
    }
    // SDL 1.2 sizes the pixel buffer as an int: keep it from overflowing.
    const long long pixelBytes = static_cast<long long>(width) * BytesPerEntry * height;
    return pixelBytes <= INT_MAX;
}

static bool SurfaceFits(const SDL_Surface *surface, int width, int height)
{
    return surface->pixels != nullptr && surface->w == width && surface->h == height &&
           surface->format->BytesPerPixel == BytesPerEntry &&
           surface->pitch >= width * BytesPerEntry;
}

SDL_Surface *CreateGradientSurface(int width, int height, CornerColors corners)
{
    return CreateGradientSurfaceWith(width, height, corners, FastestRowFill());
}

SDL_Surface *CreateGradientSurfaceWith(int width, int height, CornerColors corners,
                                       NamedRowFill fill)
{
    if (!SizeIsSupported(width, height)) {
        return nullptr;
    }
    SDL_Surface *surface = SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, 32, 0, 0, 0, 0);
    if (surface == nullptr) {
        return nullptr;
    }
    if (!SurfaceFits(surface, width, height)) {
        SDL_FreeSurface(surface);
        return nullptr;
    }

    const size_t edgeBytes = static_cast<size_t>(height) * BytesPerEntry;
    auto *leftEdge = static_cast<unsigned char *>(std::malloc(edgeBytes));
    auto *rightEdge = static_cast<unsigned char *>(std::malloc(edgeBytes));
    if (leftEdge == nullptr || rightEdge == nullptr) {
        std::free(rightEdge);
        std::free(leftEdge);
        SDL_FreeSurface(surface);
        return nullptr;
    }

    FillEdge(leftEdge, height, corners[0], corners[3]);
    FillEdge(rightEdge, height, corners[1], corners[2]);
    fill.fill(static_cast<unsigned char *>(surface->pixels), surface->pitch, width, height,
              leftEdge, rightEdge);

    std::free(rightEdge);
    std::free(leftEdge);
    return surface;
}
