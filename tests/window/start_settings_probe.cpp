// start_settings_probe.cpp: preloaded into the program by the settings tests.
// At each SDL_Init it appends to the file GRADIENT_WINDOW_PROBE_FILE names a
// line "SDL_Init", then the settings SDL and libcaca are about to read, one
// line each: NAME=VALUE, or NAME alone where it is unset. Then it starts SDL
// as the program asked.

#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

extern "C" int SDL_Init(Uint32 flags)
{
    static const char *const settings[] = {"CACA_DRIVER",
                                           "SDL_VIDEO_X11_WMCLASS",
                                           "SDL_APP_ID",
                                           "SDL_VIDEO_SYNC_WINDOW_OPERATIONS",
                                           "XCOMPOSEFILE",
                                           "DBUS_SESSION_BUS_ADDRESS",
                                           "SDL_VIDEO_X11_XINPUT2",
                                           "SDL_RENDER_DRIVER",
                                           "SDL_OPENGL_LIBRARY",
                                           "SDL_FRAMEBUFFER_ACCELERATION"};
    const char *path = std::getenv("GRADIENT_WINDOW_PROBE_FILE");
    if (FILE *file = path != nullptr ? std::fopen(path, "a") : nullptr) {
        std::fputs("SDL_Init\n", file);
        for (const char *setting : settings) {
            const char *value = std::getenv(setting);
            std::fprintf(file, value != nullptr ? "%s=%s\n" : "%s\n", setting, value);
        }
        std::fclose(file);
    }
    using Init = int (*)(Uint32);
    const auto init = reinterpret_cast<Init>(dlsym(RTLD_NEXT, "SDL_Init"));
    return init != nullptr ? init(flags) : -1;
}
