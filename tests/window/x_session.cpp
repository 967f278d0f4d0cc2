// x_session.cpp: Xvfb, the program under test, and XTest input.

#include <X11/Xlib.h>

#include "x_session.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

// Runs an Xvfb server and child programs, then watches and drives them over one Xlib connection.
// StartXServer comes first, as it installs the error handler and opens the connection that the
// window, pixel and input functions take. StartProgram fills a ProgramRun; whichever of IsRunning,
// WaitForExit or StopProgram reaps the process stores its status and sets pid to -1. ReadOutput
// has to come before StopProgram, which closes the pipe. The waiting functions poll against a
// steady clock, and pixel reads go from window coordinates through root coordinates to an XImage
// and then Rgb.
void Pause(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// In a freshly forked child: die with the parent, and keep stdin away.
static void DetachChild()
{
    // The setting survives execvp, so the program started later keeps it. Linux ties it to the
    // thread that forked, not to the whole parent process.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    close(null);
}

// The pointers refer into the strings of command, so the result is usable only while command lives
// unchanged.
static std::vector<char *> ArgumentVector(const std::vector<std::string> &command)
{
    std::vector<char *> arguments;
    for (const std::string &argument : command) {
        // A plain loop reads more simply than std::transform with a lambda.
        // cppcheck-suppress useStlAlgorithm
        arguments.push_back(const_cast<char *>(argument.c_str()));
    }
    arguments.push_back(nullptr);
    return arguments;
}

// The program creates and destroys windows while the tests look at them: a
// request about a window that has just gone fails, and that is no reason to
// end the test process, which is what Xlib's default handler does.
static int IgnoreXError(Display *, XErrorEvent *)
{
    return 0;
}

bool StartXServer(XServer *server)
{
    XSetErrorHandler(IgnoreXError);
    int displayPipe[2];
    if (pipe(displayPipe) != 0) {
        return false;
    }
    pid_t pid = fork();
    if (pid == 0) {
        DetachChild();
        close(displayPipe[0]);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        // pipe() sets no close-on-exec flag, so the write end stays open in Xvfb under the same
        // number: descriptor 5 is passed as "-displayfd 5".
        std::string fd = std::to_string(displayPipe[1]);
        std::vector<std::string> command = {"Xvfb",        "-displayfd", fd,    "-screen", "0",
                                            "1024x768x24", "-nolisten",  "tcp", "-noreset"};
        execvp("Xvfb", ArgumentVector(command).data());
        // _exit skips the exit handlers and buffered output that fork copied from the test
        // process.
        _exit(127);
    }
    // With the parent's copy closed, a server that dies early gives end of file on the pipe
    // instead of a full wait.
    close(displayPipe[1]);
    if (pid < 0) {
        close(displayPipe[0]);
        return false;
    }
    // Stored before the wait, so that StopXServer can end the process if no connection comes
    // about.
    server->pid = pid;

    // Xvfb writes the display number it chose once it accepts connections.
    std::string number;
    pollfd ready = {displayPipe[0], POLLIN, 0};
    // The ten seconds apply to each byte, not to the whole number. Reading "99" and a newline
    // leaves ":99" as the display; end of file also ends the loop.
    while (poll(&ready, 1, 10000) == 1) {
        char c;
        if (read(displayPipe[0], &c, 1) != 1 || c == '\n') {
            break;
        }
        number += c;
    }
    close(displayPipe[0]);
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

// The connection is closed while the server still runs, because Xlib would end the process on
// finding it broken. Both fields are reset, so a second call does nothing.
void StopXServer(XServer *server)
{
    if (server->connection != nullptr) {
        XCloseDisplay(server->connection);
        server->connection = nullptr;
    }
    if (server->pid > 0) {
        kill(server->pid, SIGTERM);
        waitpid(server->pid, nullptr, 0);
        server->pid = -1;
    }
}

// Needs a started server: pid is not checked here, and kill takes -1 to mean every process the
// caller may signal.
void AbandonXServer(XServer *server)
{
    server->connection = nullptr;
    kill(server->pid, SIGKILL);
    waitpid(server->pid, nullptr, 0);
    server->pid = -1;
}

std::string UnusedDisplay()
{
    for (int number = 4000;; ++number) {
        std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
        std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        // A running server normally has a lock file and a socket, so both must be absent. If only
        // /tmp/.X4000-lock exists, the answer is ":4001". Nothing reserves the number.
        if (access(lock.c_str(), F_OK) != 0 && access(socket.c_str(), F_OK) != 0) {
            return ":" + std::to_string(number);
        }
    }
}

// command must hold at least one string. A program that cannot be executed still gives true here
// and shows up later as exit status 127.
bool StartProgram(ProgramRun *run, const std::vector<std::string> &command,
                  const std::string &display, const std::vector<std::string> &settings)
{
    int outputPipe[2];
    if (pipe(outputPipe) != 0) {
        return false;
    }
    pid_t pid = fork();
    if (pid == 0) {
        DetachChild();
        setpgid(0, 0);
        dup2(outputPipe[1], STDOUT_FILENO);
        close(outputPipe[0]);
        close(outputPipe[1]);
        setenv("DISPLAY", display.c_str(), 1);
        for (const std::string &setting : settings) {
            // putenv keeps the pointer it is given, hence the copy. Settings come after DISPLAY,
            // so one that names DISPLAY wins.
            putenv(strdup(setting.c_str()));
        }
        execvp(command[0].c_str(), ArgumentVector(command).data());
        _exit(127);
    }
    // Otherwise ReadOutput would never see end of file, as this process would itself hold a write
    // end.
    close(outputPipe[1]);
    if (pid < 0) {
        close(outputPipe[0]);
        return false;
    }
    // Made in both parent and child, so the group exists whichever runs first and a kill of the
    // negative pid finds it.
    setpgid(pid, pid);
    run->pid = pid;
    run->output = outputPipe[0];
    run->status = -1;
    return true;
}

bool WaitForExit(ProgramRun *run, double seconds)
{
    Clock::time_point start = Clock::now();
    for (;;) {
        // Tested before the deadline, so a wait of zero seconds still notices a program that has
        // ended.
        if (!IsRunning(run)) {
            return true;
        }
        if (SecondsSince(start) >= seconds) {
            return false;
        }
        Pause(2);
    }
}

bool IsRunning(ProgramRun *run)
{
    if (run->pid <= 0) {
        return false;
    }
    int status = 0;
    if (waitpid(run->pid, &status, WNOHANG) == run->pid) {
        run->status = status;
        // Anything it left behind in its group goes too.
        kill(-run->pid, SIGKILL);
        // The kernel may reuse a reaped pid, so it is forgotten to keep later calls from
        // signalling another process.
        run->pid = -1;
        return false;
    }
    return true;
}

// A program killed here reports SIGKILL in status; one that had ended unreaped keeps its own
// status. The pipe is closed even when the process was reaped earlier.
void StopProgram(ProgramRun *run)
{
    if (run->pid > 0) {
        kill(-run->pid, SIGKILL);
        int status = 0;
        waitpid(run->pid, &status, 0);
        run->status = status;
        run->pid = -1;
    }
    if (run->output >= 0) {
        close(run->output);
        run->output = -1;
    }
}

std::string ReadOutput(ProgramRun *run)
{
    std::string output;
    char buffer[4096];
    ssize_t count;
    // read blocks until every write end is closed, so a surviving descendant that holds the pipe
    // would keep this loop waiting.
    while (run->output >= 0 && (count = read(run->output, buffer, sizeof buffer)) > 0) {
        output.append(buffer, static_cast<size_t>(count));
    }
    return output;
}

std::string LoadedSdlLibrary(pid_t pid)
{
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::string line;
    while (std::getline(maps, line)) {
        // The fields before the path hold no slash, so the first one starts the path, and the
        // line's tail from there is returned.
        size_t path = line.find('/');
        if (path != std::string::npos && line.find("libSDL-1.2.so", path) != std::string::npos) {
            return line.substr(path);
        }
    }
    return "";
}

long StatusKibibytes(pid_t pid, const char *field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    const std::string prefix = std::string(field) + ":";
    std::string line;
    while (std::getline(status, line)) {
        // Matches only at the start of a line, colon included. "VmRSS:   5120 kB" gives 5120, as
        // strtol skips the blanks and stops before the unit.
        if (line.rfind(prefix, 0) == 0) {
            return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
        }
    }
    return -1;
}

std::vector<Window> ViewableWindows(Display *connection)
{
    std::vector<Window> viewable;
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(connection, DefaultRootWindow(connection), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            // A window destroyed since XQueryTree makes this call return zero and is skipped.
            if (XGetWindowAttributes(connection, children[i], &attributes) &&
                attributes.map_state == IsViewable) {
                viewable.push_back(children[i]);
            }
        }
        XFree(children);
    }
    return viewable;
}

bool WaitForNoWindows(Display *connection, double seconds)
{
    Clock::time_point start = Clock::now();
    while (!ViewableWindows(connection).empty()) {
        if (SecondsSince(start) >= seconds) {
            return false;
        }
        Pause(2);
    }
    return true;
}

Window WaitForWindow(Display *connection, int width, int height, double seconds)
{
    Clock::time_point start = Clock::now();
    // The body runs before the time is checked, so zero or negative seconds still give one look.
    // WaitForPixel relies on this when its remaining time has run out.
    do {
        for (Window window : ViewableWindows(connection)) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(connection, window, &attributes) &&
                attributes.width == width && attributes.height == height) {
                return window;
            }
        }
        Pause(10);
    } while (SecondsSince(start) < seconds);
    return NoWindow;
}

bool operator==(const Rgb &a, const Rgb &b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// Shifts the masked bits down to bit 0: pixel 0x123456 with mask 0xff00 gives shift 8 and 0x34, or
// 52. A zero mask has no lowest set bit to find, so it is answered first.
static int Channel(unsigned long pixel, unsigned long mask)
{
    if (mask == 0) {
        return 0;
    }
    int shift = 0;
    while (((mask >> shift) & 1) == 0) {
        ++shift;
    }
    return static_cast<int>((pixel & mask) >> shift);
}

// The image of a part of the window. Without a window manager or compositor,
// what the window shows is what the root window holds at its place.
static XImage *ReadImage(Display *connection, Window window, int x, int y, int width, int height)
{
    int rootX = 0, rootY = 0;
    Window child;
    XTranslateCoordinates(connection, window, DefaultRootWindow(connection), x, y, &rootX, &rootY,
                          &child);
    // For a window at (100, 50), its pixel (3, 4) is read at root (103, 54). The result is null on
    // failure, for instance when the area leaves the screen; otherwise the caller must destroy the
    // image.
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
    // Cleared so that a Picture can be reused. Rows are appended in the order At expects: at width
    // 320, At(5, 2) reads index 645.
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
        // The order matters: shown has no value until ReadPixel succeeds.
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
    // False keeps events already queued on the connection.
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
    // XTest takes the last argument as a delay in milliseconds; CurrentTime is 0, so the event is
    // due at once. XFlush sends it without waiting for the server to handle it.
    XTestFakeMotionEvent(connection, DefaultScreen(connection), x, y, CurrentTime);
    XFlush(connection);
}

// Presses and releases at the pointer's current place, so move the pointer first.
void Click(Display *connection, unsigned button)
{
    XTestFakeButtonEvent(connection, button, True, CurrentTime);
    XTestFakeButtonEvent(connection, button, False, CurrentTime);
    XFlush(connection);
}

// Sends one press or one release, so callers pair them. No modifiers are added: a capital letter's
// keysym presses its key without Shift.
void Key(Display *connection, unsigned long keysym, bool down)
{
    KeyCode code = XKeysymToKeycode(connection, keysym);
    XTestFakeKeyEvent(connection, code, down ? True : False, CurrentTime);
    XFlush(connection);
}

void FocusWindow(Display *connection, Window window)
{
    XSetInputFocus(connection, window, RevertToPointerRoot, CurrentTime);
    // Waits until the server has handled the focus change, so keys sent afterwards go by the new
    // focus.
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
    // With an empty event mask the event goes to the client that created the window, which decides
    // whether to close.
    XSendEvent(connection, window, False, NoEventMask, &event);
    XFlush(connection);
}
