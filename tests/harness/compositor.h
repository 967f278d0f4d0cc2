// compositor.h: a headless sway for the Wayland tests, run by the user who
// runs the tests or, where that is root, by the unprivileged user nobody
// (sway will not run as root). Its Xwayland admits the tests' user once told
// so (xhost), so the program runs as the test does: it and its files need not
// be readable by nobody, wherever the build lives.

#ifndef COMPOSITOR_H
#define COMPOSITOR_H

#include "picture.h"
#include "process.h"

#include <string>
#include <vector>

// How sway lays out new windows.
enum class Layout {
    // Every window floated into the top-left corner.
    Floating,
    // Sway's own default: windows tiled, and only those that ask for a fixed
    // size floated in the middle.
    Tiling,
};

// A headless sway with a runtime directory of its own, and a keyboard on its
// seat. Its destructor stops them.
struct Compositor {
    std::string directory;
    std::string waylandDisplay;
    std::string xDisplay;
    std::string ipcSocket;
    ProgramRun process;
    ProgramRun keyboard;

    Compositor() = default;
    Compositor(const Compositor &) = delete;
    Compositor &operator=(const Compositor &) = delete;
    ~Compositor();
};

// Starts sway with a black 1024 x 768 screen in the layout, no borders or
// title bars, and waits until its screen and its Xwayland are up and its seat
// has a keyboard. False when they did not come up.
//
// A headless sway has no keyboard of its own. A client takes the keyboard
// of a seat only once the seat has one, after it has been told so: a key
// from a virtual keyboard that came with it (wtype) would be lost on a
// client that had not got that far, as on a busy machine it may not have.
// A keyboard that is there from the start, as on a user's desktop, is one
// every client has taken before it shows a window. It is a virtual keyboard
// that types nothing.
bool StartCompositor(Compositor *compositor, Layout layout);

// The environment changes for a client of the compositor. With x11 it is
// pointed at Xwayland; otherwise it finds only the Wayland display.
std::vector<std::string> CompositorClientEnvironment(const Compositor &compositor, bool x11);

// Runs a client of the compositor (grim, swaymsg, wtype) to its end; its
// output, or "" when it failed.
std::string RunCompositorClient(const Compositor &compositor,
                                const std::vector<std::string> &command);

// How the compositor shows a process's window: its container's id in sway's
// tree; "xdg_shell" for a Wayland client, "xwayland" for an X one; its
// application id (a Wayland client's app_id, an X client's class); whether it
// floats; where its contents are on the screen.
struct View {
    long id = 0;
    std::string shell;
    std::string application;
    bool floating = false;
    int x = 0, y = 0, width = 0, height = 0;
};
// False while the process has no window that can be seen.
bool ViewOfProcess(const Compositor &compositor, pid_t pid, View *view);

// The windows the compositor shows from the moment WatchShownWindows
// returns: sway's window events, each "new" one (a window mapped) written
// down as a line "CONTAINER PID".
struct ShownWindows {
    ProgramRun watcher;
    std::string lines;
};
// False when the watch did not start within seconds.
bool WatchShownWindows(const Compositor &compositor, ShownWindows *shown, double seconds);
// The containers of the process that the compositor has shown since the
// watch began, read until the container last among them is there (or
// seconds pass).
std::vector<long> ShownWindowsOfProcess(ShownWindows *shown, pid_t pid, long last, double seconds);
// Waits at most seconds until the compositor has shown a window of the
// process: it tells so the moment it maps the window, once the window's
// first picture has come. True once it has.
bool WaitForShownWindowOfProcess(ShownWindows *shown, pid_t pid, double seconds);
// Forgets the windows shown so far, so that a process id that comes round
// again is taken for the new process it is.
void ForgetShownWindows(ShownWindows *shown);

// The view's contents as the compositor shows them (grim).
bool GrabView(const Compositor &compositor, const View &view, Picture *picture);

#endif
