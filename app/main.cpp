// gradient-window: shows a four-corner colour gradient in a 512 x 512 window
// until Escape is pressed or the window is closed.
//
// The picture is computed once at start-up and shown once. The loop then polls
// without pausing, so the program stays responsive to the very next event.
// Exit status: 0 after a quit request, 1 when no display would show the window.

#include "events.h"
#include "scene.h"
#include "terminal.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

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

// libcaca's terminal drivers end the whole process inside SDL_Init on a
// terminal type they cannot use (none, or one the system does not know). Its
// null driver draws nowhere, and the program then refuses the text driver as
// it does for any output that cannot show it.
constexpr const char *CacaDriverSetting = "CACA_DRIVER";
constexpr const char *CacaDriverThatDrawsNowhere = "null";

// The window's class, which docks and task switchers match with the menu
// entry's StartupWMClass. Left to itself SDL takes the name of the executable,
// which is another one when the program is started through a dynamic loader
// or under another name. SDL 1.2 and SDL 2 read the first setting, SDL 3 the
// second; both also give the Wayland app_id.
constexpr const char *WindowClass = "gradient-window";
constexpr const char *WindowClassSettings[] = {"SDL_VIDEO_X11_WMCLASS", "SDL_APP_ID"};

template <size_t Count> static bool DriverIsOneOf(const char *const (&drivers)[Count])
{
    char driver[32] = "";
    if (SDL_VideoDriverName(driver, sizeof driver) == nullptr) {
        return false;
    }
    return std::any_of(std::begin(drivers), std::end(drivers),
                       [&driver](const char *named) { return std::strcmp(driver, named) == 0; });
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

// A descriptor 0, 1 or 2 closed at start would be handed to the next file
// opened: the display connection could become standard output, and the
// failure line would go into it. Each closed one gets /dev/null first.
static void OpenClosedStandardDescriptors()
{
    for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) {
            continue;
        }
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0 && null != descriptor) {
            dup2(null, descriptor);
            close(null);
        }
    }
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
    // terminal that can show it, the picture would go unseen into a file, a
    // pipe or a terminal that cannot draw, so its escape sequences are kept
    // out until the driver is known. A setting the user chose is left as it is.
    OpenClosedStandardDescriptors();
    for (const char *setting : WindowClassSettings) {
        setenv(setting, WindowClass, 0);
    }
    const bool textShows = TerminalCanShowText();
    if (!textShows) {
        setenv(CacaDriverSetting, CacaDriverThatDrawsNowhere, 0);
    }
    const int savedOutput = textShows ? -1 : HideStandardOutput();
    SDL_Init(SDL_INIT_VIDEO);
    if (!textShows && DriverIsOneOf(TextDrivers)) {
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
