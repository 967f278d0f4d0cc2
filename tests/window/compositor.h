// compositor.h: a headless sway for the Wayland tests, run by the unprivileged
// user nobody (sway will not run as root). Its Xwayland admits root's
// programs once told so (xhost), so the program runs as the test does: it and
// its files need not be readable by nobody, wherever the build lives.

#ifndef COMPOSITOR_H
#define COMPOSITOR_H

#include "process.h"
#include "x_display.h"

#include <string>
#include <vector>

// A headless sway with a runtime directory of its own. Its destructor stops it.
struct Compositor {
    std::string directory;
    std::string waylandDisplay;
    std::string xDisplay;
    std::string ipcSocket;
    ProgramRun process;

    Compositor() = default;
    Compositor(const Compositor &) = delete;
    Compositor &operator=(const Compositor &) = delete;
    ~Compositor();
};

// Starts sway with a black 1024 x 768 screen and no borders, every window
// floated into the top-left corner. False when it did not come up.
bool StartCompositor(Compositor *compositor);

// What a client of the compositor is given. With x11 it is pointed at
// Xwayland; otherwise it finds only the Wayland display.
std::vector<std::string> ClientEnvironment(const Compositor &compositor, bool x11);

// Runs a client command (grim, swaymsg, wtype) to its end; its output, or ""
// when it failed.
std::string AskCompositor(const Compositor &compositor, const std::vector<std::string> &command);

// The screen's top-left width x height, as the compositor shows it (grim).
bool GrabScreenCorner(const Compositor &compositor, int width, int height, Picture *picture);

// How the compositor shows the process's window: "xdg_shell" for a Wayland
// client, "xwayland" for an X one; "" while it has none.
std::string ShellOfProcess(const Compositor &compositor, pid_t pid);

#endif
