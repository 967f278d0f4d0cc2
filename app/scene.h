// scene.h: the program's one picture.

#ifndef SCENE_H
#define SCENE_H

#include "gradient.h"

#include <SDL.h>

// The picture fills the whole window.
constexpr int SceneWidth = 512;
constexpr int SceneHeight = 512;

// Red top left, green top right, blue bottom right, white bottom left.
inline constexpr CornerColors SceneCorners = {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFFFFFF};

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
