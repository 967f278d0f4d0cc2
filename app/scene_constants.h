// scene_constants.h: the program's one picture as numbers: the window's size
// and the colours of its corners, for code that draws it without SDL too.

#ifndef SCENE_CONSTANTS_H
#define SCENE_CONSTANTS_H

#include "packed_color.h"

// The picture fills the whole window.
constexpr int SceneWidth = 512;
constexpr int SceneHeight = 512;

// Red top left, green top right, blue bottom right, white bottom left.
inline constexpr CornerColors SceneCorners = {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFFFFFF};

#endif
