// minimal-window: the least an SDL 1.2 program can do to show a frame in the
// same window as gradient-window. The start-up benchmark runs it beside the
// real program to tell what the picture itself costs.
//
// It fills the window with the colour the picture has at its top-left corner,
// presents it once and polls until Escape or a close, as the program does.

#include "scene.h"

#include <SDL.h>

int main(int, char **)
{
    SDL_Init(SDL_INIT_VIDEO);
    SDL_Surface *screen = SDL_SetVideoMode(SceneWidth, SceneHeight, 32, SDL_SWSURFACE);
    if (screen == nullptr) {
        return 1;
    }
    const PackedColor corner = SceneCorners[0];
    SDL_FillRect(screen, nullptr,
                 SDL_MapRGB(screen->format, RedOf(corner), GreenOf(corner), BlueOf(corner)));
    SDL_Flip(screen);

    SDL_Event event;
    bool quit = false;
    while (!quit) {
        if (SDL_PollEvent(&event) == 1) {
            quit = event.type == SDL_QUIT ||
                   (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE);
        }
    }
    SDL_Quit();
    return 0;
}
