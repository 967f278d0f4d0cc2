// x_display.h: a private X server, driven the way a user would: real key and
// pointer input through XTest, real close requests, and pixels read back from
// the server. The programs in it are started through process.h, and their
// windows are found by the process that made them.

#ifndef X_DISPLAY_H
#define X_DISPLAY_H

#include "picture.h"
#include "process.h"

#include <functional>
#include <string>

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

// A screen of 8 bits a channel, and one of 10.
constexpr int StandardDepth = 24;
constexpr int DeepDepth = 30;

// Whether the server offers its clients images in shared memory (MIT-SHM).
// An SDL that uses them hands the server its own pixel words unconverted.
// Withheld, as on a display on another machine, every SDL sends its images
// over the connection, and Xlib converts them to the server's byte order.
enum class SharedMemory { Offered, Withheld };

// Starts Xvfb on a free display with one 1024 x 768 screen of the given depth
// and connects to it. Returns false, with nothing left running, on failure,
// and where the server offers shared memory that was to be withheld.
bool StartXServer(XServer *server, int depth = StandardDepth,
                  SharedMemory sharedMemory = SharedMemory::Offered);
void StopXServer(XServer *server);
// Kills the server without a goodbye. Its connection is dropped unclosed:
// Xlib ends the whole process when it finds a connection broken.
void AbandonXServer(XServer *server);

// A display name that no X server answers.
std::string UnusedDisplay();

// The outermost viewable window that a connection of the process made, as
// the server tells (its X-Resource client ids), or NoWindow. Under a window
// manager that is the client window inside the manager's frame.
Window ShownWindowOfProcess(Display *connection, pid_t pid);
// Whether the process has a connection to the server.
bool ProcessIsConnected(Display *connection, pid_t pid);

// Every window mapped anywhere on the screen from now on is counted, however
// briefly it lived: WindowsMappedSinceWatching answers how many.
void WatchForWindows(Display *connection);
int WindowsMappedSinceWatching(Display *connection);
// Of what WatchForWindows saw since it was called: the top-level windows that
// the process's connections mapped, on the root itself or, under a window
// manager, through it (it takes a window out of the root into its frame), and
// how many times they were mapped so. A window it made but never mapped
// (SDL's helper windows) is not counted. Asked while the process is still
// connected; the events it reads are gone for WindowsMappedSinceWatching.
struct MappedWindows {
    int windows = 0;
    int maps = 0;
};
MappedWindows WindowsMappedByProcess(Display *connection, pid_t pid);

// What is drawn anywhere on the screen, as the server reports it: the DAMAGE
// extension's reports on the root window, which take in every window on it,
// one for each rectangle drawn. Costs the server nothing while nothing is
// drawn.
struct ScreenWatch {
    unsigned long damage = 0; // the server's damage object, 0 without one
    int firstEvent = 0;       // the extension's first event number
};
// Starts watching; false when the server has no DAMAGE extension.
bool WatchScreen(Display *connection, ScreenWatch *watch);
void StopWatchingScreen(Display *connection, ScreenWatch *watch);
// Waits at most seconds until a rectangle is drawn whose top-left pixel then
// shows the colour (read back from the screen: one request for each
// rectangle drawn, none while nothing is), or until givesUp() holds (asked
// after each batch of reports and at least every 5 ms). What was drawn before
// the call counts too: drop it with ForgetScreenDrawing. True once it was
// drawn, with its place on the screen in *x, *y.
bool WaitForColourDrawn(Display *connection, const ScreenWatch *watch, Rgb colour, double seconds,
                        const std::function<bool()> &givesUp, int *x, int *y);
// Drops every report the server has sent so far.
void ForgetScreenDrawing(Display *connection, const ScreenWatch *watch);

// The window's pixels as the server shows them, 8 bits a channel (a deeper
// screen's channels are cut to their top 8 bits). Without a compositor, what
// a window shows is what the screen holds at its place.
bool GrabWindow(Display *connection, Window window, Picture *picture);
// One pixel of the screen, as the root window holds it.
bool ReadScreenPixel(Display *connection, int x, int y, Rgb *pixel);
// One pixel of the window, cheaper than grabbing it whole.
bool ReadPixel(Display *connection, Window window, int x, int y, Rgb *pixel);
bool WindowSize(Display *connection, Window window, int *width, int *height);
// Whether the window and all its ancestors are mapped, so that it can be seen.
bool WindowIsViewable(Display *connection, Window window);
// Where the window's top-left corner is on the screen.
bool WindowPosition(Display *connection, Window window, int *x, int *y);
// Waits until the server has handled every request sent so far.
void Sync(Display *connection);
// A connection of the test's own to another X server (Xwayland), or null;
// Disconnect closes it.
Display *Connect(const std::string &display);
void Disconnect(Display *connection);

// Input through XTest. Pointer positions are relative to the window.
void MovePointer(Display *connection, Window window, int x, int y);
void MovePointerOnRoot(Display *connection, int x, int y);
void Click(Display *connection, unsigned button);
void Key(Display *connection, unsigned long keysym, bool down);
// How soon a key held down repeats on the server, and how often then.
void SetKeyRepeat(Display *connection, unsigned delayMilliseconds, unsigned intervalMilliseconds);
// NoWindow takes the keyboard away from every window.
void FocusWindow(Display *connection, Window window);
// A window manager's close request: WM_PROTOCOLS / WM_DELETE_WINDOW.
void SendCloseRequest(Display *connection, Window window);

// A plain window of the given colour that no window manager moves, over the
// given part of the screen; gone again with DestroyWindow.
Window CoverArea(Display *connection, int x, int y, int width, int height, Rgb colour);
void DestroyWindow(Display *connection, Window window);
// Unmaps the window and maps it again, as a window manager may.
void MapAgain(Display *connection, Window window);

#endif
