// xlib-floor: the least any program can do to show a picture in the same
// window as gradient-window, with nothing but Xlib. The start-up benchmark
// times every other program against it: what it takes is the cost of the X
// server, the loader and one connection, which no toolkit can go below.
//
// It prepares the whole window's image (the colour the picture has at its
// top-left corner in every pixel) before it maps the window, puts it into the
// window on each Expose, and waits until Escape or a close request. The
// window asks to keep the picture's size, as the program's does, and has a
// class and its process id, so that Wayland compositors find it as they find
// the others.

#include "pixel_channels.h"
#include "scene_constants.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <cstdlib>

// The window's image, filled with the scene's top-left colour; null when the
// screen's visual is not TrueColor of 32 bits a pixel. The caller owns it
// (XDestroyImage).
static XImage *PreparedImage(Display *display)
{
    const int screen = DefaultScreen(display);
    Visual *visual = DefaultVisual(display, screen);
    const int depth = DefaultDepth(display, screen);
    const size_t bytes = static_cast<size_t>(SceneWidth) * SceneHeight * 4;
    char *pixels = static_cast<char *>(std::malloc(bytes));
    if (pixels == nullptr) {
        return nullptr;
    }
    XImage *image = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, pixels,
                                 SceneWidth, SceneHeight, 32, 0);
    if (image == nullptr || image->bits_per_pixel != 32) {
        if (image != nullptr) {
            XDestroyImage(image);
        } else {
            std::free(pixels);
        }
        return nullptr;
    }
    const PackedColor corner = SceneCorners[0];
    const unsigned long pixel = ChannelInPixel(RedOf(corner), visual->red_mask) |
                                ChannelInPixel(GreenOf(corner), visual->green_mask) |
                                ChannelInPixel(BlueOf(corner), visual->blue_mask);
    for (int y = 0; y < SceneHeight; ++y) {
        for (int x = 0; x < SceneWidth; ++x) {
            XPutPixel(image, x, y, pixel);
        }
    }
    return image;
}

int main(int, char **)
{
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return 1;
    }
    XImage *image = PreparedImage(display);
    if (image == nullptr) {
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    const Window window =
        XCreateSimpleWindow(display, root, 0, 0, SceneWidth, SceneHeight, 0, 0, 0);
    XSizeHints *size = XAllocSizeHints();
    size->flags = PMinSize | PMaxSize;
    size->min_width = size->max_width = SceneWidth;
    size->min_height = size->max_height = SceneHeight;
    XSetWMNormalHints(display, window, size);
    XFree(size);
    char name[] = "xlib-floor";
    XClassHint windowClass = {name, name};
    XSetClassHint(display, window, &windowClass);
    // One round trip for both names. Wayland compositors tell an Xwayland
    // window's process by its _NET_WM_PID.
    char closeName[] = "WM_DELETE_WINDOW", processName[] = "_NET_WM_PID";
    char *names[] = {closeName, processName};
    Atom atoms[2];
    XInternAtoms(display, names, 2, False, atoms);
    const Atom closeRequest = atoms[0];
    XSetWMProtocols(display, window, atoms, 1);
    const long process = getpid();
    XChangeProperty(display, window, atoms[1], XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&process), 1);
    XSelectInput(display, window, ExposureMask | KeyPressMask);
    const GC context = XCreateGC(display, window, 0, nullptr);
    XMapWindow(display, window);

    for (bool quit = false; !quit;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == Expose && event.xexpose.count == 0) {
            XPutImage(display, window, context, image, 0, 0, 0, 0, SceneWidth, SceneHeight);
            XFlush(display);
        }
        quit = (event.type == KeyPress && XLookupKeysym(&event.xkey, 0) == XK_Escape) ||
               (event.type == ClientMessage &&
                static_cast<Atom>(event.xclient.data.l[0]) == closeRequest);
    }
    XDestroyImage(image);
    XFreeGC(display, context);
    XCloseDisplay(display);
    return 0;
}
