// gradient-window: shows a four-corner colour gradient in a 512 x 512 window
// until Escape is pressed or the window is closed.
//
// The picture is computed once at start-up and shown once. The loop then polls
// without pausing, so the program stays responsive to the very next event.
// Exit status: 0 after a quit request, 1 when no display would show the window.

#include "events.h"
#include "scene.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

constexpr int DisplayDepth = 32;
constexpr Uint32 DisplayFlags = SDL_SWSURFACE;
constexpr const char *DisplayFailure = "Failed to initialize SDL video";

// Back ends that accept a video mode but show it nowhere: SDL 2's fallback
// when there is no display at all, and either SDL's dummy driver. A window on
// one of them would be polled forever with nobody able to see or close it.
constexpr const char *InvisibleDrivers[] = {"offscreen", "dummy"};

// The classic library's fallbacks when there is no display: they draw the
// picture as text, with escape sequences on standard output, from SDL_Init on.
constexpr const char *TextDrivers[] = {"caca", "aalib"};

template <size_t Count> static bool DriverIsOneOf(const char *const (&drivers)[Count])
{
    char driver[32] = "";
    if (SDL_VideoDriverName(driver, sizeof driver) == nullptr) {
        return false;
    }
    for (const char *named : drivers) {
        if (std::strcmp(driver, named) == 0) {
            return true;
        }
    }
    return false;
}

// Classic SDL 1.2 cannot compute the shifts of a display with more than 8 bits
// a channel (an X screen of depth 30): every colour maps to 0 there, and the
// window would stay black.
static bool DisplayShowsColours(const SDL_PixelFormat *format)
{
    const Uint32 black = SDL_MapRGB(format, 0, 0, 0);
    return SDL_MapRGB(format, 255, 0, 0) != black && SDL_MapRGB(format, 0, 255, 0) != black &&
           SDL_MapRGB(format, 0, 0, 255) != black;
}

// Points standard output at /dev/null; returns the descriptor to restore, or
// -1 when it could not be saved (output is then left as it was).
static int HideStandardOutput()
{
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved < 0 || null < 0 || dup2(null, STDOUT_FILENO) < 0) {
        if (saved >= 0) {
            close(saved);
        }
        if (null >= 0) {
            close(null);
        }
        return -1;
    }
    close(null);
    return saved;
}

static void RestoreStandardOutput(int saved)
{
    if (saved >= 0) {
        dup2(saved, STDOUT_FILENO);
        close(saved);
    }
}

static int ReportDisplayFailure()
{
    std::puts(DisplayFailure);
    return 1;
}

int main(int, char **)
{
    // Initialisation. A text driver draws on standard output: where that is no
    // terminal the picture would go unseen into a file or a pipe, so its
    // escape sequences are kept out until the driver is known.
    const bool outputIsTerminal = isatty(STDOUT_FILENO) == 1;
    const int savedOutput = outputIsTerminal ? -1 : HideStandardOutput();
    SDL_Init(SDL_INIT_VIDEO);
    if (!outputIsTerminal && DriverIsOneOf(TextDrivers)) {
        SDL_Quit();
        RestoreStandardOutput(savedOutput);
        return ReportDisplayFailure();
    }
    RestoreStandardOutput(savedOutput);

    // A failure to open the window is reported by the null display surface.
    Screen = SDL_SetVideoMode(SceneWidth, SceneHeight, DisplayDepth, DisplayFlags);
    if (Screen == nullptr) {
        return ReportDisplayFailure();
    }
    if (DriverIsOneOf(InvisibleDrivers) || !DisplayShowsColours(Screen->format)) {
        SDL_Quit();
        return ReportDisplayFailure();
    }
    DrawScene();

    // Loop: one immediate poll per iteration, into CurrentEvent.
    while (!QuitRequested()) {
    }

    // De-initialisation.
    SDL_FreeSurface(Screen);
    SDL_Quit();
    return 0;
}
