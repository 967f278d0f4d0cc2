// x_display.cpp: Xvfb, its windows and pixels, and XTest input.

#include <X11/Xlib.h>

#include "x_display.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

// The program creates and destroys windows while the tests look at them: a
// request about a window that has just gone fails, and that is no reason to
// end the test process, which is what Xlib's default handler does.
static int IgnoreXError(Display *, XErrorEvent *)
{
    return 0;
}

XServer::~XServer()
{
    StopXServer(this);
}

bool StartXServer(XServer *server, int depth)
{
    XSetErrorHandler(IgnoreXError);
    // Xvfb writes the display number it chose to standard output once it
    // accepts connections.
    if (!StartProgram(&server->process,
                      {"Xvfb", "-displayfd", "1", "-screen", "0",
                       "1024x768x" + std::to_string(depth), "-nolisten", "tcp", "-noreset"},
                      {}, true)) {
        return false;
    }
    std::string number;
    pollfd ready = {server->process.output, POLLIN, 0};
    while (poll(&ready, 1, 10000) == 1) {
        char c;
        if (read(server->process.output, &c, 1) != 1 || c == '\n') {
            break;
        }
        number += c;
    }
    if (!number.empty()) {
        server->display = ":" + number;
        server->connection = XOpenDisplay(server->display.c_str());
    }
    if (server->connection == nullptr) {
        StopXServer(server);
        return false;
    }
    return true;
}

void StopXServer(XServer *server)
{
    if (server->connection != nullptr) {
        XCloseDisplay(server->connection);
        server->connection = nullptr;
    }
    if (!HasEnded(&server->process)) {
        kill(server->process.pid, SIGTERM);
        WaitForExit(&server->process, 10.0);
    }
    StopProgram(&server->process);
}

void AbandonXServer(XServer *server)
{
    server->connection = nullptr;
    StopProgram(&server->process);
}

std::string UnusedDisplay()
{
    for (int number = 4000;; ++number) {
        std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
        std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        if (access(lock.c_str(), F_OK) != 0 && access(socket.c_str(), F_OK) != 0) {
            return ":" + std::to_string(number);
        }
    }
}

// Depth first, a parent before its children, so that a top-level window
// comes before the windows inside it.
static Window FindViewable(Display *connection, Window parent, int width, int height)
{
    Window root, grandparent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(connection, parent, &root, &grandparent, &children, &count)) {
        return NoWindow;
    }
    Window found = NoWindow;
    for (unsigned i = 0; i < count && found == NoWindow; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(connection, children[i], &attributes) ||
            attributes.map_state != IsViewable) {
            continue;
        }
        if (attributes.width == width && attributes.height == height) {
            found = children[i];
        } else {
            found = FindViewable(connection, children[i], width, height);
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

Window FindWindow(Display *connection, int width, int height)
{
    return FindViewable(connection, DefaultRootWindow(connection), width, height);
}

Window WaitForWindow(Display *connection, int width, int height, double seconds)
{
    Clock::time_point start = Clock::now();
    do {
        Window window = FindWindow(connection, width, height);
        if (window != NoWindow) {
            return window;
        }
        Pause(10);
    } while (SecondsSince(start) < seconds);
    return NoWindow;
}

bool WaitForNoWindowOfSize(Display *connection, int width, int height, double seconds)
{
    Clock::time_point start = Clock::now();
    while (FindWindow(connection, width, height) != NoWindow) {
        if (SecondsSince(start) >= seconds) {
            return false;
        }
        Pause(2);
    }
    return true;
}

void WatchForWindows(Display *connection)
{
    XSelectInput(connection, DefaultRootWindow(connection), SubstructureNotifyMask);
    XSync(connection, False);
    XEvent discarded;
    while (XCheckMaskEvent(connection, SubstructureNotifyMask, &discarded)) {
    }
}

int WindowsMappedSinceWatching(Display *connection)
{
    XSync(connection, False);
    int mapped = 0;
    XEvent event;
    while (XCheckMaskEvent(connection, SubstructureNotifyMask, &event)) {
        mapped += event.type == MapNotify;
    }
    return mapped;
}

Rgb PixelAt(const Picture &picture, int x, int y)
{
    return picture.pixels[static_cast<size_t>(y) * picture.width + x];
}

// The channel under the mask, cut to its top 8 bits.
static int Channel(unsigned long pixel, unsigned long mask)
{
    if (mask == 0) {
        return 0;
    }
    int shift = 0;
    while (((mask >> shift) & 1) == 0) {
        ++shift;
    }
    int bits = 0;
    while (((mask >> (shift + bits)) & 1) != 0) {
        ++bits;
    }
    const unsigned long value = (pixel & mask) >> shift;
    return static_cast<int>(bits > 8 ? value >> (bits - 8) : value);
}

// The image of a part of the window. Without a window manager or compositor,
// what the window shows is what the root window holds at its place.
static XImage *ReadImage(Display *connection, Window window, int x, int y, int width, int height)
{
    int rootX = 0, rootY = 0;
    Window child;
    XTranslateCoordinates(connection, window, DefaultRootWindow(connection), x, y, &rootX, &rootY,
                          &child);
    return XGetImage(connection, DefaultRootWindow(connection), rootX, rootY,
                     static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes,
                     ZPixmap);
}

static Rgb PixelOf(XImage *image, int x, int y)
{
    unsigned long pixel = XGetPixel(image, x, y);
    return {Channel(pixel, image->red_mask), Channel(pixel, image->green_mask),
            Channel(pixel, image->blue_mask)};
}

bool GrabWindow(Display *connection, Window window, Picture *picture)
{
    int width = 0, height = 0;
    if (!WindowSize(connection, window, &width, &height)) {
        return false;
    }
    XImage *image = ReadImage(connection, window, 0, 0, width, height);
    if (image == nullptr) {
        return false;
    }
    picture->width = width;
    picture->height = height;
    picture->pixels.clear();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            picture->pixels.push_back(PixelOf(image, x, y));
        }
    }
    XDestroyImage(image);
    return true;
}

bool ReadPixel(Display *connection, Window window, int x, int y, Rgb *pixel)
{
    XImage *image = ReadImage(connection, window, x, y, 1, 1);
    if (image == nullptr) {
        return false;
    }
    *pixel = PixelOf(image, 0, 0);
    XDestroyImage(image);
    return true;
}

Window WaitForPixel(Display *connection, int width, int height, int x, int y, Rgb color,
                    double seconds)
{
    Clock::time_point start = Clock::now();
    do {
        Window window = WaitForWindow(connection, width, height, seconds - SecondsSince(start));
        Rgb shown;
        if (window != NoWindow && ReadPixel(connection, window, x, y, &shown) && shown == color) {
            return window;
        }
        // Short, so that a benchmark timing the first frame loses little.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    } while (SecondsSince(start) < seconds);
    return NoWindow;
}

bool WindowSize(Display *connection, Window window, int *width, int *height)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(connection, window, &attributes)) {
        return false;
    }
    *width = attributes.width;
    *height = attributes.height;
    return true;
}

void Sync(Display *connection)
{
    XSync(connection, False);
}

void MovePointer(Display *connection, Window window, int x, int y)
{
    int rootX = 0, rootY = 0;
    Window child;
    XTranslateCoordinates(connection, window, DefaultRootWindow(connection), x, y, &rootX, &rootY,
                          &child);
    MovePointerOnRoot(connection, rootX, rootY);
}

void MovePointerOnRoot(Display *connection, int x, int y)
{
    XTestFakeMotionEvent(connection, DefaultScreen(connection), x, y, CurrentTime);
    XFlush(connection);
}

void Click(Display *connection, unsigned button)
{
    XTestFakeButtonEvent(connection, button, True, CurrentTime);
    XTestFakeButtonEvent(connection, button, False, CurrentTime);
    XFlush(connection);
}

void Key(Display *connection, unsigned long keysym, bool down)
{
    KeyCode code = XKeysymToKeycode(connection, keysym);
    XTestFakeKeyEvent(connection, code, down ? True : False, CurrentTime);
    XFlush(connection);
}

void FocusWindow(Display *connection, Window window)
{
    XSetInputFocus(connection, window, RevertToPointerRoot, CurrentTime);
    XSync(connection, False);
}

void SendCloseRequest(Display *connection, Window window)
{
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(connection, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(connection, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(connection, window, False, NoEventMask, &event);
    XFlush(connection);
}

bool WindowPosition(Display *connection, Window window, int *x, int *y)
{
    Window child;
    return XTranslateCoordinates(connection, window, DefaultRootWindow(connection), 0, 0, x, y,
                                 &child) != 0;
}
