// events.cpp: decides which events end the program, and repaints on the way.

#include "events.h"
#include "quit_keys.h"
#include "scene.h"
#include "signals.h"
#include "terminal.h"

#include <signal.h>

SDL_Event CurrentEvent;

// Whether the event in CurrentEvent asks the program to end. The terminal's
// interrupt key, which SDL's text driver hands on as a key, does what the
// terminal would have done with it: SIGINT, a quit request here too, which
// QuitRequested then sees (unless the program was started with SIGINT
// ignored, as a terminal's Ctrl+C would find it).
static bool AsksToEnd()
{
    switch (CurrentEvent.type) {
    case SDL_KEYDOWN:
        if (IsTerminalsInterruptKey(CurrentEvent.key.keysym.sym)) {
            raise(SIGINT);
            return QuitSignalArrived();
        }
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
