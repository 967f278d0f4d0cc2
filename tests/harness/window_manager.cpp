// window_manager.cpp: asking a window manager, and knowing it is there.

#include <X11/Xlib.h>

#include "window_manager.h"

#include "files.h"
#include "time_limits.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

std::vector<Window> ManagedWindows(Display *connection)
{
    std::vector<Window> managed;
    Atom type;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(connection, DefaultRootWindow(connection),
                           XInternAtom(connection, "_NET_CLIENT_LIST", False), 0, 1024, False,
                           XA_WINDOW, &type, &format, &count, &remaining, &data) == Success &&
        data != nullptr) {
        if (type == XA_WINDOW && format == 32) {
            // Format 32 properties come back as longs, whatever their size.
            const auto *windows = reinterpret_cast<const unsigned long *>(data);
            managed.assign(windows, windows + count);
        }
        XFree(data);
    }
    return managed;
}

// Maps a probe window, waits at most seconds for the manager to take it in
// (less, once the manager has ended), and destroys it again.
// A command's words as a failure names them, each followed by a space.
static std::string CommandText(const std::vector<std::string> &command)
{
    std::string text;
    for (const std::string &word : command) {
        text += word + " ";
    }
    return text;
}

static bool ProbeIsManaged(Display *connection, double seconds, ProgramRun *manager)
{
    const Window probe =
        XCreateSimpleWindow(connection, DefaultRootWindow(connection), 0, 0, 16, 16, 0, 0, 0);
    XMapWindow(connection, probe);
    XSync(connection, False);
    bool managed = false;
    WaitUntil(seconds, [&] {
        const std::vector<Window> clients = ManagedWindows(connection);
        managed = std::find(clients.begin(), clients.end(), probe) != clients.end() &&
                  WindowIsViewable(connection, probe);
        return managed || HasEnded(manager);
    });
    XDestroyWindow(connection, probe);
    XSync(connection, False);
    return managed;
}

bool WaitUntilManaging(Display *connection, double seconds, ProgramRun *manager)
{
    // A manager still starting up may drop a window mapped before it is ready
    // for it: such a probe is given up and another one tried, each given
    // twice as long as the last, from a second on, as a busy machine may
    // need.
    bool managing = false;
    double probeSeconds = 1.0;
    const Clock::time_point start = Clock::now();
    WaitUntil(seconds, [&] {
        const double left = std::max(0.1, seconds - SecondsSince(start));
        managing = ProbeIsManaged(connection, std::min(probeSeconds, left), manager);
        probeSeconds *= 2;
        return managing || HasEnded(manager);
    });
    return managing;
}

std::string StartWindowManager(ProgramRun *manager, XServer *on,
                               const std::vector<std::string> &command, const std::string &home,
                               const std::vector<std::string> &environment, double seconds)
{
    StartOptions options;
    options.environment = {"DISPLAY=" + on->display, "HOME=" + home, "XDG_CONFIG_HOME=" + home,
                           "XDG_CACHE_HOME=" + home};
    options.environment.insert(options.environment.end(), environment.begin(), environment.end());
    // What the manager says is kept for the failure message alone.
    options.output = Output::File;
    options.errorToOutput = true;
    if (!StartProgram(manager, command, options)) {
        return "cannot start " + command[0];
    }
    if (WaitUntilManaging(on->connection, seconds, manager)) {
        return "";
    }
    std::ostringstream failure;
    failure << CommandText(command);
    if (HasEnded(manager)) {
        failure << "ended (" << DescribeStatus(manager) << ") before it managed windows";
    } else {
        failure << "did not start managing windows within " << seconds << " s";
    }
    failure << "; it said: \"" << ReadTextFile(manager->outputFile) << "\"";
    return failure.str();
}

void IconifyWindow(Display *connection, Window window)
{
    XIconifyWindow(connection, window, DefaultScreen(connection));
    XFlush(connection);
}

static std::string WindowId(Window window)
{
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", window);
    return id;
}

std::string AskWindowManager(const std::string &display, Window window,
                             const std::vector<std::string> &arguments)
{
    std::vector<std::string> command = {"wmctrl", "-i"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::replace(command.begin(), command.end(), std::string("WINDOW"), WindowId(window));
    if (RunToEnd(command, {"DISPLAY=" + display}, AnswerLimitSeconds)) {
        return "";
    }
    std::ostringstream failed;
    failed << CommandText(command) << "did not succeed within " << AnswerLimitSeconds << " s";
    return failed.str();
}
