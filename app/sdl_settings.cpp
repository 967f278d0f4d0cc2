// sdl_settings.cpp: the settings the program hands SDL, each with its reason.

#include "sdl_settings.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

// The window's class, which docks and task switchers match with the menu
// entry's StartupWMClass. Left to itself SDL takes the name of the executable,
// which is another one when the program is started through a dynamic loader
// or under another name. SDL 1.2 and SDL 2 read the first setting, SDL 3 the
// second; both also give the Wayland app_id. A class the user gives in either
// is the class on every SDL; an empty one names none (SDL 1.2 and 2 would give
// the window an empty class, SDL 3 the executable's name).
constexpr const char *WindowClass = "gradient-window";
constexpr const char *WindowClassSettings[] = {"SDL_VIDEO_X11_WMCLASS", "SDL_APP_ID"};

// sdl2-compat has SDL 3 wait, after each change to a window, until the
// window system has made it, as SDL 2 did; without a window manager the
// wait for the new window ends only after 100 ms. The program changes no
// window after opening it.
constexpr const char *WindowSyncSetting = "SDL_VIDEO_SYNC_WINDOW_OPERATIONS";
constexpr const char *NoWindowSync = "0";

// SDL 3 sets up XInput 2 on X11, for relative mouse motion, touch, pens,
// smooth scrolling and telling keyboards and mice apart: 20 round trips to
// the X server as it starts (the extension and its version, the devices
// twice, their properties' atoms, the pointer's buttons), about 0.7 ms. The
// program takes keys and a close request alone, which SDL then reads from
// X's core events. SDL 2 has no such setting.
constexpr const char *XInputSetting = "SDL_VIDEO_X11_XINPUT2";
constexpr const char *NoXInput = "0";

// Xlib's input method, which every SDL opens on X11, first reads the locale's
// whole compose table (thousands of lines for UTF-8, about 8 ms); so does
// libxkbcommon for SDL 2 and 3 on Wayland. The program takes no text, only
// its quit keys, so an empty table loses it nothing. libX11 ships one, of
// comments alone: an empty file would do for Xlib, but libxkbcommon maps the
// file and cannot map one of no bytes (/dev/null), which SDL 2.26 then lets
// it report on standard error. Where the file is missing, both read the
// locale's table.
constexpr const char *ComposeFileSetting = "XCOMPOSEFILE";
constexpr const char *EmptyComposeTable = "/usr/share/X11/locale/ja/Compose";

// SDL 2 and 3 connect to the session's message bus as they start (to keep
// the screen saver off, among other things the program does not use). Where
// the session has none, neither an address nor a bus in the runtime
// directory, libdbus forks to start one for the X display (dbus-launch
// --autolaunch): a bus daemon that outlives the program where dbus-x11 is
// installed, a few milliseconds of looking for it where it is not. An address
// of a kind libdbus does not know fails at once.
constexpr const char *BusAddressSetting = "DBUS_SESSION_BUS_ADDRESS";
constexpr const char *NoBus = "disabled:";
constexpr const char *RuntimeDirectorySetting = "XDG_RUNTIME_DIR";
constexpr const char *BusInRuntimeDirectory = "/bus";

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
// window surface. On Wayland SDL shows every window surface through EGL,
// which it finds by itself whatever this names.
constexpr const char *OpenGlLibrarySetting = "SDL_OPENGL_LIBRARY";
constexpr const char *NoLibrary = "/dev/null";

// SDL 2 and 3 try, for the software renderer's window surface, every other
// renderer first (OpenGL, OpenGL ES 2): each makes the window again as an
// OpenGL one, so that it is mapped three times within a few milliseconds, and
// SDL 3 waits for each. X11 has a window surface of its own, which this
// setting has SDL use at once. SDL's Wayland back end has none: there the
// setting would leave no window surface at all, so it is taken back where SDL
// does not draw on X11 (SDL 3 finds a Wayland display even where
// WAYLAND_DISPLAY is unset), as on a deep display.
constexpr const char *WindowSurfaceSetting = "SDL_FRAMEBUFFER_ACCELERATION";
constexpr const char *NativeWindowSurface = "0";

// SDL 2 and 3 mark every window on X11 with _NET_WM_BYPASS_COMPOSITOR, which
// asks a compositing manager to stop compositing while it is shown, meant
// for full-screen games: KWin may suspend its effects for the whole desktop.
// The classic library's window asks nothing of the kind, nor need one that
// shows one picture.
constexpr const char *BypassCompositorSetting = "SDL_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR";
constexpr const char *NoBypass = "0";

// libcaca's terminal drivers end the whole process inside SDL_Init on a
// terminal type they cannot use (none, or one the system does not know). Its
// null driver draws nowhere, and the program then refuses the text driver as
// it does for any output that cannot show it.
constexpr const char *CacaDriverSetting = "CACA_DRIVER";
constexpr const char *CacaDriverThatDrawsNowhere = "null";

static bool IsUnsetOrEmpty(const char *setting)
{
    const char *value = std::getenv(setting);
    return value == nullptr || value[0] == '\0';
}

void SetWindowClass()
{
    const auto users = std::find_if(std::begin(WindowClassSettings), std::end(WindowClassSettings),
                                    [](const char *setting) { return !IsUnsetOrEmpty(setting); });
    const char *chosen = users != std::end(WindowClassSettings) ? std::getenv(*users) : WindowClass;
    // setenv may overwrite what getenv handed out: the class is copied first.
    char *windowClass = strdup(chosen);
    if (windowClass == nullptr) {
        return;
    }
    for (const char *setting : WindowClassSettings) {
        if (IsUnsetOrEmpty(setting)) {
            setenv(setting, windowClass, 1);
        }
    }
    std::free(windowClass);
}

// Whether the session has a message bus that libdbus finds without being
// told its address: a socket "bus" in the runtime directory.
static bool RuntimeDirectoryHasBus()
{
    const char *directory = std::getenv(RuntimeDirectorySetting);
    if (directory == nullptr || directory[0] == '\0') {
        return false;
    }
    char bus[PATH_MAX];
    const int length = std::snprintf(bus, sizeof bus, "%s%s", directory, BusInRuntimeDirectory);
    return length > 0 && static_cast<size_t>(length) < sizeof bus && access(bus, F_OK) == 0;
}

void SetQuietStart()
{
    setenv(WindowSyncSetting, NoWindowSync, 0);
    setenv(ComposeFileSetting, EmptyComposeTable, 0);
    if (!RuntimeDirectoryHasBus()) {
        setenv(BusAddressSetting, NoBus, 0);
    }
    setenv(XInputSetting, NoXInput, 0);
}

void SetWindowAsTheClassicLibrarys()
{
    setenv(BypassCompositorSetting, NoBypass, 0);
}

// Sets the setting where the user has set none; true when the program did.
static bool SetWhereUnset(const char *setting, const char *value)
{
    return std::getenv(setting) == nullptr && setenv(setting, value, 1) == 0;
}

OwnDrawingSettings SetSoftwareDrawing()
{
    OwnDrawingSettings own;
    own.renderer = SetWhereUnset(RendererSetting, SoftwareRenderer);
    const char *renderer = std::getenv(RendererSetting);
    if (renderer != nullptr && std::strcmp(renderer, SoftwareRenderer) == 0 &&
        std::getenv(WindowSurfaceSetting) == nullptr &&
        std::getenv(OpenGlLibrarySetting) == nullptr) {
        own.openGlLibrary = SetWhereUnset(OpenGlLibrarySetting, NoLibrary);
        own.windowSurface = SetWhereUnset(WindowSurfaceSetting, NativeWindowSurface);
    }
    return own;
}

static bool TakeBack(bool *own, const char *setting)
{
    const bool taken = *own;
    if (taken) {
        unsetenv(setting);
        *own = false;
    }
    return taken;
}

bool TakeBackDrawingSettings(OwnDrawingSettings *own, bool deepDisplay, bool windowsOffX11)
{
    bool taken = false;
    if (deepDisplay || windowsOffX11) {
        taken = TakeBack(&own->windowSurface, WindowSurfaceSetting);
    }
    if (deepDisplay) {
        taken = TakeBack(&own->renderer, RendererSetting) || taken;
        taken = TakeBack(&own->openGlLibrary, OpenGlLibrarySetting) || taken;
    }
    return taken;
}

void SetTextDriverThatDrawsNowhere()
{
    setenv(CacaDriverSetting, CacaDriverThatDrawsNowhere, 0);
}
