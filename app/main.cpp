// gradient-window: shows a four-corner colour gradient in a 512 x 512 window
// until Escape is pressed or the window is closed.
//
// The picture is computed once at start-up and shown once. The loop then polls
// without pausing, so the program stays responsive to the very next event.
// Exit status: 0 after a quit request, 1 when the window cannot be opened.

#include "events.h"
#include "scene.h"

#include <cstdio>
#include <cstring>

constexpr int DisplayDepth = 32;
constexpr Uint32 DisplayFlags = SDL_SWSURFACE;
constexpr const char *DisplayFailure = "Failed to initialize SDL video";

// Back ends that accept a video mode but show it nowhere: SDL 2's fallback
// when there is no display at all, and either SDL's dummy driver. A window on
// one of them would be polled forever with nobody able to see or close it.
constexpr const char *InvisibleDrivers[] = {"offscreen", "dummy"};

static bool DisplayIsVisible()
{
    char driver[32] = "";
    if (SDL_VideoDriverName(driver, sizeof driver) == nullptr) {
        return false;
    }
    for (const char *invisible : InvisibleDrivers) {
        if (std::strcmp(driver, invisible) == 0) {
            return false;
        }
    }
    return true;
}

int main(int, char **)
{
    // Initialisation: a failure here is reported by the null display surface.
    SDL_Init(SDL_INIT_VIDEO);
    Screen = SDL_SetVideoMode(SceneWidth, SceneHeight, DisplayDepth, DisplayFlags);
    if (Screen == nullptr) {
        std::puts(DisplayFailure);
        return 1;
    }
    if (!DisplayIsVisible()) {
        std::puts(DisplayFailure);
        SDL_Quit();
        return 1;
    }
    DrawScene();

    // Loop: one immediate poll per iteration, into CurrentEvent.
    while (!QuitRequested()) {
    }

    // De-initialisation.
    SDL_FreeSurface(Screen);
    SDL_Quit();
    return 0;
}
