// wrapped_calls.cpp: the wrapped calls behind wrapped_calls.h.

#include "wrapped_calls.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

// Tests set switches in this one shared object, run the program's code, then read its counters.
// The wrappers consult it on the way to the matching __real_ functions, and a switch that applies
// makes a wrapper return a failure without reaching the real one. Surface counts also rely on
// LiveSurfaces, so ResetWrappedCalls renews both together.
WrappedCalls Wrapped;

// Surfaces handed out through the wrapper, so frees of other surfaces (the
// display surface, say) are not counted.
static std::set<SDL_Surface *> &LiveSurfaces()
{
    static std::set<SDL_Surface *> live;
    return live;
}

void ResetWrappedCalls()
{
    Wrapped = WrappedCalls();
    // A surface made before the reset and freed after it is not counted, so surfacesFreed cannot
    // exceed surfacesCreated.
    LiveSurfaces().clear();
}

extern "C" {
// The linker's --wrap binds these __real_ names to the original functions; C linkage keeps the
// names unmangled so that they match.
void *__real_malloc(size_t size);
SDL_Surface *__real_SDL_CreateRGBSurface(Uint32 flags, int width, int height, int depth, Uint32 red,
                                         Uint32 green, Uint32 blue, Uint32 alpha);
void __real_SDL_FreeSurface(SDL_Surface *surface);
int __real_SDL_Flip(SDL_Surface *screen);
int __real_SDL_UpperBlit(SDL_Surface *source, SDL_Rect *sourceRect, SDL_Surface *destination,
                         SDL_Rect *destinationRect);
void __real_SDL_UpdateRect(SDL_Surface *screen, Sint32 x, Sint32 y, Uint32 w, Uint32 h);
int __real_SDL_PollEvent(SDL_Event *event);
int __real_SDL_PeepEvents(SDL_Event *events, int count, SDL_eventaction action, Uint32 mask);

// Whether one more call may take events; the first one beyond
// MostEventCalls fails the test, and it and every later one take nothing.
static bool EventCallAllowed(const char *call)
{
    // Refused calls are counted too, so the equality below holds just once and a spinning loop
    // reports one failure.
    if (++Wrapped.eventCalls <= MostEventCalls) {
        return true;
    }
    if (Wrapped.eventCalls == MostEventCalls + 1) {
        ADD_FAILURE() << "expected the loop that takes SDL's events to end, and it made "
                      << MostEventCalls << " calls to SDL_PollEvent and SDL_PeepEvents, the last "
                      << call << ", where SDL's queue holds 128 events at most: the test ended it";
    }
    return false;
}

int __wrap_SDL_PollEvent(SDL_Event *event)
{
    // Zero is SDL's answer for an empty queue, so a draining loop stops.
    return EventCallAllowed("SDL_PollEvent") ? __real_SDL_PollEvent(event) : 0;
}

int __wrap_SDL_PeepEvents(SDL_Event *events, int count, SDL_eventaction action, Uint32 mask)
{
    return EventCallAllowed("SDL_PeepEvents") ? __real_SDL_PeepEvents(events, count, action, mask)
                                              : 0;
}

void *__wrap_malloc(size_t size)
{
    // With failAllocation at 3, two calls pass and the third reaches 0 and fails; it then stays 0,
    // so later calls succeed.
    if (Wrapped.failAllocation != 0 && --Wrapped.failAllocation == 0) {
        return nullptr;
    }
    return __real_malloc(size);
}

SDL_Surface *__wrap_SDL_CreateRGBSurface(Uint32 flags, int width, int height, int depth, Uint32 red,
                                         Uint32 green, Uint32 blue, Uint32 alpha)
{
    ++Wrapped.surfaceRequests;
    if (Wrapped.failSurfaceCreation) {
        return nullptr;
    }
    SDL_Surface *surface =
        __real_SDL_CreateRGBSurface(flags, width, height, depth, red, green, blue, alpha);
    if (surface != nullptr) {
        ++Wrapped.surfacesCreated;
        LiveSurfaces().insert(surface);
    }
    return surface;
}

void __wrap_SDL_FreeSurface(SDL_Surface *surface)
{
    // erase gives 0 for null, for a foreign surface and for one already erased; the real free is
    // called regardless.
    if (LiveSurfaces().erase(surface) != 0) {
        ++Wrapped.surfacesFreed;
    }
    __real_SDL_FreeSurface(surface);
}

int __wrap_SDL_Flip(SDL_Surface *screen)
{
    ++Wrapped.flips;
    if (Wrapped.failFlip) {
        // Sets the error text as a real failure would, for callers that read SDL_GetError.
        SDL_SetError("the test made SDL_Flip fail");
        return -1;
    }
    return __real_SDL_Flip(screen);
}

int __wrap_SDL_UpperBlit(SDL_Surface *source, SDL_Rect *sourceRect, SDL_Surface *destination,
                         SDL_Rect *destinationRect)
{
    // SDL_BlitSurface is a macro for SDL_UpperBlit, so ordinary blits arrive here.
    if (Wrapped.failBlit) {
        SDL_SetError("the test made SDL_UpperBlit fail");
        return -1;
    }
    return __real_SDL_UpperBlit(source, sourceRect, destination, destinationRect);
}

void __wrap_SDL_UpdateRect(SDL_Surface *screen, Sint32 x, Sint32 y, Uint32 w, Uint32 h)
{
    // SDL_UpdateRect returns nothing, so there is no failure to inject.
    ++Wrapped.updates;
    __real_SDL_UpdateRect(screen, x, y, w, h);
}
}
