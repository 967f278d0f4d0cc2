// quit_keys.h: the keys that end the program, written once, beside the
// scene's size and colours (scene_constants.h). The event loop asks
// IsQuitKey; the manual page, the software-centre entry and the texts' check
// take the labels through the scene-facts reader (tools/scene_facts.cpp).
//
// SDL 1.2's key symbols are a plain enumeration (SDL_keysym.h, in the
// classic library and sdl12-compat alike), so this header needs no SDL
// library and builds for any machine.

#ifndef QUIT_KEYS_H
#define QUIT_KEYS_H

#include <SDL_keysym.h>

#include <algorithm>
#include <iterator>

struct QuitKey {
    SDLKey key{};
    // As keyboards label the key, for the texts that name it: "Escape", "Q".
    const char *label{};
};

// A key-down of any of these ends the program, whatever the modifiers.
inline constexpr QuitKey QuitKeys[] = {
    {SDLK_ESCAPE, "Escape"},
};

inline bool IsQuitKey(SDLKey key)
{
    return std::any_of(std::begin(QuitKeys), std::end(QuitKeys),
                       [key](const QuitKey &quit) { return quit.key == key; });
}

#endif
