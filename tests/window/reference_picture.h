// reference_picture.h: what the program's window must show, pixel for pixel:
// the 512 x 512 scene in tests/reference/scene.png, made apart from the
// program (tests/reference/make_reference.py).

#ifndef REFERENCE_PICTURE_H
#define REFERENCE_PICTURE_H

#include "x_display.h"

// The reference picture, read once; empty (0 x 0) when it cannot be read.
const Picture &ReferencePicture();

// How many pixels of the picture differ from the reference; -1 when the
// picture has another size or the reference cannot be read.
long PixelsDifferingFromReference(const Picture &picture);

#endif
