// sdl_settings.h: every setting the program hands SDL and libcaca through
// the environment before it starts them, each with its reason, in one table
// (SdlSettings), and the functions that make them and take some back.
//
// A setting is made only where the user has set none (an empty class setting
// counts as none), so that a user's own choice wins wherever it can work
// (the one exception: WithoutTextTerminal). The table is the
// one list: the program makes what it holds, the start-settings probe of the
// tests writes down what it names, and a test holds the manual page and
// where-it-runs.md to it. A new setting is a new row (docs/maintaining.md).

#ifndef SDL_SETTINGS_H
#define SDL_SETTINGS_H

#include <cstddef>
#include <iterator>

// When the program makes a setting, beyond the user having set none.
enum class SettingRule {
    // A window class: the user's own from either class setting, else the
    // program's, given to every class setting left unset or empty.
    WindowClass,
    // At every start.
    Always,
    // Where the session has no message bus: no address, no "bus" in the
    // runtime directory.
    WithoutSessionBus,
    // Where standard output is no terminal that could show the classic
    // library's text drawing, or libcaca lacks the user's driver, over a
    // value of the user's own too: no driver's text can be seen there (the
    // program refuses SDL's text driver), and the user's choice holds
    // wherever it can draw.
    WithoutTextTerminal,
    // Where SDL may draw on X11 (SdlMayDrawOnX11, driver_choice.h). Taken
    // back, and SDL started again, where SDL then draws elsewhere or on a
    // display of more than 8 bits a channel: SDL's own drawing holds there.
    Drawing,
    // As Drawing, and only where the renderer is software and the user has
    // named nothing of OpenGL (neither setting of this rule).
    DrawingInSoftwareAlone,
};

struct SdlSetting {
    const char *name;
    const char *value;
    SettingRule rule;
};

// clang-format off
inline constexpr SdlSetting SdlSettings[] = {
    // The window's class, which docks and task switchers match with the menu
    // entry's StartupWMClass. Left to itself SDL takes the name of the
    // executable, which is another one when the program is started through a
    // dynamic loader or under another name. SDL 1.2 and SDL 2 read the first,
    // SDL 3 the second; both also give the Wayland app_id. An empty class
    // names none (SDL 1.2 and 2 would give the window an empty class, SDL 3
    // the executable's name).
    {"SDL_VIDEO_X11_WMCLASS", "gradient-window", SettingRule::WindowClass},
    {"SDL_APP_ID", "gradient-window", SettingRule::WindowClass},

    // sdl2-compat has SDL 3 wait, after each change to a window, until the
    // window system has made it, as SDL 2 did; without a window manager the
    // wait for the new window ends only after 100 ms. The program changes no
    // window after opening it.
    {"SDL_VIDEO_SYNC_WINDOW_OPERATIONS", "0", SettingRule::Always},

    // Xlib's input method, which every SDL opens on X11, first reads the
    // locale's whole compose table (5,726 lines for UTF-8; the cost is in
    // docs/performance.md); so does libxkbcommon for SDL 2 and 3 on Wayland.
    // The program takes no text, only its quit keys, so an empty table loses
    // it nothing. libX11 ships one, of comments alone: an empty file would do
    // for Xlib, but libxkbcommon maps the file and cannot map one of no bytes
    // (/dev/null), which SDL 2.26 then lets it report on standard error.
    {"XCOMPOSEFILE", "/usr/share/X11/locale/ja/Compose", SettingRule::Always},

    // SDL 3 sets up XInput 2 on X11, for relative mouse motion, touch, pens,
    // smooth scrolling and telling keyboards and mice apart: 20 round trips
    // to the X server as it starts. The program takes keys and a close
    // request alone, which SDL then reads from X's core events. SDL 2 has no
    // such setting.
    {"SDL_VIDEO_X11_XINPUT2", "0", SettingRule::Always},

    // SDL 2 and 3 mark every window on X11 with _NET_WM_BYPASS_COMPOSITOR,
    // which asks a compositing manager to stop compositing while the window
    // is shown, meant for full-screen games: KWin may suspend its effects
    // for the whole desktop. The classic library's window asks nothing of the
    // kind, nor need one that shows one picture.
    {"SDL_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR", "0", SettingRule::Always},

    // SDL 2 and 3 connect to the session's message bus as they start (to keep
    // the screen saver off, among other things the program does not use).
    // Where the session has none, libdbus forks to start one for the X
    // display (dbus-launch --autolaunch): a bus daemon that outlives the
    // program where dbus-x11 is installed, a few milliseconds of looking for
    // it where it is not. An address of a kind libdbus does not know fails at
    // once.
    {"DBUS_SESSION_BUS_ADDRESS", "disabled:", SettingRule::WithoutSessionBus},

    // libcaca's terminal drivers (ncurses, slang, a user's choice too) end
    // the whole process inside SDL_Init on a terminal type they cannot use
    // (none, or one the system does not know), with their own words and
    // status; a driver libcaca lacks opens nothing, and the classic library
    // crashes stopping it (caca_drivers.h). Its null driver draws nowhere,
    // and the program then refuses the text driver as it does for any
    // output that cannot show it.
    {"CACA_DRIVER", "null", SettingRule::WithoutTextTerminal},

    // sdl12-compat shows the software screen through an SDL renderer, and
    // left to itself SDL picks an OpenGL one, loading Mesa's OpenGL and LLVM
    // (about 90 MiB and a hundred milliseconds) to show one picture on X11.
    // SDL 2 and SDL 3 read this one; the classic library reads none of the
    // drawing settings. Elsewhere than on X11 SDL has no window surface that
    // the software renderer could draw on without OpenGL anyway.
    {"SDL_RENDER_DRIVER", "software", SettingRule::Drawing},

    // sdl12-compat 1.2.70 and later also ask for an OpenGL window wherever
    // SDL's first renderer is OpenGL, whichever renderer then draws, and SDL
    // loads OpenGL (GLX) for such a window on X11, as it does to try an
    // OpenGL window surface. Where no OpenGL library can be loaded, both go
    // without, as on a machine that has none; /dev/null is never one.
    {"SDL_OPENGL_LIBRARY", "/dev/null", SettingRule::DrawingInSoftwareAlone},

    // SDL 2 and 3 try, for the software renderer's window surface, every
    // other renderer first (OpenGL, OpenGL ES 2): each makes the window again
    // as an OpenGL one, so that it is mapped three times within a few
    // milliseconds, and SDL 3 waits for each. X11 has a window surface of its
    // own, which this setting has SDL use at once. SDL's Wayland back end has
    // none: there the setting would leave no window surface at all.
    {"SDL_FRAMEBUFFER_ACCELERATION", "0", SettingRule::DrawingInSoftwareAlone},
};
// clang-format on

constexpr size_t SdlSettingCount = std::size(SdlSettings);

// Which rows of SdlSettings the program made itself (the user had set none).
struct MadeSettings {
    bool made[SdlSettingCount] = {};
};

// Makes every setting of the table the user left unset whose rule holds:
// the text driver's where textShows is false, the drawing settings where
// drawingOnX11 is true. Returns which it made.
MadeSettings MakeSdlSettings(bool textShows, bool drawingOnX11);

// Takes back the drawing settings the program made, before SDL is started
// again, so that SDL draws its own way; clears them in made. False when none
// was made.
bool TakeBackDrawingSettings(MadeSettings *made);

#endif
