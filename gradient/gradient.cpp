// gradient.cpp: builds four-corner gradient surfaces.

#include "gradient.h"

#include <climits>
#include <cstdlib>

// Every pixel and edge-table entry is four bytes in this memory order.
constexpr int BytesPerEntry = 4;

// Where each byte of an entry comes from in a PackedColor 0xRRGGBBAA:
// byte 0 blue, byte 1 green, byte 2 red, byte 3 the fourth channel.
constexpr int ChannelShift[BytesPerEntry] = {8, 16, 24, 0};

static void UnpackColor(PackedColor color, unsigned char entry[BytesPerEntry])
{
    for (int byte = 0; byte < BytesPerEntry; ++byte) {
        entry[byte] = static_cast<unsigned char>((color >> ChannelShift[byte]) & 0xFF);
    }
}

// Fills count entries from first to last. Each channel's running value gets
// its step added once per entry and is stored truncated toward zero; only the
// low 8 bits of the truncated value are kept.
static void FillRamp(unsigned char *out, int count, const unsigned char first[BytesPerEntry],
                     const unsigned char last[BytesPerEntry])
{
    double value[BytesPerEntry];
    double step[BytesPerEntry];
    for (int byte = 0; byte < BytesPerEntry; ++byte) {
        value[byte] = first[byte];
        step[byte] = (static_cast<double>(last[byte]) - static_cast<double>(first[byte])) /
                     static_cast<double>(count - 1);
    }
    for (int index = 0; index < count; ++index) {
        for (int byte = 0; byte < BytesPerEntry; ++byte) {
            out[byte] = static_cast<unsigned char>(static_cast<int>(value[byte]));
            value[byte] += step[byte];
        }
        out += BytesPerEntry;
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
    auto *row = static_cast<unsigned char *>(surface->pixels);
    for (int y = 0; y < height; ++y) {
        FillRamp(row, width, leftEdge + y * BytesPerEntry, rightEdge + y * BytesPerEntry);
        row += surface->pitch;
    }

    std::free(rightEdge);
    std::free(leftEdge);
    return surface;
}
