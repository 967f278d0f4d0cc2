// gradient-window: shows a four-corner colour gradient in a window of the
// scene's size (scene.h) until a quit key is pressed or the window is closed.
//
// The picture is computed once at start-up and shown once. The loop then polls
// without pausing, so the program stays responsive to the very next event.
// Exit status: 0 after a quit request (SIGINT and SIGTERM are one once the
// window is up), 1 when no display would show the window. Before the window is
// up a quit signal ends the program as that signal does by default (signals.h).

#include "display_checks.h"
#include "events.h"
#include "scene.h"
#include "sdl_settings.h"
#include "signals.h"
#include "standard_streams.h"
#include "terminal.h"

#include <cstdio>

constexpr int DisplayDepth = 32;
constexpr Uint32 DisplayFlags = SDL_SWSURFACE;
constexpr const char *DisplayFailure = "Failed to initialize SDL video";

// Starts SDL's video on a display that can show the picture, with the
// settings of sdl_settings.h. False, with SDL stopped, where no display can:
// only a text driver with no terminal to draw in, or a screen whose colours
// the classic library cannot compute.
//
// A text driver draws on standard output: where that is no terminal that can
// show it, the picture would go unseen into a file, a pipe or a terminal that
// cannot draw, so its escape sequences are kept out until the driver is
// known. The display's format is known before any window opens. Where SDL
// cannot draw with the program's own drawing settings, it is started again
// without them: SDL 3 reads its settings once, as it starts.
static bool StartVideo()
{
    SetWindowClass();
    SetQuietStart();
    OwnDrawingSettings own = SetSoftwareDrawing();
    const bool textShows = TerminalCanShowText();
    if (!textShows) {
        SetTextDriverThatDrawsNowhere();
    }
    const int savedOutput = textShows ? -1 : HideStandardOutput();
    const bool started = SDL_Init(SDL_INIT_VIDEO) == 0;
    const bool text = DriverDrawsText();
    if (text && !textShows) {
        SDL_Quit();
        RestoreStandardOutput(savedOutput);
        return false;
    }
    RestoreStandardOutput(savedOutput);

    const SDL_VideoInfo *display = SDL_GetVideoInfo();
    const SDL_PixelFormat *format = display != nullptr ? display->vfmt : nullptr;
    if (ClassicCannotShowColours(format)) {
        SDL_Quit();
        return false;
    }
    const bool showsWindows = started && !text && !DriverShowsNothing();
    const bool deepDisplay = showsWindows && !HasEightBitChannels(format);
    const bool windowsOffX11 = showsWindows && !DriverIsX11();
    if (TakeBackDrawingSettings(&own, deepDisplay, windowsOffX11)) {
        SDL_Quit();
        SDL_Init(SDL_INIT_VIDEO);
    }
    return true;
}

static int ReportDisplayFailure()
{
    std::puts(DisplayFailure);
    return 1;
}

int main(int, char **)
{
    // Initialisation: SDL started on a display that can show the picture, the
    // window opened (a failure leaves a null display surface) and drawn.
    TakeQuitSignals();
    OpenClosedStandardDescriptors();
    if (!StartVideo()) {
        return ReportDisplayFailure();
    }
    Screen = SDL_SetVideoMode(SceneWidth, SceneHeight, DisplayDepth, DisplayFlags);
    if (Screen == nullptr || DriverShowsNothing() || !DisplayShowsColours(Screen->format)) {
        SDL_Quit();
        return ReportDisplayFailure();
    }
    LeaveQuitSignalsToTheLoop();
    DrawScene();

    // Loop: one immediate poll per iteration, into CurrentEvent.
    while (!QuitRequested()) {
    }

    // De-initialisation.
    SDL_FreeSurface(Screen);
    SDL_Quit();
    return 0;
}
