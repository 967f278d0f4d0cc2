// wrapped_calls.h: the unit tests' hold on the calls the program's code makes
// to SDL and to malloc: faults injected, and calls counted.
//
// The test executable is linked with --wrap for the calls below, so calls made
// by the program's own code land here first. By default every call passes
// straight through to the real function.

#ifndef WRAPPED_CALLS_H
#define WRAPPED_CALLS_H

#include <SDL.h>

struct WrappedCalls {
    bool failSurfaceCreation = false; // SDL_CreateRGBSurface returns NULL
    bool failBlit = false;            // SDL_UpperBlit fails, copying nothing
    bool failFlip = false;            // SDL_Flip fails, showing nothing
    int failAllocation = 0;           // the Nth malloc from now returns NULL (0: none)
    int flips = 0;                    // SDL_Flip calls seen
    int updates = 0;                  // SDL_UpdateRect calls seen
    int surfaceRequests = 0;          // SDL_CreateRGBSurface calls seen, failed or not
    int surfacesCreated = 0;          // surfaces SDL_CreateRGBSurface handed out
    int surfacesFreed = 0;            // of those, how many reached SDL_FreeSurface
    long eventCalls = 0;              // SDL_PollEvent and SDL_PeepEvents calls seen
};

// How many calls that take events from SDL's queue a test may make, far
// beyond what any test queues (SDL 1.2's queue holds 128 events at most):
// where a loop makes more it does not end, and the wrappers end it, failing
// the test at once with what it waited for, rather than spin until ctest's
// time limit.
constexpr long MostEventCalls = 100000;

// Resets every counter and switch.
void ResetWrappedCalls();

extern WrappedCalls Wrapped;

#endif
