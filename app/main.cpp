// gradient-window: shows a four-corner colour gradient in a window of the
// scene's size (scene.h) until a quit key is pressed or the window is closed.
//
// The picture is computed once at start-up and shown once. The loop then polls
// without pausing, so the program stays responsive to the very next event.
// Exit status: 0 after a quit request (SIGINT and SIGTERM are one once the
// window is up), 1 when no display would show the window or the picture
// cannot be built or shown in it: then the fixed
// failure line goes to standard output and one line saying why to standard
// error. Before the window is up a quit signal ends the program as that
// signal does by default, as every other signal that ends a process does at
// any time (signals.h).

#include "caca_drivers.h"
#include "display_checks.h"
#include "driver_choice.h"
#include "events.h"
#include "failed_start.h"
#include "quit_keys.h"
#include "scene.h"
#include "sdl_settings.h"
#include "signals.h"
#include "standard_streams.h"
#include "terminal.h"
#include "x_server.h"

#include <cstdio>
#include <cstdlib>

// No parachute: SDL's would shut SDL down inside a fatal signal (signals.h).
constexpr Uint32 SdlSubsystems = SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE;
constexpr int DisplayDepth = 32;
constexpr Uint32 DisplayFlags = SDL_SWSURFACE;

// Why no display shows the picture, where SDL has no words for it.
constexpr const char *NoReasonGiven = "SDL gave no reason";
// %s: the name of SDL's video driver.
constexpr const char *TextUnseen = "SDL found no display but its text driver (%s), and standard "
                                   "output is no terminal that can show the text";
constexpr const char *TextDriverMissing =
    "SDL found no display but its text driver (%s), and libcaca has no driver of the name "
    "CACA_DRIVER gives";
constexpr const char *DriverUnseen = "SDL found no display but its %s driver, which shows nothing";
constexpr const char *ColoursUnseen =
    "the classic SDL 1.2 cannot compute colours on a display of more than 8 bits a channel";
constexpr const char *ColourlessSurface = "SDL's display surface maps red, green or blue to black";
constexpr const char *NoMemoryForThePicture = "there is not enough memory to build the picture";

// A failure's reason, copied: SDL_Quit may free SDL's own words.
struct Reason {
    char text[256] = "";
};

static void SetReason(Reason *why, const char *text)
{
    std::snprintf(why->text, sizeof why->text, "%s",
                  text != nullptr && text[0] != '\0' ? text : NoReasonGiven);
}

// The program's own reason, which names SDL's video driver.
static void SetDriversReason(Reason *why, const char *format)
{
    char driver[32] = "";
    if (SDL_VideoDriverName(driver, sizeof driver) == nullptr) {
        std::snprintf(driver, sizeof driver, "?");
    }
    std::snprintf(why->text, sizeof why->text, format, driver);
}

// Starts SDL's video; false, with SDL's words in why, where it did not start.
static bool StartSdl(Reason *why)
{
    if (SDL_Init(SdlSubsystems) == 0) {
        return true;
    }
    SetReason(why, SDL_GetError());
    SDL_Quit();
    return false;
}

// Why SDL's text driver could draw nothing that is seen, as a reason's format
// (%s: the driver's name): standard output is no terminal that can show the
// text, or the user's libcaca driver is one libcaca lacks (it would open no
// display, and the classic library crash). Null where the text shows.
static const char *WhyTextUnseen()
{
    if (ChosenCacaDriverIsMissing()) {
        return TextDriverMissing;
    }
    return TerminalCanShowText() ? nullptr : TextUnseen;
}

// Starts SDL where its text driver, if it picks one, can draw: standard
// output is hidden from SDL_Init where the text would not show (whyUnseen
// not null), and a text driver then refused. False, with SDL stopped and the
// reason in why, where SDL did not start or drew text that nobody would see.
static bool StartSdlWhereTextShows(const char *whyUnseen, Reason *why)
{
    const bool textShows = whyUnseen == nullptr;
    const int savedOutput = textShows ? -1 : HideStandardOutput();
    bool started = StartSdl(why);
    if (started && !textShows && DriverDrawsText()) {
        SetDriversReason(why, whyUnseen);
        SDL_Quit();
        started = false;
    }
    RestoreStandardOutput(savedOutput);
    return started;
}

// Whether SDL, as started, must draw its own way rather than with the
// program's drawing settings: it shows windows other than on X11 (the
// software renderer has no window surface there but through OpenGL), or on a
// display of more than 8 bits a channel (only SDL's OpenGL path shows the
// right colours there). The classic library reads none of those settings.
static bool SdlMustDrawItsOwnWay(const SDL_PixelFormat *format)
{
    if (!LinkedToCompat() || DriverDrawsText() || DriverShowsNothing()) {
        return false;
    }
    return !DriverIsX11() || !HasEightBitChannels(format);
}

// Starts SDL's video on a display that can show the picture. False, with SDL
// stopped and the reason in why, where no display can: SDL did not start, a
// text driver that would draw nothing seen (whyTextUnseen not null), or a screen
// whose colours the classic library cannot compute.
//
// SDL is started once wherever the environment tells where it will draw;
// where that shows only after it has started, and it must then draw its own
// way, it is started again without the program's drawing settings: SDL 3
// reads its settings once, as it starts. That is a display of more than 8
// bits a channel, which SDL finds on connecting; and, with DISPLAY set, SDL 3
// preferring a Wayland display, which depends on what the compositor offers,
// or an X display that does not answer.
static bool StartVideo(const char *whyTextUnseen, Reason *why)
{
    // 1. The settings of the table (sdl_settings.h), the drawing ones only
    //    where SDL may draw on X11 (driver_choice.h).
    MadeSettings made = MakeSdlSettings(whyTextUnseen == nullptr, SdlMayDrawOnX11());

    // 2. SDL started.
    if (!StartSdlWhereTextShows(whyTextUnseen, why)) {
        return false;
    }

    // 3. The display SDL found: refused where the classic library cannot
    //    compute its colours, before any window opens; SDL started again
    //    where it must draw its own way.
    const SDL_VideoInfo *display = SDL_GetVideoInfo();
    const SDL_PixelFormat *format = display != nullptr ? display->vfmt : nullptr;
    if (ClassicCannotShowColours(format)) {
        SetReason(why, ColoursUnseen);
        SDL_Quit();
        return false;
    }
    if (SdlMustDrawItsOwnWay(format) && TakeBackDrawingSettings(&made)) {
        SDL_Quit();
        return StartSdl(why);
    }
    return true;
}

// Whether Screen is a display surface that somebody can see in the right
// colours; the reason in why where it is not.
static bool ScreenCanBeSeen(const char *whyTextUnseen, Reason *why)
{
    if (Screen == nullptr) {
        SetReason(why, SDL_GetError());
    } else if (DriverShowsNothing()) {
        SetDriversReason(why, DriverUnseen);
    } else if (DriverDrawsText() && whyTextUnseen != nullptr) {
        SetDriversReason(why, whyTextUnseen);
    } else if (!DisplayShowsColours(Screen->format)) {
        SetReason(why, ColourlessSurface);
    } else {
        return true;
    }
    return false;
}

// A quit key already held down as the window opens is no request to quit
// (events.h). Where the program cannot tell (no X11), the key counts as
// pressed in the window.
static void IgnoreQuitKeysHeldAtStart()
{
    for (const QuitKey &quit : QuitKeys) {
        if (KeyIsHeldDown(quit.key)) {
            IgnoreUntilReleased(quit.key);
        }
    }
}

int main(int, char **)
{
    // Initialisation: SDL started on a display that can show the picture,
    // the picture built, the window opened (a failure leaves a null display
    // surface) and the picture drawn in it. The terminal's settings are kept
    // before SDL's text driver can take it.
    TakeEndingSignals();
    OpenClosedStandardDescriptors();
    KeepTerminalSettings();
    GuardTheStart();
    Reason why;
    // The picture's room is held while SDL starts, and the picture built in
    // it before the window opens: short of memory, the start fails on the
    // program's own terms rather than where a library under SDL runs short,
    // and no window is shown without its picture.
    void *room = ReserveRoomForTheScene();
    if (room == nullptr) {
        return ReportFailedStart(NoMemoryForThePicture);
    }
    const char *whyTextUnseen = WhyTextUnseen();
    HoldXServerThroughStart();
    const bool started = StartVideo(whyTextUnseen, &why);
    LetXServerGo();
    std::free(room);
    if (!started) {
        return ReportFailedStart(why.text);
    }
    OutlastWindowSystemRaces();
    SDL_Surface *scene = BuildScene();
    if (scene == nullptr) {
        SDL_Quit();
        return ReportFailedStart(NoMemoryForThePicture);
    }
    Screen = SDL_SetVideoMode(SceneWidth, SceneHeight, DisplayDepth, DisplayFlags);
    if (!ScreenCanBeSeen(whyTextUnseen, &why)) {
        SDL_FreeSurface(scene);
        SDL_Quit();
        return ReportFailedStart(why.text);
    }
    MakeWindowAsTheClassicLibrarys();
    IgnoreQuitKeysHeldAtStart();
    TakeOnlyTheEventsTheLoopReads();
    LeaveQuitSignalsToTheLoop();
    if (!DrawScene(scene)) {
        SetReason(&why, SDL_GetError());
        SDL_FreeSurface(scene);
        SDL_Quit();
        EndQuitGrace();
        return ReportFailedStart(why.text);
    }
    SDL_FreeSurface(scene);
    EndOfTheStart();

    // Loop: one immediate poll per iteration, into CurrentEvent.
    while (!QuitRequested()) {
    }

    // De-initialisation.
    SDL_FreeSurface(Screen);
    SDL_Quit();
    EndQuitGrace();
    return 0;
}
