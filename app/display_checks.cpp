// display_checks.cpp: the display SDL found, as the program must know it.

#include "display_checks.h"

#include <algorithm>
#include <cstring>
#include <iterator>

// A window on one of these would be polled forever with nobody able to see
// or close it.
constexpr const char *InvisibleDrivers[] = {"offscreen", "dummy"};

// They draw the picture as text, with escape sequences on standard output,
// from SDL_Init on: the program must know where that output goes.
constexpr const char *TextDrivers[] = {"caca", "aalib"};

// The one back end of every SDL on an X server.
constexpr const char *X11Drivers[] = {"x11"};

// sdl12-compat numbers its releases from 1.2.50 on.
constexpr int FirstCompatPatchLevel = 50;

template <size_t Count> static bool DriverIsOneOf(const char *const (&drivers)[Count])
{
    char driver[32] = "";
    if (SDL_VideoDriverName(driver, sizeof driver) == nullptr) {
        return false;
    }
    return std::any_of(std::begin(drivers), std::end(drivers),
                       [&driver](const char *named) { return std::strcmp(driver, named) == 0; });
}

bool LinkedToCompat()
{
    const SDL_version *linked = SDL_Linked_Version();
    return linked != nullptr && linked->patch >= FirstCompatPatchLevel;
}

bool DriverDrawsText()
{
    return DriverIsOneOf(TextDrivers);
}

bool DriverShowsNothing()
{
    return DriverIsOneOf(InvisibleDrivers);
}

bool DriverIsX11()
{
    return DriverIsOneOf(X11Drivers);
}

// sdl12-compat before 1.2.78 leaves the format of a display with 10 bits a
// channel empty, having no SDL 1.2 form of it.
bool HasEightBitChannels(const SDL_PixelFormat *format)
{
    if (format == nullptr || format->BitsPerPixel == 0) {
        return false;
    }
    for (Uint32 mask : {format->Rmask, format->Gmask, format->Bmask}) {
        int bits = 0;
        for (; mask != 0; mask &= mask - 1) {
            ++bits;
        }
        if (bits > 8) {
            return false;
        }
    }
    return true;
}

// Classic SDL 1.2 cannot compute the shifts of a display with more than 8
// bits a channel (an X screen of depth 30): every colour maps to 0 there, and
// the window would stay black. Asked before any window opens, so that none is
// shown only to be closed. sdl12-compat describes such a display wrongly too,
// but converts the picture to it by itself.
bool ClassicCannotShowColours(const SDL_PixelFormat *format)
{
    return !LinkedToCompat() && format != nullptr && format->BitsPerPixel != 0 &&
           !HasEightBitChannels(format) && !DisplayShowsColours(format);
}

bool DisplayShowsColours(const SDL_PixelFormat *format)
{
    const Uint32 black = SDL_MapRGB(format, 0, 0, 0);
    return SDL_MapRGB(format, 255, 0, 0) != black && SDL_MapRGB(format, 0, 255, 0) != black &&
           SDL_MapRGB(format, 0, 0, 255) != black;
}
