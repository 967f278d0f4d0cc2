// x_server.cpp: the program's own requests to an X server, beside SDL's.

#include "x_server.h"

#include "display_checks.h"

#include <SDL_syswm.h>

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>

// The Xlib functions the program calls, found in the Xlib that SDL loads.
// The program does not link Xlib itself: where SDL never loads it (on
// Wayland, in a terminal) the program does not either, and where SDL does,
// the program's memory is laid out as SDL alone lays it out up to that
// moment. (With Xlib linked, under one address-space limit, 23.5 MiB, SDL 3
// ended the program with SIGSEGV where it otherwise fails as libX11 does when
// short of memory.)
struct XlibFunctions {
    decltype(&XOpenDisplay) openDisplay = nullptr;
    decltype(&XCloseDisplay) closeDisplay = nullptr;
    decltype(&XSetErrorHandler) setErrorHandler = nullptr;
    decltype(&XInternAtom) internAtom = nullptr;
    decltype(&XDeleteProperty) deleteProperty = nullptr;
    decltype(&XGetClassHint) getClassHint = nullptr;
    decltype(&XSetClassHint) setClassHint = nullptr;
    decltype(&XFree) free = nullptr;
    decltype(&XFlush) flush = nullptr;
    decltype(&XKeysymToKeycode) keysymToKeycode = nullptr;
    decltype(&XQueryKeymap) queryKeymap = nullptr;
};
static XlibFunctions xlib;
static bool xlibFound = false;

constexpr const char *XlibName = "libX11.so.6";

template <typename Function> static bool Find(void *library, const char *name, Function *function)
{
    *function = reinterpret_cast<Function>(dlsym(library, name));
    return *function != nullptr;
}

// Finds Xlib's functions, loading Xlib where loadIt is true and otherwise
// only where it is loaded already; true once all are found.
static bool FindXlib(bool loadIt)
{
    if (xlibFound) {
        return true;
    }
    void *library = dlopen(XlibName, RTLD_LAZY | (loadIt ? 0 : RTLD_NOLOAD));
    if (library == nullptr) {
        return false;
    }
    XlibFunctions found;
    xlibFound = Find(library, "XOpenDisplay", &found.openDisplay) &&
                Find(library, "XCloseDisplay", &found.closeDisplay) &&
                Find(library, "XSetErrorHandler", &found.setErrorHandler) &&
                Find(library, "XInternAtom", &found.internAtom) &&
                Find(library, "XDeleteProperty", &found.deleteProperty) &&
                Find(library, "XGetClassHint", &found.getClassHint) &&
                Find(library, "XSetClassHint", &found.setClassHint) &&
                Find(library, "XFree", &found.free) && Find(library, "XFlush", &found.flush) &&
                Find(library, "XKeysymToKeycode", &found.keysymToKeycode) &&
                Find(library, "XQueryKeymap", &found.queryKeymap);
    if (xlibFound) {
        xlib = found;
    }
    return xlibFound;
}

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
    // The classic library links Xlib: loading it here loads nothing more.
    if (LinkedToCompat() || display == nullptr || display[0] == '\0' || elsewhere ||
        !FindXlib(true)) {
        return;
    }
    heldConnection = xlib.openDisplay(nullptr);
}

void LetXServerGo()
{
    if (heldConnection != nullptr) {
        xlib.closeDisplay(heldConnection);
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
    if (DriverIsX11() && FindXlib(false)) {
        sdlsErrorHandler = xlib.setErrorHandler(OutlastRaces);
    }
}

// SDL's connection and window on X11, or false where SDL shows none there.
static bool SdlsXWindow(SDL_SysWMinfo *info)
{
    SDL_VERSION(&info->version);
    return DriverIsX11() && FindXlib(false) && SDL_GetWMInfo(info) > 0 &&
           info->subsystem == SDL_SYSWM_X11 && info->info.x11.display != nullptr &&
           info->info.x11.window != 0;
}

// SDL 3 names the window's instance (WM_CLASS's first half) after the file
// the process runs, whatever the settings say: the loader's name, where the
// program is started through a dynamic loader. The classic library and SDL 2
// give it the class; so does the program, where they differ.
static void GiveTheInstanceTheClass(Display *display, Window window)
{
    XClassHint hint = {};
    if (xlib.getClassHint(display, window, &hint) == 0) {
        return;
    }
    if (hint.res_name != nullptr && hint.res_class != nullptr &&
        std::strcmp(hint.res_name, hint.res_class) != 0) {
        XClassHint classOnly = {hint.res_class, hint.res_class};
        xlib.setClassHint(display, window, &classOnly);
    }
    xlib.free(hint.res_name);
    xlib.free(hint.res_class);
}

void MakeWindowAsTheClassicLibrarys()
{
    SDL_SysWMinfo info;
    if (SdlsXWindow(&info) && LinkedToCompat()) {
        info.info.x11.lock_func();
        Display *display = info.info.x11.display;
        xlib.deleteProperty(display, info.info.x11.window,
                            xlib.internAtom(display, DropTarget, False));
        GiveTheInstanceTheClass(display, info.info.x11.window);
        xlib.flush(display);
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
    const KeyCode code = xlib.keysymToKeycode(display, symbol);
    char keys[32] = {};
    const bool down = code != 0 && xlib.queryKeymap(display, keys) != 0 &&
                      (keys[code / 8] & (1 << (code % 8))) != 0;
    info.info.x11.unlock_func();
    return down;
}
