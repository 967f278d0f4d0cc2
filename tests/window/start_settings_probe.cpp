// start_settings_probe.cpp: preloaded into the program by the settings tests.
// At each SDL_Init it appends to the file GRADIENT_WINDOW_PROBE_FILE names a
// line "SDL_Init", then each setting of the program's table (sdl_settings.h)
// as SDL and libcaca are about to read it, one line each: NAME=VALUE, or NAME
// alone where it is unset. Then it starts SDL as the program asked.

#include "sdl_settings.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

extern "C" int SDL_Init(Uint32 flags)
{
    const char *path = std::getenv("GRADIENT_WINDOW_PROBE_FILE");
    if (FILE *file = path != nullptr ? std::fopen(path, "a") : nullptr) {
        std::fputs("SDL_Init\n", file);
        for (const SdlSetting &setting : SdlSettings) {
            const char *value = std::getenv(setting.name);
            std::fprintf(file, value != nullptr ? "%s=%s\n" : "%s\n", setting.name, value);
        }
        std::fclose(file);
    }
    using Init = int (*)(Uint32);
    const auto init = reinterpret_cast<Init>(dlsym(RTLD_NEXT, "SDL_Init"));
    return init != nullptr ? init(flags) : -1;
}
