// scene.h: the program's one picture, drawn (its size and colours:
// scene_constants.h).

#ifndef SCENE_H
#define SCENE_H

#include "scene_constants.h"

#include <SDL.h>

// The display surface the scene is drawn on. Set by the program once SDL has
// opened the window; it belongs to SDL.
extern SDL_Surface *Screen;

// Sets aside as much memory as the scene's pixels take, for the caller to
// hold while SDL starts and free with free() just before BuildScene, so that
// SDL's start meets the shortage the picture would. NULL where there is not
// that much.
void *ReserveRoomForTheScene();

// Builds the scene's gradient, before any window opens, so that a picture
// that cannot be built is never shown as a blank window. Returns a new
// surface, which the caller owns and frees with SDL_FreeSurface before
// SDL_Quit (SDL 3 frees what a surface refers to as it stops), or NULL where
// there is not enough memory for it.
SDL_Surface *BuildScene();

// Copies the scene BuildScene built onto Screen at the origin and flips
// Screen to the window. Requires Screen to hold a display surface. False,
// with SDL's reason in SDL_GetError, where SDL could not copy the picture or
// show it.
bool DrawScene(SDL_Surface *scene);

// Presents Screen to the window again as it stands, computing nothing. For
// when the window system has lost the window's contents (covered, minimised):
// the classic SDL 1.2 repaints by itself, sdl12-compat asks for this through
// an SDL_VIDEOEXPOSE event.
void PresentSceneAgain();

#endif
