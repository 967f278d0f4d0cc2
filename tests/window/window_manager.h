// window_manager.h: what the tests ask of a window manager (openbox in Xvfb)
// and the windows they put in front of the program's.

#ifndef WINDOW_MANAGER_H
#define WINDOW_MANAGER_H

#include "x_display.h"

#include <string>
#include <vector>

// The client windows a window manager manages (_NET_CLIENT_LIST), oldest
// first; empty without one.
std::vector<Window> ManagedWindows(Display *connection);
// The first viewable managed window of the given size, or NoWindow.
Window ManagedWindowOfSize(Display *connection, int width, int height);
// Asks the window manager to minimise the window (ICCCM WM_CHANGE_STATE).
void IconifyWindow(Display *connection, Window window);
// A plain white window that no window manager moves, over the given part of
// the screen; gone again with DestroyWindow.
Window CoverArea(Display *connection, int x, int y, int width, int height);
void DestroyWindow(Display *connection, Window window);

// Runs wmctrl against the display with -i and the arguments, WINDOW standing
// for the window given; true when it succeeded.
bool AskWindowManager(const std::string &display, Window window,
                      const std::vector<std::string> &arguments);
// Whether openbox runs on the display and has announced itself.
bool RunsOpenbox(const std::string &display);

#endif
