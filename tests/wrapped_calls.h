// sdl_faults.h: fault injection for the unit tests.
//
// The test executable is linked with --wrap for the calls below, so calls made
// by the program's own code land here first. By default every call passes
// straight through to the real function.

#ifndef SDL_FAULTS_H
#define SDL_FAULTS_H

#include <SDL.h>

struct SdlFaults {
    bool failSurfaceCreation = false; // SDL_CreateRGBSurface returns NULL
    int failAllocation = 0;           // the Nth malloc from now returns NULL (0: none)
    int flips = 0;                    // SDL_Flip calls seen
    int updates = 0;                  // SDL_UpdateRect calls seen
    int surfaceRequests = 0;          // SDL_CreateRGBSurface calls seen, failed or not
    int surfacesCreated = 0;          // surfaces SDL_CreateRGBSurface handed out
    int surfacesFreed = 0;            // of those, how many reached SDL_FreeSurface
};

// Resets every counter and switch.
void ResetSdlFaults();

extern SdlFaults Faults;

#endif
