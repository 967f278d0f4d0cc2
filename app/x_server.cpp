// x_server.cpp: the program's own requests to an X server, beside SDL's.

#include "x_server.h"

#include "display_checks.h"

#include <SDL_syswm.h>

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <cstring>

// Held through the classic library's start: while it is open the server has
// a client, and does not reset.
static Display *heldConnection = nullptr;
// The handler that was in place before the program's: SDL's own.
static XErrorHandler sdlsErrorHandler = nullptr;

constexpr const char *DisplaySetting = "DISPLAY";
constexpr const char *VideoDriverSetting = "SDL_VIDEODRIVER";
constexpr const char *X11Driver = "x11";
constexpr const char *DropTarget = "XdndAware";

void HoldXServerThroughStart()
{
    const char *display = std::getenv(DisplaySetting);
    const char *driver = std::getenv(VideoDriverSetting);
    const bool elsewhere =
        driver != nullptr && driver[0] != '\0' && std::strcmp(driver, X11Driver) != 0;
    if (LinkedToCompat() || display == nullptr || display[0] == '\0' || elsewhere) {
        return;
    }
    heldConnection = XOpenDisplay(nullptr);
}

void LetXServerGo()
{
    if (heldConnection != nullptr) {
        XCloseDisplay(heldConnection);
        heldConnection = nullptr;
    }
}

// An error about a resource that may have gone between the moment a client
// learnt of it and the moment the server read the request: another client's
// window or drawable, or the focus given to a window that was unmapped
// meanwhile.
static bool RaceCanCause(const XErrorEvent *error)
{
    return error->error_code == BadWindow || error->error_code == BadDrawable ||
           (error->error_code == BadMatch && error->request_code == X_SetInputFocus);
}

static int OutlastRaces(Display *display, XErrorEvent *error)
{
    if (RaceCanCause(error) || sdlsErrorHandler == nullptr) {
        return 0;
    }
    return sdlsErrorHandler(display, error);
}

void OutlastWindowSystemRaces()
{
    if (DriverIsX11()) {
        sdlsErrorHandler = XSetErrorHandler(OutlastRaces);
    }
}

// SDL's connection and window on X11, or false where SDL shows none there.
static bool SdlsXWindow(SDL_SysWMinfo *info)
{
    SDL_VERSION(&info->version);
    return DriverIsX11() && SDL_GetWMInfo(info) > 0 && info->subsystem == SDL_SYSWM_X11 &&
           info->info.x11.display != nullptr && info->info.x11.window != 0;
}

// SDL 3 names the window's instance (WM_CLASS's first half) after the file
// the process runs, whatever the settings say: the loader's name, where the
// program is started through a dynamic loader. The classic library and SDL 2
// give it the class; so does the program, where they differ.
static void GiveTheInstanceTheClass(Display *display, Window window)
{
    XClassHint hint = {};
    if (XGetClassHint(display, window, &hint) == 0) {
        return;
    }
    if (hint.res_name != nullptr && hint.res_class != nullptr &&
        std::strcmp(hint.res_name, hint.res_class) != 0) {
        XClassHint classOnly = {hint.res_class, hint.res_class};
        XSetClassHint(display, window, &classOnly);
    }
    XFree(hint.res_name);
    XFree(hint.res_class);
}

void MakeWindowAsTheClassicLibrarys()
{
    SDL_SysWMinfo info;
    if (SdlsXWindow(&info) && LinkedToCompat()) {
        info.info.x11.lock_func();
        Display *display = info.info.x11.display;
        XDeleteProperty(display, info.info.x11.window, XInternAtom(display, DropTarget, False));
        GiveTheInstanceTheClass(display, info.info.x11.window);
        XFlush(display);
        info.info.x11.unlock_func();
    }
}

// The X key symbol of an SDL 1.2 key: printable ASCII keys are Latin-1's
// symbols in both; Escape is X's own.
static KeySym XKeySymbolOf(SDLKey key)
{
    if (key == SDLK_ESCAPE) {
        return XK_Escape;
    }
    return key >= SDLK_SPACE && key <= SDLK_z ? static_cast<KeySym>(key) : NoSymbol;
}

bool KeyIsHeldDown(SDLKey key)
{
    SDL_SysWMinfo info;
    const KeySym symbol = XKeySymbolOf(key);
    if (symbol == NoSymbol || !SdlsXWindow(&info)) {
        return false;
    }
    info.info.x11.lock_func();
    Display *display = info.info.x11.display;
    const KeyCode code = XKeysymToKeycode(display, symbol);
    char keys[32] = {};
    const bool down =
        code != 0 && XQueryKeymap(display, keys) != 0 && (keys[code / 8] & (1 << (code % 8))) != 0;
    info.info.x11.unlock_func();
    return down;
}
