// x_server.h: what the program itself asks of an X server, beside SDL,
// through Xlib: that the server stays up through SDL's start, that a race of
// the window system ends nothing, and that the window takes no drops. Where
// SDL draws elsewhere (Wayland, a terminal) each does nothing.

#ifndef X_SERVER_H
#define X_SERVER_H

#include <SDL.h>

// On the classic library, where DISPLAY names an X display: opens a
// connection of the program's own and holds it until LetXServerGo.
//
// The classic library opens the display, closes it and opens it again as it
// starts (its driver first asks whether a display answers at all). A server
// that has no other client resets as the first connection closes, and drops
// what connects while it does: the second open then fails ("Couldn't open X11
// display") one start in three on a busy machine, where the program is the
// server's only client (a kiosk started as "xinit gradient-window", a bare
// Xvfb). Held open, the program's own connection keeps the server from
// resetting; that is surer than starting SDL again after a failure, which
// would meet the same reset again. sdl12-compat opens the display once.
void HoldXServerThroughStart();
// Closes the connection of HoldXServerThroughStart, once SDL holds its own.
void LetXServerGo();

// Where SDL shows windows on X11 (to be called once SDL has started): errors
// that a window system's race can cause end the program no longer. Another
// client's window may be gone before SDL's request about it arrives (a drag's
// source that quit, a window manager's frame): Xlib's default handler, which
// every SDL's own handler ends in, ends the process on such an error. Other
// errors still reach SDL's handler.
void OutlastWindowSystemRaces();

// Once the window is up on X11: makes SDL's window what the classic
// library's is: one that takes no drops (SDL 2 and 3 advertise XdndAware
// until the program turns their drop events off, which SDL 1.2's interface
// cannot), and whose instance name (WM_CLASS) is its class, also on SDL 3
// started through a dynamic loader. Done once the window is mapped, as SDL
// gives no earlier moment: a window manager that matches instance names as it
// maps a window sees SDL 3's (docs/where-it-runs.md).
void MakeWindowAsTheClassicLibrarys();

// Whether the key is held down on the X server's keyboard, where SDL shows
// its window on X11; false elsewhere and for a key X has no key for.
bool KeyIsHeldDown(SDLKey key);

#endif
