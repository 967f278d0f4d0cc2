// gradient-window: shows a four-corner colour gradient in a window of the
// scene's size (scene.h) until Escape is pressed or the window is closed.
//
// The picture is computed once at start-up and shown once. The loop then polls
// without pausing, so the program stays responsive to the very next event.
// Exit status: 0 after a quit request, 1 when no display would show the window.

#include "events.h"
#include "scene.h"
#include "signals.h"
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
// second; both also give the Wayland app_id. A class the user gives in either
// is the class on every SDL.
constexpr const char *WindowClass = "gradient-window";
constexpr const char *WindowClassSettings[] = {"SDL_VIDEO_X11_WMCLASS", "SDL_APP_ID"};

// sdl12-compat shows the software screen through an SDL renderer, and left to
// itself SDL picks an OpenGL one, loading Mesa's OpenGL and LLVM (about
// 90 MiB and a hundred milliseconds) to show one picture. SDL 2 and SDL 3
// read this one; the classic library reads none of these settings. They are
// taken back on displays of more than 8 bits a channel, where only SDL's
// OpenGL path shows its window surface in the right colours.
constexpr const char *RendererSetting = "SDL_RENDER_DRIVER";
constexpr const char *SoftwareRenderer = "software";

// sdl12-compat 1.2.70 and later also ask for an OpenGL window wherever SDL's
// first renderer is OpenGL, whichever renderer then draws, and SDL loads
// OpenGL (GLX) for such a window on X11, as it does to try an OpenGL window
// surface. Where no OpenGL library can be loaded, both go without, as on a
// machine that has none; /dev/null is never one. Set only where the software
// renderer draws and the user has chosen nothing of OpenGL: no library and no
// window surface (SDL_FRAMEBUFFER_ACCELERATION). On Wayland SDL shows every
// window surface through EGL, which it finds by itself whatever this names.
constexpr const char *OpenGlLibrarySetting = "SDL_OPENGL_LIBRARY";
constexpr const char *FramebufferSetting = "SDL_FRAMEBUFFER_ACCELERATION";
constexpr const char *NoLibrary = "/dev/null";

// sdl2-compat has SDL 3 wait, after each change to a window, until the
// window system has made it, as SDL 2 did; without a window manager the
// wait for the new window ends only after 100 ms. The program changes no
// window after opening it.
constexpr const char *WindowSyncSetting = "SDL_VIDEO_SYNC_WINDOW_OPERATIONS";
constexpr const char *NoWindowSync = "0";

// Sets the drawing settings above where the user has set none, and names in
// own those the program set itself (the rest stay null).
static void SetSoftwareDrawing(const char *(&own)[2])
{
    if (std::getenv(RendererSetting) == nullptr &&
        setenv(RendererSetting, SoftwareRenderer, 1) == 0) {
        own[0] = RendererSetting;
    }
    const char *renderer = std::getenv(RendererSetting);
    if (renderer != nullptr && std::strcmp(renderer, SoftwareRenderer) == 0 &&
        std::getenv(FramebufferSetting) == nullptr &&
        std::getenv(OpenGlLibrarySetting) == nullptr &&
        setenv(OpenGlLibrarySetting, NoLibrary, 1) == 0) {
        own[1] = OpenGlLibrarySetting;
    }
}

// Gives every class setting the user left unset the user's class, or the
// program's where the user named none.
static void SetWindowClass()
{
    const char *chosen = WindowClass;
    for (const char *setting : WindowClassSettings) {
        const char *users = std::getenv(setting);
        if (users != nullptr && users[0] != '\0') {
            chosen = users;
            break;
        }
    }
    // setenv may overwrite what getenv handed out: the class is copied first.
    char *windowClass = strdup(chosen);
    if (windowClass == nullptr) {
        return;
    }
    for (const char *setting : WindowClassSettings) {
        setenv(setting, windowClass, 0);
    }
    std::free(windowClass);
}

static void TakeBackSettings(const char *const (&own)[2])
{
    for (const char *setting : own) {
        if (setting != nullptr) {
            unsetenv(setting);
        }
    }
}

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

// Whether the display's format is known to have at most 8 bits a channel.
// sdl12-compat before 1.2.78 leaves the format of a display with 10 bits a
// channel empty, having no SDL 1.2 form of it.
static bool HasEightBitChannels(const SDL_PixelFormat *format)
{
    if (format == nullptr || format->BitsPerPixel == 0) {
        return false;
    }
    for (Uint32 mask : {format->Rmask, format->Gmask, format->Bmask}) {
        int bits = 0;
        for (; mask != 0; mask &= mask - 1) {
            ++bits;
        }
        if (bits > 8) {
            return false;
        }
    }
    return true;
}

// sdl12-compat numbers its releases from 1.2.50 on.
constexpr int FirstCompatPatchLevel = 50;

// The classic library on a display of more than 8 bits a channel, whose
// colours it cannot compute (an X screen of depth 30). Known before any window
// opens, so that none is shown only to be closed. sdl12-compat describes such
// a display wrongly too, but converts the picture to it by itself.
static bool ClassicCannotShowColours(const SDL_PixelFormat *format)
{
    const SDL_version *linked = SDL_Linked_Version();
    return linked != nullptr && linked->patch < FirstCompatPatchLevel && format != nullptr &&
           format->BitsPerPixel != 0 && !HasEightBitChannels(format) &&
           !DisplayShowsColours(format);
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
    TakeQuitSignals();
    OpenClosedStandardDescriptors();
    SetWindowClass();
    setenv(WindowSyncSetting, NoWindowSync, 0);
    const char *ownDrawingSettings[2] = {};
    SetSoftwareDrawing(ownDrawingSettings);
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

    // The display's format is known before any window opens. The classic
    // library cannot show one of more than 8 bits a channel. On sdl12-compat
    // such a display, or one of a format SDL cannot describe, takes SDL's own
    // way of drawing; SDL 3 reads its settings once, as it starts, so it is
    // started again without the program's.
    const SDL_VideoInfo *display = SDL_GetVideoInfo();
    if (display != nullptr && ClassicCannotShowColours(display->vfmt)) {
        SDL_Quit();
        return ReportDisplayFailure();
    }
    if ((ownDrawingSettings[0] != nullptr || ownDrawingSettings[1] != nullptr) &&
        !DriverIsOneOf(TextDrivers) &&
        !HasEightBitChannels(display != nullptr ? display->vfmt : nullptr)) {
        SDL_Quit();
        TakeBackSettings(ownDrawingSettings);
        SDL_Init(SDL_INIT_VIDEO);
    }

    // A failure to open the window is reported by the null display surface.
    Screen = SDL_SetVideoMode(SceneWidth, SceneHeight, DisplayDepth, DisplayFlags);
    if (Screen == nullptr || DriverIsOneOf(InvisibleDrivers) ||
        !DisplayShowsColours(Screen->format)) {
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
