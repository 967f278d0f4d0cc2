// minimal-window: the least an SDL 1.2 program can do to show a frame in the
// same window as gradient-window. The start-up benchmark runs it beside the
// real program to tell what the picture itself costs.
//
// It fills the window with the colour the picture has at its top-left corner,
// presents it once and polls with the program's own quit test (events.h).

#include "events.h"
#include "scene.h"

#include <SDL.h>

int main(int, char **)
{
    SDL_Init(SDL_INIT_VIDEO);
    // Screen is the program's: its quit test presents it again on an expose.
    Screen = SDL_SetVideoMode(SceneWidth, SceneHeight, 32, SDL_SWSURFACE);
    if (Screen == nullptr) {
        return 1;
    }
    const PackedColor corner = SceneCorners[0];
    SDL_FillRect(Screen, nullptr,
                 SDL_MapRGB(Screen->format, RedOf(corner), GreenOf(corner), BlueOf(corner)));
    SDL_Flip(Screen);

    while (!QuitRequested()) {
    }
    SDL_Quit();
    return 0;
}
