// sdl_faults.cpp: the wrapped calls behind sdl_faults.h.

#include "sdl_faults.h"

#include <cstdlib>
#include <set>

SdlFaults Faults;

// Surfaces handed out through the wrapper, so frees of other surfaces (the
// display surface, say) are not counted.
static std::set<SDL_Surface *> &LiveSurfaces()
{
    static std::set<SDL_Surface *> live;
    return live;
}

void ResetSdlFaults()
{
    Faults = SdlFaults();
    LiveSurfaces().clear();
}

extern "C" {
void *__real_malloc(size_t size);
SDL_Surface *__real_SDL_CreateRGBSurface(Uint32 flags, int width, int height, int depth, Uint32 red,
                                         Uint32 green, Uint32 blue, Uint32 alpha);
void __real_SDL_FreeSurface(SDL_Surface *surface);
int __real_SDL_Flip(SDL_Surface *screen);
void __real_SDL_UpdateRect(SDL_Surface *screen, Sint32 x, Sint32 y, Uint32 w, Uint32 h);

void *__wrap_malloc(size_t size)
{
    if (Faults.failAllocation != 0 && --Faults.failAllocation == 0) {
        return nullptr;
    }
    return __real_malloc(size);
}

SDL_Surface *__wrap_SDL_CreateRGBSurface(Uint32 flags, int width, int height, int depth, Uint32 red,
                                         Uint32 green, Uint32 blue, Uint32 alpha)
{
    ++Faults.surfaceRequests;
    if (Faults.failSurfaceCreation) {
        return nullptr;
    }
    SDL_Surface *surface =
        __real_SDL_CreateRGBSurface(flags, width, height, depth, red, green, blue, alpha);
    if (surface != nullptr) {
        ++Faults.surfacesCreated;
        LiveSurfaces().insert(surface);
    }
    return surface;
}

void __wrap_SDL_FreeSurface(SDL_Surface *surface)
{
    if (LiveSurfaces().erase(surface) != 0) {
        ++Faults.surfacesFreed;
    }
    __real_SDL_FreeSurface(surface);
}

int __wrap_SDL_Flip(SDL_Surface *screen)
{
    ++Faults.flips;
    return __real_SDL_Flip(screen);
}

void __wrap_SDL_UpdateRect(SDL_Surface *screen, Sint32 x, Sint32 y, Uint32 w, Uint32 h)
{
    ++Faults.updates;
    __real_SDL_UpdateRect(screen, x, y, w, h);
}
}
