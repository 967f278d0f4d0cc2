// window_properties.h: what a program's top-level window tells window
// managers and docks (ICCCM and EWMH properties), as the tests read them.

#ifndef WINDOW_PROPERTIES_H
#define WINDOW_PROPERTIES_H

#include "x_display.h"

#include <optional>
#include <string>

// A text property such as WM_NAME or _NET_WM_NAME; nullopt where it is unset.
std::optional<std::string> TextProperty(Display *connection, Window window, const char *name);

// Whether the window carries the property at all, of whatever type.
bool HasProperty(Display *connection, Window window, const char *name);

// The class half of WM_CLASS (what a desktop entry's StartupWMClass names);
// nullopt where WM_CLASS is unset.
std::optional<std::string> WindowClass(Display *connection, Window window);
// The instance half of WM_CLASS (what xdotool search --classname finds).
std::optional<std::string> WindowInstance(Display *connection, Window window);

// The size limits of WM_NORMAL_HINTS; false where either limit is not given.
struct SizeLimits {
    int minimumWidth, minimumHeight, maximumWidth, maximumHeight;
};
bool ReadSizeLimits(Display *connection, Window window, SizeLimits *limits);

#endif
