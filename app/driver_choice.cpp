// driver_choice.cpp: SDL's choice of video driver, told from the environment.

#include "driver_choice.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>

// Every SDL reads it (sdl2-compat hands it to SDL 3). SDL 2 and 3 take a
// list separated by commas, tried in order, and match names in any case.
constexpr const char *VideoDriverSetting = "SDL_VIDEODRIVER";
constexpr char DriverSeparator = ',';
constexpr const char *X11Driver = "x11";
// Every SDL's X11 driver opens the display this names, and fails without it.
constexpr const char *X11DisplaySetting = "DISPLAY";

static bool ListNamesX11(const char *drivers)
{
    const size_t x11Length = std::strlen(X11Driver);
    for (const char *name = drivers; name != nullptr;) {
        const char *end = std::strchr(name, DriverSeparator);
        const size_t length = end != nullptr ? static_cast<size_t>(end - name) : std::strlen(name);
        if (length == x11Length && strncasecmp(name, X11Driver, length) == 0) {
            return true;
        }
        name = end != nullptr ? end + 1 : nullptr;
    }
    return false;
}

bool SdlMayDrawOnX11()
{
    const char *drivers = std::getenv(VideoDriverSetting);
    if (drivers != nullptr && drivers[0] != '\0') {
        return ListNamesX11(drivers);
    }
    const char *display = std::getenv(X11DisplaySetting);
    return display != nullptr && display[0] != '\0';
}
