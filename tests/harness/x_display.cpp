// x_display.cpp: Xvfb, its windows and pixels, and XTest input.

#include <X11/Xlib.h>

#include "x_display.h"

#include "pixel_channels.h"
#include "time_limits.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

// The program creates and destroys windows while the tests look at them: a
// request about a window that has just gone fails, and that is no reason to
// end the test process, which is what Xlib's default handler does.
static int IgnoreXError(Display *, XErrorEvent *)
{
    // Xlib ignores this value. A failed request then shows only in the result of the call that
    // made it, a zero status or a null image, which callers here test.
    return 0;
}

XServer::~XServer()
{
    // This also runs after StopXServer or AbandonXServer. Both leave the connection null, so the
    // display is not closed a second time.
    StopXServer(this);
}

// Whether the server offers the extension of that name.
static bool HasExtension(Display *connection, const char *name)
{
    int opcode = 0, firstEvent = 0, firstError = 0;
    return XQueryExtension(connection, name, &opcode, &firstEvent, &firstError) != False;
}

bool StartXServer(XServer *server, int depth, SharedMemory sharedMemory)
{
    constexpr const char *SharedMemoryExtension = "MIT-SHM";
    // The handler belongs to the whole process, not to one connection, so it is in place before
    // the first display is opened.
    XSetErrorHandler(IgnoreXError);
    // Xvfb writes the display number it chose to standard output once it
    // accepts connections.
    std::vector<std::string> command = {
        "Xvfb",      "-displayfd", "1",       "-screen", "0", "1024x768x" + std::to_string(depth),
        "-nolisten", "tcp",        "-noreset"};
    if (sharedMemory == SharedMemory::Withheld) {
        command.insert(command.end(), {"-extension", SharedMemoryExtension});
    }
    if (!StartProgram(&server->process, command, {}, true)) {
        return false;
    }
    std::string number;
    const Clock::time_point start = Clock::now();
    // The number is read a byte at a time up to its newline, with poll before each read so that a
    // silent server cannot block the test past the limit. Adding 1 to the milliseconds keeps a
    // last fraction from becoming a poll that does not wait: 0.0004 s gives 0 + 1 = 1 ms.
    pollfd ready = {server->process.output, POLLIN, 0};
    for (double left = StartLimitSeconds;
         left > 0 && poll(&ready, 1, static_cast<int>(left * 1000) + 1) == 1;
         left = StartLimitSeconds - SecondsSince(start)) {
        char c;
        // End of file, as when Xvfb ends at once, stops the loop like the newline does. With no
        // digit read, the display is never opened and the start fails below.
        if (read(server->process.output, &c, 1) != 1 || c == '\n') {
            break;
        }
        number += c;
    }
    if (!number.empty()) {
        server->display = ":" + number;
        server->connection = XOpenDisplay(server->display.c_str());
    }
    // A server that still offers shared memory although it was to be withheld counts as a failed
    // start. A test of the path without it would otherwise pass while using it.
    if (server->connection == nullptr ||
        (sharedMemory == SharedMemory::Withheld &&
         HasExtension(server->connection, SharedMemoryExtension))) {
        StopXServer(server);
        return false;
    }
    return true;
}

void StopXServer(XServer *server)
{
    // The connection is closed while the server still runs. Once the server has gone, Xlib's
    // handler for a broken connection would end the test process.
    if (server->connection != nullptr) {
        XCloseDisplay(server->connection);
        server->connection = nullptr;
    }
    if (!HasEnded(&server->process)) {
        // SIGTERM lets Xvfb shut down in order and remove its lock file and socket, the two things
        // UnusedDisplay looks for. StopProgram follows whether or not it ended within the limit.
        kill(server->process.pid, SIGTERM);
        WaitForExit(&server->process, EndLimitSeconds);
    }
    StopProgram(&server->process);
}

void AbandonXServer(XServer *server)
{
    // For a server that is gone or going: the connection is dropped without XCloseDisplay, which
    // talks to the server and would end the test process on a broken connection. Its memory is
    // given up for that.
    server->connection = nullptr;
    StopProgram(&server->process);
}

std::string UnusedDisplay()
{
    // A number counts as used if either its lock file or its socket exists. Nothing is reserved
    // here, so the name stays unused only until some server takes it.
    for (int number = 4000;; ++number) {
        std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
        std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        if (access(lock.c_str(), F_OK) != 0 && access(socket.c_str(), F_OK) != 0) {
            return ":" + std::to_string(number);
        }
    }
}

// The resource bases of the server's clients that belong to the process, and
// the mask that takes a resource id to its client's base.
static std::vector<XID> ClientsOfProcess(Display *connection, pid_t pid, XID *resourceMask)
{
    // Every client's base, and the mask. XResQueryClients answers a true
    // status, as the rest of Xlib does; XResQueryClientIds answers Success (0).
    std::vector<XID> every;
    int clientCount = 0;
    XResClient *clients = nullptr;
    *resourceMask = 0;
    if (XResQueryClients(connection, &clientCount, &clients) != 0 && clients != nullptr) {
        for (int i = 0; i < clientCount; ++i) {
            // The bases are kept for the byte order check below, where an id is believed only if a
            // client really has it. The mask is the same for every client, so it does not matter
            // which one sets it last.
            every.push_back(clients[i].resource_base);
            *resourceMask = clients[i].resource_mask;
        }
        XFree(clients);
    }
    std::vector<XID> bases;
    // Client 0 asks about all clients at once, and the mask limits the answers to process ids.
    XResClientIdSpec all = {0, XRES_CLIENT_ID_PID_MASK};
    long count = 0;
    XResClientIdValue *ids = nullptr;
    if (XResQueryClientIds(connection, 1, &all, &count, &ids) != Success) {
        return bases;
    }
    for (long i = 0; i < count; ++i) {
        // Each answer: the client with what was asked of it, then the
        // answer's length and value.
        [[maybe_unused]] const auto &[asked, length, value] = ids[i];
        if (asked.mask != XRES_CLIENT_ID_PID_MASK || XResGetClientPid(&ids[i]) != pid) {
            continue;
        }
        // The server gives the id of a client of the other byte order (a
        // big-endian program under qemu-user) with its bytes swapped.
        const XID base = asked.client;
        // Resource ids have 32 bits although XID may be wider, hence the cast before swapping. A
        // base of 0x00400000 given swapped arrives as 0x00004000; if no client has that base,
        // swapping again yields 0x00400000, which is in the list. The id as given is tried first,
        // so an ordinary client is not swapped.
        const XID swapped = __builtin_bswap32(static_cast<std::uint32_t>(base));
        if (std::find(every.begin(), every.end(), base) != every.end()) {
            bases.push_back(base);
        } else if (std::find(every.begin(), every.end(), swapped) != every.end()) {
            bases.push_back(swapped);
        }
    }
    XResClientIdsDestroy(count, ids);
    return bases;
}

// Depth first from the top of the stacking order, a parent before its
// children, so that a window comes before the windows inside it.
static Window OutermostOwned(Display *connection, Window parent, const std::vector<XID> &bases,
                             XID resourceMask)
{
    Window root, grandparent, *children = nullptr;
    unsigned count = 0;
    // A window that went away since its parent was listed has no tree to give, and the search goes
    // on with its siblings.
    if (!XQueryTree(connection, parent, &root, &grandparent, &children, &count)) {
        return NoWindow;
    }
    Window found = NoWindow;
    // XQueryTree lists children from bottom to top, so counting down starts at the topmost. The
    // test comes before the decrement, which suits an unsigned index: a count of 3 visits 2, 1 and
    // 0, and a count of 0 visits nothing.
    for (unsigned i = count; i-- > 0 && found == NoWindow;) {
        XWindowAttributes attributes;
        // Skipping a window skips what is inside it too. Nothing is lost by that: a window inside
        // an unviewable one is not viewable, and an InputOnly window can hold only InputOnly ones.
        if (!XGetWindowAttributes(connection, children[i], &attributes) ||
            attributes.map_state != IsViewable || attributes.c_class != InputOutput) {
            continue;
        }
        // The bits outside the mask name the client that made the window. With a mask of 0x1fffff,
        // window 0x400007 has the base 0x400000.
        const XID base = children[i] & ~resourceMask;
        if (std::find(bases.begin(), bases.end(), base) != bases.end()) {
            found = children[i];
        } else {
            // Another client's window, such as a window manager's frame, may hold the program's,
            // so the search goes down into it.
            found = OutermostOwned(connection, children[i], bases, resourceMask);
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

Window ShownWindowOfProcess(Display *connection, pid_t pid)
{
    XID resourceMask = 0;
    const std::vector<XID> bases = ClientsOfProcess(connection, pid, &resourceMask);
    if (bases.empty() || resourceMask == 0) {
        return NoWindow;
    }
    return OutermostOwned(connection, DefaultRootWindow(connection), bases, resourceMask);
}

bool ProcessIsConnected(Display *connection, pid_t pid)
{
    XID resourceMask = 0;
    // A connection is enough: the process need not have made a window.
    return !ClientsOfProcess(connection, pid, &resourceMask).empty();
}

void WatchForWindows(Display *connection)
{
    // On the root this reports changes to its direct children only, not to windows deeper down.
    // Call it before the action whose windows are to be counted.
    XSelectInput(connection, DefaultRootWindow(connection), SubstructureNotifyMask);
    XSync(connection, False);
    XEvent discarded;
    while (XCheckMaskEvent(connection, SubstructureNotifyMask, &discarded)) {
    }
}

int WindowsMappedSinceWatching(Display *connection)
{
    // The round trip brings in the events of all that the server has done so far. Counting takes
    // them off the queue, so the next count, here or in WindowsMappedByProcess, begins after them.
    XSync(connection, False);
    int mapped = 0;
    XEvent event;
    while (XCheckMaskEvent(connection, SubstructureNotifyMask, &event)) {
        mapped += event.type == MapNotify;
    }
    return mapped;
}

MappedWindows WindowsMappedByProcess(Display *connection, pid_t pid)
{
    XID resourceMask = 0;
    // The bases come from the clients connected now, so the process must still be connected for
    // its windows to be recognised.
    const std::vector<XID> bases = ClientsOfProcess(connection, pid, &resourceMask);
    const Window root = DefaultRootWindow(connection);
    XSync(connection, False);
    std::vector<Window> windows;
    MappedWindows mapped;
    XEvent event;
    while (XCheckMaskEvent(connection, SubstructureNotifyMask, &event)) {
        Window window = NoWindow;
        if (event.type == MapNotify) {
            // Under a window manager the root sees the frame being mapped, which is the manager's
            // window. The program's own window shows up as reparented away from the root, and that
            // counts as its mapping. A move back to the root does not count.
            window = event.xmap.window;
        } else if (event.type == ReparentNotify && event.xreparent.parent != root) {
            window = event.xreparent.window;
        }
        if (window == NoWindow ||
            std::find(bases.begin(), bases.end(), window & ~resourceMask) == bases.end()) {
            continue;
        }
        // Maps counts every mapping and windows each window once: one window mapped, unmapped and
        // mapped again gives 2 maps and 1 window.
        ++mapped.maps;
        if (std::find(windows.begin(), windows.end(), window) == windows.end()) {
            windows.push_back(window);
        }
    }
    mapped.windows = static_cast<int>(windows.size());
    return mapped;
}

// The image of a part of the window. Without a window manager or compositor,
// what the window shows is what the root window holds at its place.
static XImage *ReadImage(Display *connection, Window window, int x, int y, int width, int height)
{
    int rootX = 0, rootY = 0;
    Window child;
    XTranslateCoordinates(connection, window, DefaultRootWindow(connection), x, y, &rootX, &rootY,
                          &child);
    // The rectangle must lie wholly on the screen. The server refuses any other, and the result is
    // then null.
    return XGetImage(connection, DefaultRootWindow(connection), rootX, rootY,
                     static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes,
                     ZPixmap);
}

static Rgb PixelOf(XImage *image, int x, int y)
{
    unsigned long pixel = XGetPixel(image, x, y);
    return {static_cast<int>(ChannelOf(pixel, image->red_mask)),
            static_cast<int>(ChannelOf(pixel, image->green_mask)),
            static_cast<int>(ChannelOf(pixel, image->blue_mask))};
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
    // The caller may pass the same picture again, so old pixels go first. Rows follow from the
    // top, which puts pixel (x, y) at y * width + x: in a window 640 wide, (3, 2) is at 1283. A
    // failed grab returns before this and leaves the picture as it was.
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

bool WatchScreen(Display *connection, ScreenWatch *watch)
{
    int error = 0;
    if (!XDamageQueryExtension(connection, &watch->firstEvent, &error)) {
        return false;
    }
    // Raw rectangles give a report for each drawing operation, without the damage having to be
    // subtracted before the next one comes.
    watch->damage =
        XDamageCreate(connection, DefaultRootWindow(connection), XDamageReportRawRectangles);
    // This needs firstEvent from the query above, and removes what the new damage object reports
    // by itself.
    ForgetScreenDrawing(connection, watch);
    return true;
}

void StopWatchingScreen(Display *connection, ScreenWatch *watch)
{
    // Zero means not watching, so a second call does nothing. The damage object is destroyed
    // before the queue is emptied, so that no report can come in afterwards.
    if (watch->damage != 0) {
        XDamageDestroy(connection, watch->damage);
        ForgetScreenDrawing(connection, watch);
        watch->damage = 0;
    }
}

void ForgetScreenDrawing(Display *connection, const ScreenWatch *watch)
{
    XSync(connection, False);
    XEvent discarded;
    while (XCheckTypedEvent(connection, watch->firstEvent + XDamageNotify, &discarded)) {
    }
}

bool ReadScreenPixel(Display *connection, int x, int y, Rgb *pixel)
{
    XImage *image =
        XGetImage(connection, DefaultRootWindow(connection), x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) {
        return false;
    }
    *pixel = PixelOf(image, 0, 0);
    XDestroyImage(image);
    return true;
}

bool WaitForColourDrawn(Display *connection, const ScreenWatch *watch, Rgb colour, double seconds,
                        const std::function<bool()> &givesUp, int *x, int *y)
{
    constexpr int LongestPauseMilliseconds = 5;
    const Clock::time_point start = Clock::now();
    for (;;) {
        XEvent event;
        // Only the top left corner of each reported rectangle is looked at, so the colour is found
        // when it is drawn there. The pixel is read now, not as it was at the report, so a colour
        // already drawn over is missed.
        while (XCheckTypedEvent(connection, watch->firstEvent + XDamageNotify, &event)) {
            const auto *report = reinterpret_cast<const XDamageNotifyEvent *>(&event);
            Rgb pixel;
            if (ReadScreenPixel(connection, report->area.x, report->area.y, &pixel) &&
                pixel == colour) {
                *x = report->area.x;
                *y = report->area.y;
                return true;
            }
        }
        const double left = seconds - SecondsSince(start);
        // Reports are taken before the time is checked, so those already there are examined even
        // when seconds is 0.
        if (givesUp() || left <= 0) {
            return false;
        }
        // Reports a reply brought along are already read.
        if (XEventsQueued(connection, QueuedAlready) == 0) {
            pollfd readable = {ConnectionNumber(connection), POLLIN, 0};
            // Short pauses let givesUp be asked often even when nothing is drawn. With 0.5 s left
            // the pause is min(5, 501) = 5 ms; with 0.0021 s left it is 2 + 1 = 3 ms.
            poll(&readable, 1,
                 std::min(LongestPauseMilliseconds, static_cast<int>(left * 1000) + 1));
        }
    }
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

bool WindowIsViewable(Display *connection, Window window)
{
    XWindowAttributes attributes;
    // Viewable means that the window and all its ancestors are mapped. A window wholly covered by
    // others is still viewable.
    return XGetWindowAttributes(connection, window, &attributes) &&
           attributes.map_state == IsViewable;
}

void Sync(Display *connection)
{
    XSync(connection, False);
}

Display *Connect(const std::string &display)
{
    Display *connection = XOpenDisplay(display.c_str());
    if (connection != nullptr) {
        XSetErrorHandler(IgnoreXError);
    }
    return connection;
}

void Disconnect(Display *connection)
{
    XCloseDisplay(connection);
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
    // XTest takes a delay in milliseconds as its last argument; CurrentTime is 0, so the event
    // happens at once. The same holds for the button and key events below.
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
    // A keysym gives only the key, not the modifiers that would produce it: the small and the
    // capital letter share one key code. A capital needs Shift pressed by a call of its own, and a
    // key pressed stays down until a call with down false.
    KeyCode code = XKeysymToKeycode(connection, keysym);
    XTestFakeKeyEvent(connection, code, down ? True : False, CurrentTime);
    XFlush(connection);
}

void SetKeyRepeat(Display *connection, unsigned delayMilliseconds, unsigned intervalMilliseconds)
{
    XkbSetAutoRepeatRate(connection, XkbUseCoreKbd, delayMilliseconds, intervalMilliseconds);
    XSync(connection, False);
}

void FocusWindow(Display *connection, Window window)
{
    // The server refuses the focus to a window that is not viewable. The error is ignored and the
    // focus stays where it was.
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
    // With no event mask the event goes to the client that made the window, whatever events it has
    // selected.
    XSendEvent(connection, window, False, NoEventMask, &event);
    XFlush(connection);
}

bool WindowPosition(Display *connection, Window window, int *x, int *y)
{
    Window child;
    // This is the corner of the window's inside, so under a window manager it is the content's
    // place, not the frame's.
    return XTranslateCoordinates(connection, window, DefaultRootWindow(connection), 0, 0, x, y,
                                 &child) != 0;
}

// The pixel value of the colour on the default visual, a true-colour one.
static unsigned long PixelValue(Display *connection, Rgb colour)
{
    const Visual *visual = DefaultVisual(connection, DefaultScreen(connection));
    auto place = [](int channel, unsigned long mask) {
        int shift = 0;
        while (mask != 0 && ((mask >> shift) & 1) == 0) {
            ++shift;
        }
        const unsigned long bits = mask >> shift;
        // The channel is scaled from 0..255 to the bits of the mask, multiplying first because
        // dividing first would turn all below 255 into 0. For mask 0xf800 and channel 128, shift
        // is 11 and bits 31: 128 * 31 / 255 = 15, placed as 0x7800. An empty mask gives 0.
        return ((static_cast<unsigned long>(channel) * bits / 255) << shift) & mask;
    };
    return place(colour.red, visual->red_mask) | place(colour.green, visual->green_mask) |
           place(colour.blue, visual->blue_mask);
}

Window CoverArea(Display *connection, int x, int y, int width, int height, Rgb colour)
{
    XSetWindowAttributes attributes;
    // Override redirect keeps a window manager from framing or moving the cover. The server itself
    // paints the background, so the cover needs no drawing or event handling here.
    attributes.override_redirect = True;
    attributes.background_pixel = PixelValue(connection, colour);
    Window cover =
        XCreateWindow(connection, DefaultRootWindow(connection), x, y, static_cast<unsigned>(width),
                      static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                      CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(connection, cover);
    // The cover is mapped on the server by the time this returns. The caller removes it with
    // DestroyWindow.
    XSync(connection, False);
    return cover;
}

void DestroyWindow(Display *connection, Window window)
{
    XDestroyWindow(connection, window);
    XSync(connection, False);
}

void MapAgain(Display *connection, Window window)
{
    XUnmapWindow(connection, window);
    XMapWindow(connection, window);
    XSync(connection, False);
}
