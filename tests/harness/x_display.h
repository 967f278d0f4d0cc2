// x_display.h: a private X server, driven the way a user would: real key and
// pointer input through XTest, real close requests, and pixels read back from
// the server. The programs in it are started through process.h.

#ifndef X_DISPLAY_H
#define X_DISPLAY_H

#include "process.h"
#include "rgb.h"

#include <string>
#include <vector>

// Xlib's own types, declared here so that callers need not include Xlib,
// whose macros (None, Screen, Bool) clash with other headers.
typedef struct _XDisplay Display;
typedef unsigned long Window;
constexpr Window NoWindow = 0;

// A private Xvfb and the test's connection to it. Its destructor stops it.
struct XServer {
    ProgramRun process;
    std::string display; // ":N"
    Display *connection = nullptr;

    XServer() = default;
    XServer(const XServer &) = delete;
    XServer &operator=(const XServer &) = delete;
    ~XServer();
};

// Starts Xvfb on a free display with one 1024 x 768 screen of the given depth
// (24: 8 bits a channel; 30: 10 bits) and connects to it. Returns false, with
// nothing left running, on failure.
bool StartXServer(XServer *server, int depth = 24);
void StopXServer(XServer *server);
// Kills the server without a goodbye. Its connection is dropped unclosed:
// Xlib ends the whole process when it finds a connection broken.
void AbandonXServer(XServer *server);

// A display name that no X server answers.
std::string UnusedDisplay();

// The first viewable window of the given size, looked for through the whole
// tree (a window manager puts each client window inside a frame of its own),
// or NoWindow after waiting at most seconds.
Window FindWindow(Display *connection, int width, int height);
Window WaitForWindow(Display *connection, int width, int height, double seconds);
// Waits at most seconds until no window of the given size is viewable.
bool WaitForNoWindowOfSize(Display *connection, int width, int height, double seconds);

// Every window mapped anywhere on the screen from now on is counted, however
// briefly it lived: WindowsMappedSinceWatching answers how many.
void WatchForWindows(Display *connection);
int WindowsMappedSinceWatching(Display *connection);

// The window's pixels as the server shows them, row by row, 8 bits a channel
// (a deeper screen's channels are cut to their top 8 bits).
struct Picture {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;
};
Rgb PixelAt(const Picture &picture, int x, int y);
bool GrabWindow(Display *connection, Window window, Picture *picture);
// One pixel of the window, cheaper than grabbing it whole.
bool ReadPixel(Display *connection, Window window, int x, int y, Rgb *pixel);
// The first viewable window of the given size whose pixel (x, y)
// shows the colour, or NoWindow after waiting at most seconds. The window is
// looked for afresh each time, as SDL may replace the window it showed first.
Window WaitForPixel(Display *connection, int width, int height, int x, int y, Rgb color,
                    double seconds);
bool WindowSize(Display *connection, Window window, int *width, int *height);
// Where the window's top-left corner is on the screen.
bool WindowPosition(Display *connection, Window window, int *x, int *y);
// Waits until the server has handled every request sent so far.
void Sync(Display *connection);

// Input through XTest. Pointer positions are relative to the window.
void MovePointer(Display *connection, Window window, int x, int y);
void MovePointerOnRoot(Display *connection, int x, int y);
void Click(Display *connection, unsigned button);
void Key(Display *connection, unsigned long keysym, bool down);
// NoWindow takes the keyboard away from every window.
void FocusWindow(Display *connection, Window window);
// A window manager's close request: WM_PROTOCOLS / WM_DELETE_WINDOW.
void SendCloseRequest(Display *connection, Window window);

#endif
