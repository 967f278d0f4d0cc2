// scene.cpp: draws the gradient into the window once.

#include "scene.h"

#include "gradient.h"

SDL_Surface *Screen = nullptr;

void DrawScene()
{
    SDL_Surface *gradient = CreateGradientSurface(SceneWidth, SceneHeight, SceneCorners);
    if (gradient != nullptr) {
        SDL_Rect source = {0, 0, SceneWidth, SceneHeight};
        SDL_Rect destination = {0, 0, SceneWidth, SceneHeight};
        // No per-surface alpha and no colour key: a plain copy of every pixel,
        // converted by SDL where Screen's format differs.
        SDL_BlitSurface(gradient, &source, Screen, &destination);
    }
    SDL_Flip(Screen);
    SDL_FreeSurface(gradient);
}

void PresentSceneAgain()
{
    SDL_UpdateRect(Screen, 0, 0, 0, 0);
}
