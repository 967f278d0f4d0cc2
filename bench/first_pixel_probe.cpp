// first-pixel-probe: times programs' starts from outside, as a user with a
// stopwatch would, to check the start-up benchmark's figures. It knows
// nothing of the programs but the colour their picture has at one point of
// the screen: from just before each is started until that point of the root
// window has that colour, it reads the one pixel every half millisecond, one
// request to the X server each time, and nothing else. Of the benchmark's
// code it shares only how a pixel's channels are read (pixel_channels.h).
//
//   first-pixel-probe [--rounds N] -- [NAME:] [--at X,Y|centre] COMMAND... [-- ...]...
//
// In each of N rounds (15 by default) every command starts once, in the
// order given, so that whatever else the machine does falls on all alike;
// each run is ended (SIGKILL to its process group) once its picture shows,
// and the next starts once the point has lost the colour again. A first word
// ending in a colon names the command in what the probe prints. --at names
// the point where the command's window has its top-left corner: X,Y, or
// "centre" for a window of the scene's size centred on the screen. Without a
// window manager the classic SDL 1.2 and a plain Xlib window land at 0,0, the
// default; sdl12-compat centres its window.
// Leading NAME=VALUE words of a command are set in its environment, which is
// otherwise the probe's own; the rest is run as it stands (looked up on
// PATH).
//
// It prints, for each command, the median of its runs in milliseconds, its
// ratio to the first command's median, and every run. Exit status 0; 1 when
// a program showed no picture within 20 s or ended first, 2 on wrong use or
// when there is no display.

#include "pixel_channels.h"
#include "scene_constants.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

extern char **environ;

constexpr int DefaultRounds = 15;
constexpr long LookEveryNanoseconds = 500'000;
constexpr double DeadlineSeconds = 20.0;

static double Seconds(const timespec &time)
{
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

static timespec Now()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now;
}

// The time nanoseconds after start.
static timespec After(timespec start, long long nanoseconds)
{
    nanoseconds += start.tv_nsec;
    start.tv_sec += static_cast<time_t>(nanoseconds / 1'000'000'000);
    start.tv_nsec = static_cast<long>(nanoseconds % 1'000'000'000);
    return start;
}

// The screen the pictures show on.
struct Probe {
    Display *display = nullptr;
    Window root = 0;
    unsigned long red = 0, green = 0, blue = 0; // the visual's masks
};

// Where on the screen a picture's top-left corner is looked for.
struct Point {
    int x = 0, y = 0;
};

// One command: the environment it runs in and its words.
struct Command {
    std::string name;
    Point at;
    bool centred = false; // at is then worked out from the screen's size
    std::vector<std::string> environment;
    std::vector<std::string> words;
    std::vector<double> milliseconds;
};

// Whether the point shows the scene's top-left colour: one round trip.
static bool PictureShows(const Probe &probe, Point at)
{
    XImage *image = XGetImage(probe.display, probe.root, at.x, at.y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) {
        return false;
    }
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    const PackedColor corner = SceneCorners[0];
    return ChannelOf(pixel, probe.red) == RedOf(corner) &&
           ChannelOf(pixel, probe.green) == GreenOf(corner) &&
           ChannelOf(pixel, probe.blue) == BlueOf(corner);
}

// The words as exec takes them, ending in a null pointer: exec's array is of
// char * for C's sake, but it writes to none of the strings.
static std::vector<char *> PointersTo(const std::vector<std::string> &words)
{
    std::vector<char *> pointers(words.size() + 1, nullptr);
    std::transform(words.begin(), words.end(), pointers.begin(),
                   [](const std::string &word) { return const_cast<char *>(word.c_str()); });
    return pointers;
}

// The probe's environment with the command's settings.
static std::vector<std::string> EnvironmentOf(const Command &command)
{
    std::vector<std::string> environment;
    for (char **entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('=') + 1);
        if (std::none_of(command.environment.begin(), command.environment.end(),
                         [&](const std::string &set) { return set.rfind(name, 0) == 0; })) {
            environment.push_back(text);
        }
    }
    environment.insert(environment.end(), command.environment.begin(), command.environment.end());
    return environment;
}

// Starts the command in a process group of its own, waits until its picture
// shows, and ends it; the milliseconds from just before its start, or a
// negative number when it showed none.
static double TimeOneStart(const Probe &probe, const Command &command)
{
    const std::vector<std::string> environment = EnvironmentOf(command);
    std::vector<char *> arguments = PointersTo(command.words);
    std::vector<char *> variables = PointersTo(environment);
    const timespec start = Now();
    // vfork, as posix_spawn does, so that starting costs no copy of the
    // probe; the child only makes system calls until it execs. It dies with
    // the probe, and no program keeps running unseen.
    const pid_t pid = vfork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        setpgid(0, 0);
        execvpe(arguments[0], arguments.data(), variables.data());
        _exit(127);
    }
    if (pid < 0) {
        return -1;
    }
    double milliseconds = -1;
    for (long long look = 1; milliseconds < 0; ++look) {
        const timespec next = After(start, look * LookEveryNanoseconds);
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
        if (PictureShows(probe, command.at)) {
            milliseconds = (Seconds(Now()) - Seconds(start)) * 1e3;
        } else if (Seconds(next) - Seconds(start) > DeadlineSeconds ||
                   waitpid(pid, nullptr, WNOHANG) == pid) {
            break;
        }
    }
    kill(-pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return milliseconds;
}

// Waits until the point has lost the pictures' colour; false after the
// deadline.
static bool PictureGone(const Probe &probe, Point at)
{
    const timespec start = Now();
    while (PictureShows(probe, at)) {
        if (Seconds(Now()) - Seconds(start) > DeadlineSeconds) {
            return false;
        }
        const timespec pause = {0, LookEveryNanoseconds};
        nanosleep(&pause, nullptr);
    }
    return true;
}

static double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

static int Usage()
{
    std::fprintf(stderr, "usage: first-pixel-probe [--rounds N] -- [NAME:] [--at X,Y|centre] "
                         "COMMAND... [-- ...]...\n");
    return 2;
}

int main(int argc, char **argv)
{
    Probe probe;
    int rounds = DefaultRounds;
    int at = 1;
    for (; at < argc && std::strcmp(argv[at], "--") != 0; ++at) {
        if (std::strcmp(argv[at], "--rounds") == 0 && at + 1 < argc) {
            rounds = std::atoi(argv[++at]);
        } else {
            return Usage();
        }
    }
    std::vector<Command> commands;
    for (; at < argc; ++at) {
        const size_t length = std::strlen(argv[at]);
        Command *last = commands.empty() ? nullptr : &commands.back();
        const bool first = last != nullptr && last->environment.empty() && last->words.empty();
        if (std::strcmp(argv[at], "--") == 0) {
            commands.emplace_back();
        } else if (first && last->name.empty() && length > 1 && argv[at][length - 1] == ':') {
            last->name.assign(argv[at], length - 1);
        } else if (first && std::strcmp(argv[at], "--at") == 0 && at + 1 < argc) {
            ++at;
            last->centred = std::strcmp(argv[at], "centre") == 0;
            if (!last->centred && std::sscanf(argv[at], "%d,%d", &last->at.x, &last->at.y) != 2) {
                return Usage();
            }
        } else if (commands.back().words.empty() && std::strchr(argv[at], '=') != nullptr) {
            commands.back().environment.emplace_back(argv[at]);
        } else {
            commands.back().words.emplace_back(argv[at]);
        }
    }
    const auto hasNoWords = [](const Command &command) { return command.words.empty(); };
    if (rounds < 1 || commands.empty() ||
        std::any_of(commands.begin(), commands.end(), hasNoWords)) {
        return Usage();
    }
    probe.display = XOpenDisplay(nullptr);
    if (probe.display == nullptr) {
        std::fprintf(stderr, "first-pixel-probe: cannot open the display\n");
        return 2;
    }
    probe.root = DefaultRootWindow(probe.display);
    const Visual *visual = DefaultVisual(probe.display, DefaultScreen(probe.display));
    probe.red = visual->red_mask;
    probe.green = visual->green_mask;
    probe.blue = visual->blue_mask;
    for (Command &command : commands) {
        if (command.centred) {
            command.at = {
                (DisplayWidth(probe.display, DefaultScreen(probe.display)) - SceneWidth) / 2,
                (DisplayHeight(probe.display, DefaultScreen(probe.display)) - SceneHeight) / 2};
        }
    }

    for (int round = 0; round < rounds; ++round) {
        for (Command &command : commands) {
            if (!PictureGone(probe, command.at)) {
                std::fprintf(stderr, "first-pixel-probe: the point keeps the colour\n");
                return 1;
            }
            const double milliseconds = TimeOneStart(probe, command);
            if (milliseconds < 0) {
                std::fprintf(stderr, "first-pixel-probe: %s showed no picture\n",
                             command.words.back().c_str());
                return 1;
            }
            command.milliseconds.push_back(milliseconds);
        }
    }
    const double first = Median(commands.front().milliseconds);
    for (const Command &command : commands) {
        const double median = Median(command.milliseconds);
        const std::string &name = command.name.empty() ? command.words.back() : command.name;
        std::printf("%8.2f ms %6.2f x  %s:", median, median / first, name.c_str());
        for (double milliseconds : command.milliseconds) {
            std::printf(" %.2f", milliseconds);
        }
        std::printf("\n");
    }
    XCloseDisplay(probe.display);
    return 0;
}
