// events.cpp: decides which events end the program, and repaints on the way.

#include "events.h"
#include "quit_keys.h"
#include "scene.h"
#include "signals.h"

SDL_Event CurrentEvent;

// Whether the event in CurrentEvent asks the program to end.
static bool AsksToEnd()
{
    switch (CurrentEvent.type) {
    case SDL_KEYDOWN:
        return IsQuitKey(CurrentEvent.key.keysym.sym);
    case SDL_QUIT:
        return true;
    default:
        return false;
    }
}

bool QuitRequested()
{
    bool quit = false;
    bool exposed = false;
    // SDL_PeepEvents takes what is queued without reading the window system
    // again, so that the loop ends however fast events come.
    bool taken = SDL_PollEvent(&CurrentEvent) == 1;
    while (taken) {
        quit = AsksToEnd();
        // Not a quit request, but the window needs its picture back.
        exposed = exposed || CurrentEvent.type == SDL_VIDEOEXPOSE;
        taken = !quit && SDL_PeepEvents(&CurrentEvent, 1, SDL_GETEVENT, SDL_ALLEVENTS) == 1;
    }
    if (exposed && !quit) {
        PresentSceneAgain();
    }
    return quit || QuitSignalArrived();
}
