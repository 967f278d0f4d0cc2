// events.cpp: decides which events end the program, and repaints on the way.

#include "events.h"
#include "quit_keys.h"
#include "scene.h"
#include "signals.h"

SDL_Event CurrentEvent;

bool QuitRequested()
{
    bool quit = false;
    if (SDL_PollEvent(&CurrentEvent) == 1) {
        switch (CurrentEvent.type) {
        case SDL_KEYDOWN:
            quit = IsQuitKey(CurrentEvent.key.keysym.sym);
            break;
        case SDL_QUIT:
            quit = true;
            break;
        case SDL_VIDEOEXPOSE:
            // Not a quit request, but the window needs its picture back.
            PresentSceneAgain();
            break;
        default:
            break;
        }
    }
    return quit || QuitSignalArrived();
}
