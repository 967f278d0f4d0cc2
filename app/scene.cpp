// scene.cpp: builds the gradient, and draws it into the window once.

#include "scene.h"

#include "gradient.h"

#include <cstdlib>

SDL_Surface *Screen = nullptr;

void *ReserveRoomForTheScene()
{
    constexpr size_t PixelBytes = 4;
    return std::malloc(size_t{SceneWidth} * SceneHeight * PixelBytes);
}

SDL_Surface *BuildScene()
{
    return CreateGradientSurface(SceneWidth, SceneHeight, SceneCorners);
}

bool DrawScene(SDL_Surface *scene)
{
    SDL_Rect source = {0, 0, SceneWidth, SceneHeight};
    SDL_Rect destination = {0, 0, SceneWidth, SceneHeight};
    // No per-surface alpha and no colour key: a plain copy of every pixel,
    // converted by SDL where Screen's format differs.
    return SDL_BlitSurface(scene, &source, Screen, &destination) == 0 && SDL_Flip(Screen) == 0;
}

void PresentSceneAgain()
{
    SDL_UpdateRect(Screen, 0, 0, 0, 0);
}
