// window_manager.cpp: asking a window manager, and covering windows.

#include <X11/Xlib.h>

#include "window_manager.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>

// The answer is empty when the property is missing, since Xlib then reports success with type None
// and leaves the data null. The list is a snapshot: windows may come and go after it.
std::vector<Window> ManagedWindows(Display *connection)
{
    std::vector<Window> managed;
    Atom type;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char *data = nullptr;
    // The length counts 32-bit units, so at most the first 1024 windows are read.
    if (XGetWindowProperty(connection, DefaultRootWindow(connection),
                           XInternAtom(connection, "_NET_CLIENT_LIST", False), 0, 1024, False,
                           XA_WINDOW, &type, &format, &count, &remaining, &data) == Success &&
        data != nullptr) {
        if (type == XA_WINDOW && format == 32) {
            // Format 32 properties come back as longs, whatever their size.
            const auto *windows = reinterpret_cast<const unsigned long *>(data);
            managed.assign(windows, windows + count);
        }
        // Xlib allocated the data, which is freed whether or not its type matched.
        XFree(data);
    }
    return managed;
}

Window ManagedWindowOfSize(Display *connection, int width, int height)
{
    for (Window managed : ManagedWindows(connection)) {
        // Filled in when the call succeeds, so its result is tested before the fields. A minimised
        // window is not viewable and is passed over.
        XWindowAttributes attributes;
        if (XGetWindowAttributes(connection, managed, &attributes) &&
            attributes.map_state == IsViewable && attributes.width == width &&
            attributes.height == height) {
            return managed;
        }
    }
    return NoWindow;
}

void IconifyWindow(Display *connection, Window window)
{
    XIconifyWindow(connection, window, DefaultScreen(connection));
    // Flushing sends the request without waiting for the manager to act; callers wait until the
    // window is no longer viewable.
    XFlush(connection);
}

Window CoverArea(Display *connection, int x, int y, int width, int height)
{
    // The value mask names the two fields set here; the server is told nothing of the others.
    XSetWindowAttributes attributes;
    attributes.override_redirect = True;
    attributes.background_pixel = WhitePixel(connection, DefaultScreen(connection));
    Window cover =
        XCreateWindow(connection, DefaultRootWindow(connection), x, y, static_cast<unsigned>(width),
                      static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                      CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(connection, cover);
    // Returns once the server has handled the creation and mapping. False keeps events already
    // queued.
    XSync(connection, False);
    return cover;
}

void DestroyWindow(Display *connection, Window window)
{
    XDestroyWindow(connection, window);
    XSync(connection, False);
}

static std::string WindowId(Window window)
{
    // Room for "0x", 16 hexadecimal digits and the terminator, 19 characters in all.
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", window);
    return id;
}

static std::vector<std::string> DisplayEnvironment(const std::string &display)
{
    return {"DISPLAY=" + display, "WAYLAND_DISPLAY"};
}

bool AskWindowManager(const std::string &display, Window window,
                      const std::vector<std::string> &arguments)
{
    std::vector<std::string> command = {"wmctrl", "-i"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    // Replaces whole arguments equal to WINDOW: {"-c", "WINDOW"} for window 0x1400003 becomes
    // wmctrl -i -c 0x1400003.
    std::replace(command.begin(), command.end(), std::string("WINDOW"), WindowId(window));
    return RunToEnd(command, DisplayEnvironment(display), 5.0);
}

bool RunsOpenbox(const std::string &display)
{
    std::string answer;
    // The answer is searched after a successful run; a failed one gives false.
    return RunToEnd({"wmctrl", "-m"}, DisplayEnvironment(display), 5.0, &answer, true) &&
           answer.find("Openbox") != std::string::npos;
}
