// window_properties.cpp: ICCCM and EWMH properties through Xlib.

#include <X11/Xlib.h>

#include "window_properties.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

std::optional<std::string> TextProperty(Display *connection, Window window, const char *name)
{
    XTextProperty property = {};
    if (!XGetTextProperty(connection, window, &property, XInternAtom(connection, name, False)) ||
        property.value == nullptr) {
        return std::nullopt;
    }
    // Copied by length, so null bytes inside the value are kept.
    std::string text(reinterpret_cast<const char *>(property.value), property.nitems);
    XFree(property.value);
    return text;
}

bool HasProperty(Display *connection, Window window, const char *name)
{
    Atom type = None;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char *data = nullptr;
    // Success alone doesn't prove the property exists: for a missing one the call succeeds and the
    // type stays None. An empty property still has a type and counts as present.
    const bool read =
        XGetWindowProperty(connection, window, XInternAtom(connection, name, False), 0, 1, False,
                           AnyPropertyType, &type, &format, &items, &left, &data) == Success;
    if (data != nullptr) {
        XFree(data);
    }
    return read && type != None;
}

std::optional<std::string> WindowClass(Display *connection, Window window)
{
    XClassHint hint = {};
    // Xlib allocates both strings on success, so both are freed below though one is used.
    if (!XGetClassHint(connection, window, &hint)) {
        return std::nullopt;
    }
    // Copied before the hint's strings are freed.
    std::string name = hint.res_class != nullptr ? hint.res_class : "";
    XFree(hint.res_name);
    XFree(hint.res_class);
    return name;
}

std::optional<std::string> WindowInstance(Display *connection, Window window)
{
    XClassHint hint = {};
    if (!XGetClassHint(connection, window, &hint)) {
        return std::nullopt;
    }
    // WM_CLASS holds the instance first, then the class: "xterm", "XTerm" gives "xterm" here and
    // "XTerm" from WindowClass.
    std::string name = hint.res_name != nullptr ? hint.res_name : "";
    XFree(hint.res_name);
    XFree(hint.res_class);
    return name;
}

bool ReadSizeLimits(Display *connection, Window window, SizeLimits *limits)
{
    XSizeHints hints = {};
    long supplied = 0;
    // Both flags must be set. With PMinSize (16) alone, the masked value 16 differs from 48, so
    // the result is false and the caller's limits stay untouched.
    if (!XGetWMNormalHints(connection, window, &hints, &supplied) ||
        (hints.flags & (PMinSize | PMaxSize)) != (PMinSize | PMaxSize)) {
        return false;
    }
    *limits = {hints.min_width, hints.min_height, hints.max_width, hints.max_height};
    return true;
}
