// scene.h: the program's one picture, drawn (its size and colours:
// scene_constants.h).

#ifndef SCENE_H
#define SCENE_H

#include "scene_constants.h"

#include <SDL.h>

// The display surface the scene is drawn on. Set by the program once SDL has
// opened the window; it belongs to SDL.
extern SDL_Surface *Screen;

// Builds the gradient, copies it onto Screen at the origin and flips Screen to
// the window. Requires Screen to hold a display surface. When the gradient
// cannot be built the copy is skipped and the flip still happens.
void DrawScene();

// Presents Screen to the window again as it stands, computing nothing. For
// when the window system has lost the window's contents (covered, minimised):
// the classic SDL 1.2 repaints by itself, sdl12-compat asks for this through
// an SDL_VIDEOEXPOSE event.
void PresentSceneAgain();

#endif
