// gradient_internals.h: what the builder's tests and benchmark reach inside
// CreateGradientSurface. Not for the program.

#ifndef GRADIENT_INTERNALS_H
#define GRADIENT_INTERNALS_H

#include "gradient.h"
#include "row_fill.h"

// CreateGradientSurface with the given row fill, under the same contract.
SDL_Surface *CreateGradientSurfaceWith(int width, int height, CornerColors corners,
                                       NamedRowFill fill);

#endif
