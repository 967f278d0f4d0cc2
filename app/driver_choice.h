// driver_choice.h: which video driver SDL will choose, as far as the
// environment tells before SDL starts: the drivers the user named, and the
// X display the environment names. Reads the environment alone.

#ifndef DRIVER_CHOICE_H
#define DRIVER_CHOICE_H

// False where SDL cannot draw on an X server: the user named video drivers
// (SDL_VIDEODRIVER) and none of them is X11's, or named none and DISPLAY is
// unset or empty. True otherwise, also where SDL 3 may yet prefer a Wayland
// display it finds: that depends on what the compositor offers, which only a
// connection to it tells.
bool SdlMayDrawOnX11();

#endif
