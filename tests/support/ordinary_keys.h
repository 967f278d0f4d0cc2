// ordinary_keys.h: keys that ask nothing of the program, the one list of them
// for every test that presses keys the program must ignore: each as SDL 1.2
// names it (the unit tests push SDL's events) and as X names it (the window
// tests press it through XTest).

#ifndef ORDINARY_KEYS_H
#define ORDINARY_KEYS_H

#include <SDL.h>
#include <X11/keysym.h>

struct OrdinaryKey {
    const char *name{};
    SDLKey sdl{};
    unsigned long x{};
};

// A letter, Q (which ends many programs), a digit, space, Return, a function
// key, an arrow and a modifier on its own.
constexpr OrdinaryKey OrdinaryKeys[] = {
    {"A", SDLK_a, XK_a},
    {"Q", SDLK_q, XK_q},
    {"1", SDLK_1, XK_1},
    {"Space", SDLK_SPACE, XK_space},
    {"Return", SDLK_RETURN, XK_Return},
    {"F1", SDLK_F1, XK_F1},
    {"Left", SDLK_LEFT, XK_Left},
    {"Shift", SDLK_LSHIFT, XK_Shift_L},
};

#endif
