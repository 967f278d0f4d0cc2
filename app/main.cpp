// gradient-window: shows a four-corner colour gradient in a 512 x 512 window
// until Escape is pressed or the window is closed.
//
// The picture is computed once at start-up and shown once. The loop then polls
// without pausing, so the program stays responsive to the very next event.
// Exit status: 0 after a quit request, 1 when the window cannot be opened.

#include "events.h"
#include "scene.h"

#include <cstdio>

constexpr int DisplayDepth = 32;
constexpr Uint32 DisplayFlags = SDL_SWSURFACE;
constexpr const char *DisplayFailure = "Failed to initialize SDL video";

int main(int, char **)
{
    // Initialisation: a failure here is reported by the null display surface.
    SDL_Init(SDL_INIT_VIDEO);
    Screen = SDL_SetVideoMode(SceneWidth, SceneHeight, DisplayDepth, DisplayFlags);
    if (Screen == nullptr) {
        std::puts(DisplayFailure);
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
