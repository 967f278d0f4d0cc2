// window_manager.h: what the tests ask of a window manager in Xvfb, and how
// they know that it has started.

#ifndef WINDOW_MANAGER_H
#define WINDOW_MANAGER_H

#include "x_display.h"

#include <string>
#include <vector>

// The client windows a window manager manages (_NET_CLIENT_LIST), oldest
// first; empty without one.
std::vector<Window> ManagedWindows(Display *connection);
// Waits at most seconds until a window manager manages new windows: a probe
// window of the test's own, once mapped, is taken in (listed as a client and
// shown). Stops waiting as soon as the manager, started as *manager, has
// ended. No probe is left afterwards.
bool WaitUntilManaging(Display *connection, double seconds, ProgramRun *manager);
// Starts a window manager, command, on the server, with home as its home for
// settings and caches (HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME) and the
// environment's additions, and waits at most seconds until it manages
// windows (WaitUntilManaging). Returns "" then; otherwise what it saw: that
// the manager ended, and how, or did not start within seconds, and what it
// wrote on its standard output and error.
std::string StartWindowManager(ProgramRun *manager, XServer *on,
                               const std::vector<std::string> &command, const std::string &home,
                               const std::vector<std::string> &environment, double seconds);
// Asks the window manager to minimise the window (ICCCM WM_CHANGE_STATE).
void IconifyWindow(Display *connection, Window window);

// Runs wmctrl against the display with -i and the arguments, WINDOW standing
// for the window given; "" when it succeeded, otherwise the command and how
// it failed.
std::string AskWindowManager(const std::string &display, Window window,
                             const std::vector<std::string> &arguments);

#endif
