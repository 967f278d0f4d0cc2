// caca_drivers.h: whether the libcaca that the classic SDL 1.2 draws text
// with has the driver the user chose (CACA_DRIVER). libcaca is built with a
// choice of drivers (Debian unstable's has no slang driver); asked for one it
// lacks, it opens no display, and the classic library then crashes as it
// stops its text driver (it frees the display that never opened).

#ifndef CACA_DRIVERS_H
#define CACA_DRIVERS_H

// True when CACA_DRIVER names a driver and the libcaca already loaded into
// the process (by the classic library) lists no driver of that name, matched
// as libcaca matches it, whatever the case. False where CACA_DRIVER is unset
// or empty, or no libcaca is loaded (sdl12-compat loads none). Loads nothing.
bool ChosenCacaDriverIsMissing();

#endif
