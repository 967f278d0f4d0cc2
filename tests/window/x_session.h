// x_session.h: a private X server and the installed program in it, driven the
// way a user would: real key and pointer input through XTest, a real close
// request, and pixels read back from the server.
//
// Every process started here dies with the process that started it, so a
// crashed test leaves nothing running.

#ifndef X_SESSION_H
#define X_SESSION_H

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start);
void Pause(int milliseconds);

// Xlib's own types, declared here so that callers need not include Xlib,
// whose macros (None, Screen, Bool) clash with other headers.
typedef struct _XDisplay Display;
typedef unsigned long Window;
constexpr Window NoWindow = 0;

struct XServer {
    pid_t pid = -1;
    std::string display; // ":N"
    Display *connection = nullptr;
};

// Starts Xvfb on a free display with one 1024 x 768 screen at depth 24 and
// connects to it. Returns false, with nothing left running, on failure.
bool StartXServer(XServer *server);
void StopXServer(XServer *server);
// Kills the server without a goodbye. Its connection is dropped unclosed:
// Xlib ends the whole process when it finds a connection broken.
void AbandonXServer(XServer *server);

// A display name that no X server answers.
std::string UnusedDisplay();

struct ProgramRun {
    pid_t pid = -1;
    int output = -1; // read end of the program's standard output
    int status = -1; // wait status, once it has ended
};

// Runs command[0] (looked up on PATH) with its arguments in a process group of its own, with
// DISPLAY set to display and the extra NAME=VALUE settings applied.
bool StartProgram(ProgramRun *run, const std::vector<std::string> &command,
                  const std::string &display, const std::vector<std::string> &settings = {});
// Waits at most seconds for the program to end. True once it has ended; the
// wait status is then in run->status.
bool WaitForExit(ProgramRun *run, double seconds);
bool IsRunning(ProgramRun *run);
// Ends the program's whole process group if it still runs and reaps it.
void StopProgram(ProgramRun *run);
// Everything the program wrote to standard output; call once it has ended.
std::string ReadOutput(ProgramRun *run);

// The path of the SDL 1.2 library mapped into the process, or "".
std::string LoadedSdlLibrary(pid_t pid);
// A size from /proc/PID/status in KiB ("VmRSS" resident, "VmHWM" peak
// resident), or -1.
long StatusKibibytes(pid_t pid, const char *field);

// The first viewable top-level window of the given size, or NoWindow after
// waiting at most seconds.
Window WaitForWindow(Display *connection, int width, int height, double seconds);
// Top-level windows currently viewable.
std::vector<Window> ViewableWindows(Display *connection);
// Waits at most seconds until no top-level window is viewable. The server
// destroys a program's windows once it notices the program's connection is
// gone, which may come after the process has been reaped.
bool WaitForNoWindows(Display *connection, double seconds);

struct Rgb {
    int red, green, blue;
};
bool operator==(const Rgb &a, const Rgb &b);

// The window's pixels as the server shows them, row by row.
struct Picture {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;
    Rgb At(int x, int y) const
    {
        return pixels[static_cast<size_t>(y) * width + x];
    }
};
bool GrabWindow(Display *connection, Window window, Picture *picture);
// One pixel of the window, cheaper than grabbing it whole.
bool ReadPixel(Display *connection, Window window, int x, int y, Rgb *pixel);
// The first viewable top-level window of the given size whose pixel (x, y)
// shows the colour, or NoWindow after waiting at most seconds. The window is
// looked for afresh each time, as SDL may replace the window it showed first.
Window WaitForPixel(Display *connection, int width, int height, int x, int y, Rgb color,
                    double seconds);
bool WindowSize(Display *connection, Window window, int *width, int *height);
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
