// failure_causes.h: what a user can mend where SDL did not start or opened
// no window, added to the reason of a failed start. SDL's own words often
// hide it: with no display named, SDL 2 says it found its offscreen driver
// and SDL 3 "No available video device"; short of memory, SDL 2 says
// "Couldn't find matching render driver" or "Parameter 'surface' is
// invalid", SDL 3 nothing, the classic library "Couldn't open X11 display";
// short of files, SDL 2 finds only its offscreen driver and the others
// "Couldn't open X11 display", though a display is there.

#ifndef FAILURE_CAUSES_H
#define FAILURE_CAUSES_H

#include <cstddef>

// Appends to the reason in text (size bytes, a C string) each of these that
// holds, after "; ": the environment names no display and no driver (DISPLAY,
// WAYLAND_DISPLAY and SDL_VIDEODRIVER unset or empty); the address space
// (ulimit -v) leaves less than 128 MiB free; open files (ulimit -n) leave
// fewer than 8 free. Allocates nothing: it may run short of memory.
void AddCausesToMend(char *text, size_t size);

#endif
