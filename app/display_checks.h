// display_checks.h: what the program asks of the display SDL found, before
// and after it opens the window, to refuse one that nobody would see or whose
// colours would be wrong. Each asks the SDL started (SDL_Init) and ends
// nothing.

#ifndef DISPLAY_CHECKS_H
#define DISPLAY_CHECKS_H

#include <SDL.h>

// Whether SDL 1.2 is sdl12-compat, over SDL 2 or SDL 3, rather than the
// classic library. Asks nothing of SDL's video.
bool LinkedToCompat();

// Whether SDL draws as text on standard output: the classic library's
// fallbacks where there is no display (libcaca, aalib).
bool DriverDrawsText();

// Whether SDL's back end accepts a window but shows it nowhere: SDL 2's
// fallback where there is no display at all, and either SDL's dummy driver.
bool DriverShowsNothing();

// Whether SDL draws on an X server (X11 itself, or Xwayland).
bool DriverIsX11();

// Whether the format is known to have at most 8 bits a channel: false for an
// empty or missing one.
bool HasEightBitChannels(const SDL_PixelFormat *format);

// Whether the classic library faces a display whose colours it cannot
// compute (more than 8 bits a channel): known before any window opens.
bool ClassicCannotShowColours(const SDL_PixelFormat *format);

// Whether red, green and blue each map to something other than black in the
// format of a display surface.
bool DisplayShowsColours(const SDL_PixelFormat *format);

#endif
