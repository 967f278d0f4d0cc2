// Start-up to the first frame: gradient-window, minimal-window (a program
// that opens the same window and presents one plain frame with SDL's
// defaults) and xlib-floor (the same window and one prepared image with
// nothing but Xlib), on each SDL 1.2 stack, in three conditions: a bare X
// server; the same under openbox with a session bus, as on a desktop; and a
// headless sway with a session bus, where sdl12-compat runs as a Wayland
// client and the classic library and the floor through Xwayland; there
// gradient-window on sdl12-compat runs also as in a Wayland session that has
// Xwayland, with both displays set.
//
// Each condition has one display of its own, and its runs alternate: in each
// round the floor, and both programs on each stack, start once, so that
// whatever else the machine does falls on all alike. A run is timed from the
// child's exec, as it read the clock, until the program's first frame shows,
// and looking for it costs the program next to nothing, so that the figures
// are those an outside look at the screen takes (first_pixel_probe.cpp
// checks them). On X the frame shows when the server draws, at the top left
// of a rectangle, the scene's top-left colour, which all three programs'
// first frame has there; that this is the top left of the process's own
// window is asked after the time is taken. On Wayland it is when sway maps
// the program's window, which it does once the first picture has come; then
// the screen's top-left pixel, where sway places every window, must show
// that colour. Then the program's peak resident size and the OpenGL, EGL and
// Vulkan libraries it has mapped are read, and the program is ended. Each
// row is one program on one stack in one condition, with its ratio to the
// floor of the same condition.
//
// GRADIENT_WINDOW_PROGRAM, MINIMAL_WINDOW_PROGRAM and XLIB_FLOOR_PROGRAM name
// the three programs. GRADIENT_WINDOW_SDL_LIBRARIES and GRADIENT_WINDOW_SDL_ROOTS
// name the stacks as the tests' CMake settings do (scripts/sdl-stacks):
// NAME=DIRECTORIES loaded by this machine's loader, NAME=ROOT run through the
// root's loader. Without them the programs run on the system's own SDL 1.2,
// named "system". The stack named "classic" is the classic library, which has
// no Wayland driver. Optional: STARTUP_BENCH_CONDITIONS, the conditions to run
// ("bare,desktop,wayland" by default); STARTUP_BENCH_PROGRAM_SETTINGS,
// NAME=VALUE;..., which adds a row beside gradient-window's on each stack,
// "program+settings", with the settings added to its environment, to
// measure in one run what they change; STARTUP_BENCH_ROUNDS, the rounds of
// every condition, for a quick look.
//
// Every program runs with a runtime directory of the condition's own
// (XDG_RUNTIME_DIR, mode 0700), as in a desktop session. What the runs write
// to standard error goes to the file STARTUP_BENCH_RUNS_LOG names, each
// run's under a line naming it, and to the benchmark's own standard error
// without it.
//
// In the bare X server every row also runs once more with the preload
// START_COSTS_PRELOAD names (start_costs.cpp), which ends it at its first
// frame, and once more so under valgrind's callgrind: what the start costs
// in work, which no load on the machine changes (X requests, round trips,
// shared objects, page faults and instructions from exec to the first
// frame), reported as the rows of StartupCosts/bare beside each row's ratio
// to the floor's. Without the preload they are left out; without valgrind,
// the instructions.

#include "compositor.h"
#include "files.h"
#include "process.h"
#include "scene_constants.h"
#include "window_manager.h"
#include "x_display.h"

#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// Rounds of each condition. On Wayland each look at the screen starts grim,
// so fewer rounds there keep the whole run within a few minutes.
constexpr int XRounds = 41;
constexpr int WaylandRounds = 21;
constexpr double FrameDeadlineSeconds = 20.0;
constexpr double DesktopStartSeconds = 20.0;
// A start under callgrind, which runs it some fifty times slower.
constexpr double CountedStartSeconds = 300.0;

constexpr const char *ClassicStack = "classic";

// An SDL 1.2 stack: how a program is started on it.
struct Stack {
    std::string name;
    std::vector<std::string> runner;      // words before the program
    std::vector<std::string> environment; // NAME=VALUE changes
};

// Every run of one program on one stack.
struct Runs {
    std::vector<double> seconds;
    std::vector<long> peakKibibytes;
    std::set<std::string> graphicsLibraries; // mapped in any run
};

// What one start costs in work, from exec to the first frame (start_costs.cpp);
// negative where not counted.
struct Costs {
    double requests = -1;
    double roundTrips = -1;
    double objects = -1;
    double pageFaults = -1;
    double instructions = -1; // callgrind's
};

// One row: a program, how it is started, and its runs.
struct Row {
    std::string name;
    std::vector<std::string> command;
    std::vector<std::string> environment;
    bool x11 = true; // on Wayland, through Xwayland
    Runs runs;
    Costs costs;
};

enum class Where { Bare, Desktop, Wayland };

struct Condition {
    std::string name;
    Where where{};
    int rounds{};
    std::vector<Row> rows; // the floor first
};

// The entries NAME=VALUE of a setting of the form "NAME=VALUE;NAME=VALUE".
static std::vector<std::pair<std::string, std::string>> Entries(const char *setting)
{
    std::vector<std::pair<std::string, std::string>> entries;
    std::istringstream list(setting != nullptr ? setting : "");
    std::string entry;
    while (std::getline(list, entry, ';')) {
        const size_t equals = entry.find('=');
        if (equals != std::string::npos) {
            entries.emplace_back(entry.substr(0, equals), entry.substr(equals + 1));
        }
    }
    return entries;
}

// A root's loader command as a user's start would run it: an env(1) at its
// head, which sets the loader's environment, becomes that environment, so
// that the program's start takes one exec, as a user's does, and not two.
static Stack RootStack(const std::string &name, std::vector<std::string> loader)
{
    Stack stack = {name, {}, {"LD_LIBRARY_PATH="}};
    const auto setting = [](const std::string &word) {
        return word.find('=') != std::string::npos && word.find('/') > word.find('=');
    };
    if (!loader.empty() && loader.front().size() >= 3 &&
        loader.front().compare(loader.front().size() - 3, 3, "env") == 0) {
        size_t words = 1;
        for (; words < loader.size() && setting(loader[words]); ++words) {
            stack.environment.push_back(loader[words]);
        }
        loader.erase(loader.begin(), loader.begin() + static_cast<long>(words));
    }
    stack.runner = loader;
    return stack;
}

static std::vector<Stack> StacksFromEnvironment()
{
    std::vector<Stack> stacks;
    for (const auto &[name, directories] : Entries(std::getenv("GRADIENT_WINDOW_SDL_LIBRARIES"))) {
        stacks.push_back({name, {}, {"LD_LIBRARY_PATH=" + directories}});
    }
    for (const auto &[name, root] : Entries(std::getenv("GRADIENT_WINDOW_SDL_ROOTS"))) {
        // The root's loader command, as scripts/sdl-stacks wrote it.
        const std::vector<std::string> loader = LinesOf(ReadTextFile(root + "/loader"));
        if (loader.empty()) {
            std::fprintf(stderr, "%s/loader is missing: scripts/sdl-stacks writes it\n",
                         root.c_str());
            std::exit(2);
        }
        stacks.push_back(RootStack(name, loader));
    }
    if (stacks.empty()) {
        stacks.push_back({"system", {}, {}});
    }
    return stacks;
}

// The rows of one condition: the floor, then both programs on each stack.
static std::vector<Row> RowsOf(const std::vector<Stack> &stacks, const std::string &program,
                               const std::string &minimal, const std::string &floor, bool wayland)
{
    std::vector<Row> rows = {{"floor", {floor}, {}, true, {}, {}}};
    std::vector<std::string> settings;
    for (const auto &[name, value] : Entries(std::getenv("STARTUP_BENCH_PROGRAM_SETTINGS"))) {
        settings.push_back(name + "=" + value);
    }
    for (const Stack &stack : stacks) {
        const bool x11 = !wayland || stack.name == ClassicStack;
        std::vector<std::string> command = stack.runner;
        command.push_back(program);
        std::vector<std::string> withSettings = stack.environment;
        withSettings.insert(withSettings.end(), settings.begin(), settings.end());
        for (const bool set : {false, true}) {
            if (set && settings.empty()) {
                continue;
            }
            const std::string name = set ? "program+settings" : "program";
            const std::vector<std::string> &environment = set ? withSettings : stack.environment;
            rows.push_back({name + "/" + stack.name, command, environment, x11, {}, {}});
            // In a desktop's Wayland session DISPLAY is set too, and SDL 2,
            // and SDL 3 on a compositor without the fifo protocol, take
            // Xwayland.
            if (!x11) {
                rows.push_back(
                    {name + "-xwayland/" + stack.name, command, environment, true, {}, {}});
            }
        }
        command.back() = minimal;
        rows.push_back({"minimal/" + stack.name, command, stack.environment, x11, {}, {}});
    }
    return rows;
}

// Where a condition's programs run, and what runs there besides them.
struct Desktop {
    XServer server;                       // bare and desktop
    ScreenWatch screen;                   // what is drawn on the server's screen
    Compositor compositor;                // Wayland
    ShownWindows shown;                   // the windows sway maps
    ProgramRun bus;                       // desktop and Wayland
    ProgramRun manager;                   // desktop
    std::string directory;                // the session's runtime directory
    std::vector<std::string> environment; // every program's, beyond its row's

    Desktop() = default;
    Desktop(const Desktop &) = delete;
    Desktop &operator=(const Desktop &) = delete;
    ~Desktop()
    {
        if (server.connection != nullptr) {
            StopWatchingScreen(server.connection, &screen);
        }
        StopProgram(&shown.watcher);
        StopProgram(&manager);
        StopProgram(&bus);
        RemoveTree(directory);
    }
};

// Starts a session bus of the desktop's own in its runtime directory and
// waits until it takes connections; the programs are told where it is.
static bool StartSessionBus(Desktop *desktop)
{
    const std::string socket = desktop->directory + "/bus";
    if (!StartProgram(&desktop->bus,
                      {"dbus-daemon", "--session", "--nofork", "--nopidfile",
                       "--address=unix:path=" + socket},
                      {}, true) ||
        !WaitUntil(DesktopStartSeconds, [&] { return Listens(socket); })) {
        return false;
    }
    desktop->environment.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=" + socket);
    return true;
}

// The first of the programs that is not on PATH, or "".
static std::string MissingProgram(const std::vector<std::string> &programs)
{
    const char *path = std::getenv("PATH");
    for (const std::string &program : programs) {
        std::istringstream directories(path != nullptr ? path : "");
        std::string directory;
        bool found = false;
        while (!found && std::getline(directories, directory, ':')) {
            found = access((directory + "/" + program).c_str(), X_OK) == 0;
        }
        if (!found) {
            return program;
        }
    }
    return "";
}

// What each condition starts besides Xvfb and the programs.
static std::vector<std::string> ProgramsOf(Where where)
{
    switch (where) {
    case Where::Bare:
        return {};
    case Where::Desktop:
        return {"openbox", "dbus-daemon"};
    case Where::Wayland:
        return {"sway", "swaymsg", "jq", "grim", "xhost", "setpriv", "dbus-daemon"};
    }
    return {};
}

// Starts the condition's display and whatever the condition runs beside the
// programs; "" or what failed.
static std::string StartDesktop(Where where, Desktop *desktop)
{
    desktop->directory = MakeTemporaryDirectory("desktop");
    if (desktop->directory.empty() || chmod(desktop->directory.c_str(), 0700) != 0) {
        return "cannot make a runtime directory";
    }
    if (where == Where::Wayland) {
        if (!StartCompositor(&desktop->compositor, Layout::Floating)) {
            return "cannot start sway";
        }
        if (!WatchShownWindows(desktop->compositor, &desktop->shown, DesktopStartSeconds)) {
            return "cannot follow sway's window events";
        }
        return StartSessionBus(desktop) ? "" : "cannot start a session bus";
    }
    if (!StartXServer(&desktop->server)) {
        return "cannot start Xvfb";
    }
    desktop->environment.push_back("DISPLAY=" + desktop->server.display);
    if (!WatchScreen(desktop->server.connection, &desktop->screen)) {
        return "Xvfb has no DAMAGE extension";
    }
    desktop->environment.push_back("XDG_RUNTIME_DIR=" + desktop->directory);
    if (where == Where::Bare) {
        return "";
    }
    if (!StartSessionBus(desktop)) {
        return "cannot start a session bus";
    }
    // Its settings and caches go into the session's directory.
    return StartWindowManager(&desktop->manager, &desktop->server, {"openbox", "--sm-disable"},
                              desktop->directory, desktop->environment, DesktopStartSeconds);
}

// The environment of a row's program in the condition.
static std::vector<std::string> EnvironmentOf(const Desktop &desktop, const Row &row)
{
    std::vector<std::string> environment = desktop.environment;
    if (!desktop.compositor.waylandDisplay.empty()) {
        const std::vector<std::string> client =
            CompositorClientEnvironment(desktop.compositor, row.x11);
        environment.insert(environment.end(), client.begin(), client.end());
    }
    environment.insert(environment.end(), row.environment.begin(), row.environment.end());
    return environment;
}

static const Rgb SceneCorner = {RedOf(SceneCorners[0]), GreenOf(SceneCorners[0]),
                                BlueOf(SceneCorners[0])};

// Whether the compositor shows the scene's corner at the screen's top left.
static bool CornerOnScreen(const Compositor &compositor)
{
    // Quiet: grim's Wayland library complains of what grim leaves behind.
    std::string image;
    RunToEnd({"grim", "-t", "ppm", "-g", "0,0 1x1", "-"},
             CompositorClientEnvironment(compositor, false), FrameDeadlineSeconds, &image, true);
    return image.size() >= 3 &&
           Rgb{static_cast<unsigned char>(image[image.size() - 3]),
               static_cast<unsigned char>(image[image.size() - 2]),
               static_cast<unsigned char>(image[image.size() - 1])} == SceneCorner;
}

// The OpenGL, EGL, Vulkan and Mesa driver libraries the process has mapped,
// by file name without its version.
static std::set<std::string> GraphicsLibraries(pid_t pid)
{
    std::set<std::string> found;
    for (const std::string &path : MappedGraphicsLibraries(pid)) {
        const std::string file = path.substr(path.rfind('/') + 1);
        found.insert(file.substr(0, file.find(".so")));
    }
    return found;
}

// Waits until the process's first frame shows, for at most the deadline;
// false when it did not, or the program ended first. On X that is the moment
// something drawn on the screen has the scene's top-left colour at its top
// left: told by the server as it happens, with one request to read that
// pixel, so that looking costs the program and the server next to nothing.
// Whether it was the process's own window at that place is asked after the
// time is taken. On Wayland sway says when it maps the process's window.
static bool WaitForFirstFrame(Desktop *desktop, ProgramRun *run, int *x, int *y)
{
    if (!desktop->compositor.waylandDisplay.empty()) {
        return WaitForShownWindowOfProcess(&desktop->shown, run->pid, FrameDeadlineSeconds);
    }
    return WaitForColourDrawn(
        desktop->server.connection, &desktop->screen, SceneCorner, FrameDeadlineSeconds,
        [run] { return HasEnded(run); }, x, y);
}

// Whether the picture at x, y on the X server's screen is the top left of the
// process's own window.
static bool ShownInWindowOf(Display *connection, pid_t pid, int x, int y)
{
    const Window window = ShownWindowOfProcess(connection, pid);
    int windowX = -1, windowY = -1;
    return window != NoWindow && WindowPosition(connection, window, &windowX, &windowY) &&
           windowX == x && windowY == y;
}

// Appends what the run wrote to standard error, where it wrote anything, to
// the runs' log (STARTUP_BENCH_RUNS_LOG), else to the benchmark's own
// standard error, under a line naming the run.
static void KeepStandardError(const ProgramRun &run, const std::string &what)
{
    const std::string words = StandardError(run);
    if (words.empty()) {
        return;
    }
    const char *path = std::getenv("STARTUP_BENCH_RUNS_LOG");
    FILE *log = path != nullptr ? std::fopen(path, "a") : nullptr;
    std::fprintf(log != nullptr ? log : stderr, "--- %s\n%s", what.c_str(), words.c_str());
    if (log != nullptr) {
        std::fclose(log);
    }
}

// The mark of every run of this benchmark, in its environment and so in
// that of whatever it starts.
static std::string RunsMark()
{
    return "STARTUP_BENCH_RUN=" + std::to_string(getpid());
}

// Starts the row's program with standard error into a file of its own.
static bool StartRow(ProgramRun *run, const std::vector<std::string> &command,
                     const std::vector<std::string> &environment)
{
    StartOptions options;
    options.environment = environment;
    options.environment.push_back(RunsMark());
    options.errorToFile = true;
    return StartProgram(run, command, options);
}

// Ends what an ended run left running: with SDL's defaults, where the
// session has no bus, libdbus starts a bus daemon for the display
// (dbus-launch, where dbus-x11 is installed), which outlives the program.
static void EndWhatTheRunLeft()
{
    for (const pid_t left : ProcessesCarrying(RunsMark())) {
        kill(left, SIGTERM);
    }
}

// Runs the row's program once as started, its standard error kept under what
// (KeepStandardError); "" or what went wrong. On X the next run may
// start once this one's picture has left the screen; on Wayland the frame
// sway mapped must also be the picture, at the screen's top left, where the
// next program's is looked for: so this one's must go again first.
static std::string TimeFirstFrameOf(Desktop *desktop, Row *row, const std::string &what,
                                    ProgramRun *started)
{
    const std::vector<std::string> environment = EnvironmentOf(*desktop, *row);
    const bool wayland = !desktop->compositor.waylandDisplay.empty();
    Display *const connection = desktop->server.connection;
    if (wayland) {
        ForgetShownWindows(&desktop->shown);
    } else {
        ForgetScreenDrawing(connection, &desktop->screen);
    }
    ProgramRun &run = *started;
    if (!StartRow(&run, row->command, environment)) {
        return "cannot be started";
    }
    const pid_t pid = run.pid;
    int x = 0, y = 0;
    if (!WaitForFirstFrame(desktop, &run, &x, &y)) {
        return HasEnded(&run) ? "ended (" + DescribeStatus(&run) + ") before its first frame"
                              : "showed no frame";
    }
    row->runs.seconds.push_back(SecondsSince(run.execMoment));
    if (wayland
            ? !WaitUntil(FrameDeadlineSeconds, [&] { return CornerOnScreen(desktop->compositor); })
            : !ShownInWindowOf(connection, pid, x, y)) {
        return "showed the picture's colour elsewhere than at its window's top left";
    }
    const long peak = StatusKibibytes(pid, "VmHWM");
    if (peak < 0) {
        return "left its peak size unread";
    }
    row->runs.peakKibibytes.push_back(peak);
    const std::set<std::string> libraries = GraphicsLibraries(pid);
    row->runs.graphicsLibraries.insert(libraries.begin(), libraries.end());
    KeepStandardError(run, what);
    StopProgram(&run);
    const bool gone =
        wayland
            ? WaitUntil(FrameDeadlineSeconds, [&] { return !CornerOnScreen(desktop->compositor); })
            : WaitUntil(FrameDeadlineSeconds, [&] {
                  Rgb pixel;
                  return ReadScreenPixel(connection, x, y, &pixel) && pixel != SceneCorner;
              });
    return gone ? "" : "left its picture on the screen";
}

// Runs the row's program once, its standard error kept under what; "" or
// what went wrong.
static std::string TimeFirstFrame(Desktop *desktop, Row *row, const std::string &what)
{
    ProgramRun run;
    const std::string failure = TimeFirstFrameOf(desktop, row, what, &run);
    // Where it failed before it was ended (its file is gone once it was).
    KeepStandardError(run, what);
    StopProgram(&run);
    EndWhatTheRunLeft();
    return failure;
}

// The number after each of the names in the line, as start_costs.cpp writes
// it; false where one is missing.
static bool ReadCounts(const std::string &line, Costs *costs)
{
    const std::pair<const char *, double *> counts[] = {{"requests", &costs->requests},
                                                        {"round-trips", &costs->roundTrips},
                                                        {"objects", &costs->objects},
                                                        {"page-faults", &costs->pageFaults}};
    std::istringstream words(line);
    std::string name;
    double value = 0;
    int read = 0;
    while (words >> name >> value) {
        for (const auto &[known, count] : counts) {
            if (name == known) {
                *count = value;
                ++read;
            }
        }
    }
    return read == static_cast<int>(std::size(counts));
}

// Callgrind's count of the instructions run, from its output file; -1 where
// it has none.
static double CallgrindInstructions(const std::string &file)
{
    const std::string summary = "summary: ";
    const std::vector<std::string> lines = LinesOf(ReadTextFile(file));
    const auto found = std::find_if(lines.begin(), lines.end(), [&](const std::string &line) {
        return line.rfind(summary, 0) == 0;
    });
    return found != lines.end() ? std::atof(found->c_str() + summary.size()) : -1;
}

// Starts the row's program once with the counting preload, under callgrind
// where underCallgrind, and waits until it ends at its first frame; "" or
// what went wrong. The preload's counts, or callgrind's, go into costs.
static std::string CountStart(const Desktop &desktop, const Row &row, const std::string &preload,
                              bool underCallgrind, Costs *costs)
{
    const std::string directory = MakeTemporaryDirectory("costs");
    if (directory.empty()) {
        return "has no directory for its counts";
    }
    const std::string countsFile = directory + "/counts";
    const std::string callgrindFile = directory + "/callgrind";
    std::vector<std::string> environment = EnvironmentOf(desktop, row);
    environment.push_back("START_COSTS_FILE=" + countsFile);
    environment.push_back("LD_PRELOAD=" + preload);
    std::vector<std::string> command = row.command;
    if (underCallgrind) {
        command.insert(command.begin(), {"valgrind", "--tool=callgrind", "--quiet",
                                         "--callgrind-out-file=" + callgrindFile});
    }
    ProgramRun run;
    std::string failure;
    if (!StartRow(&run, command, environment)) {
        failure = "cannot be started with the counting preload";
    } else if (!WaitForExit(&run, CountedStartSeconds)) {
        failure = "did not reach its first frame with the counting preload";
    } else if (!WIFEXITED(run.status) || WEXITSTATUS(run.status) != 0) {
        failure = "ended (" + DescribeStatus(&run) + ") with the counting preload";
    }
    KeepStandardError(run, "bare/" + row.name + (underCallgrind ? ", callgrind" : ", counts"));
    StopProgram(&run);
    EndWhatTheRunLeft();
    if (failure.empty()) {
        Costs counted;
        if (underCallgrind) {
            costs->instructions = CallgrindInstructions(callgrindFile);
        } else if (ReadCounts(ReadTextFile(countsFile), &counted)) {
            counted.instructions = costs->instructions;
            *costs = counted;
        }
    }
    RemoveTree(directory);
    return failure;
}

// All the rounds of the condition, in a display of its own, and in the bare
// X server the costs of each row's start where the preload is given; "" or
// what failed.
static std::string Measure(Condition *condition)
{
    Desktop desktop;
    const std::string notStarted = StartDesktop(condition->where, &desktop);
    if (!notStarted.empty()) {
        return notStarted;
    }
    for (int round = 0; round < condition->rounds; ++round) {
        for (Row &row : condition->rows) {
            const std::string failure = TimeFirstFrame(&desktop, &row,
                                                       condition->name + "/" + row.name +
                                                           ", round " + std::to_string(round + 1));
            if (!failure.empty()) {
                return row.name + " " + failure;
            }
        }
    }
    const char *preload = std::getenv("START_COSTS_PRELOAD");
    if (condition->where != Where::Bare || preload == nullptr || preload[0] == '\0') {
        return "";
    }
    const bool callgrind = MissingProgram({"valgrind"}).empty();
    if (!callgrind) {
        std::fprintf(stderr, "bare: instructions left out, valgrind is not installed\n");
    }
    for (Row &row : condition->rows) {
        for (const bool underCallgrind : {false, true}) {
            if (underCallgrind && !callgrind) {
                continue;
            }
            const std::string failure =
                CountStart(desktop, row, preload, underCallgrind, &row.costs);
            if (!failure.empty()) {
                return row.name + " " + failure;
            }
        }
    }
    return "";
}

template <typename Value> static Value Median(std::vector<Value> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

static std::string Joined(const std::set<std::string> &words)
{
    std::string joined;
    for (const std::string &word : words) {
        joined += (joined.empty() ? "" : " ") + word;
    }
    return joined.empty() ? "no OpenGL" : joined;
}

// The row's figures, against the condition's floor and, where the run has
// it, gradient-window on the classic library.
static void ReportRow(benchmark::State &state, const Row &row, const Condition &condition)
{
    const Row &floor = condition.rows.front();
    auto classic = std::find_if(condition.rows.begin(), condition.rows.end(), [](const Row &row) {
        return row.name == std::string("program/") + ClassicStack;
    });
    const double median = Median(row.runs.seconds);
    const long peak = Median(row.runs.peakKibibytes);
    for (auto _ : state) {
        state.SetIterationTime(median);
    }
    state.counters["ms"] = median * 1000;
    state.counters["x_floor"] = median / Median(floor.runs.seconds);
    state.counters["peak_MiB"] = static_cast<double>(peak) / 1024;
    if (classic != condition.rows.end()) {
        state.counters["x_classic"] = median / Median(classic->runs.seconds);
        state.counters["peak_over_classic_MiB"] =
            static_cast<double>(peak - Median(classic->runs.peakKibibytes)) / 1024;
    }
    state.SetLabel(Joined(row.runs.graphicsLibraries));
}

// The row's costs of its start, each also against the floor's.
static void ReportCosts(benchmark::State &state, const Row &row, const Condition &condition)
{
    const Costs &floor = condition.rows.front().costs;
    for (auto _ : state) {
        state.SetIterationTime(0);
    }
    const std::pair<const char *, std::pair<double, double>> counts[] = {
        {"requests", {row.costs.requests, floor.requests}},
        {"round_trips", {row.costs.roundTrips, floor.roundTrips}},
        {"objects", {row.costs.objects, floor.objects}},
        {"page_faults", {row.costs.pageFaults, floor.pageFaults}},
        {"M_instructions", {row.costs.instructions / 1e6, floor.instructions / 1e6}}};
    for (const auto &[name, values] : counts) {
        if (values.first < 0) {
            continue;
        }
        state.counters[name] = values.first;
        if (values.second > 0) {
            state.counters[std::string(name) + "_x_floor"] = values.first / values.second;
        }
    }
}

// The conditions STARTUP_BENCH_CONDITIONS names, all three without it.
static std::vector<Condition> ChosenConditions()
{
    const std::vector<Condition> all = {{"bare", Where::Bare, XRounds, {}},
                                        {"desktop", Where::Desktop, XRounds, {}},
                                        {"wayland", Where::Wayland, WaylandRounds, {}}};
    const char *chosen = std::getenv("STARTUP_BENCH_CONDITIONS");
    const char *rounds = std::getenv("STARTUP_BENCH_ROUNDS");
    std::vector<Condition> conditions;
    for (Condition condition : all) {
        if (rounds != nullptr && std::atoi(rounds) > 0) {
            condition.rounds = std::atoi(rounds);
        }
        if (chosen == nullptr ||
            ("," + std::string(chosen) + ",").find("," + condition.name + ",") !=
                std::string::npos) {
            conditions.push_back(condition);
        }
    }
    return conditions;
}

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    const char *program = std::getenv("GRADIENT_WINDOW_PROGRAM");
    const char *minimal = std::getenv("MINIMAL_WINDOW_PROGRAM");
    const char *floor = std::getenv("XLIB_FLOOR_PROGRAM");
    if (program == nullptr || minimal == nullptr || floor == nullptr) {
        std::fprintf(stderr, "GRADIENT_WINDOW_PROGRAM, MINIMAL_WINDOW_PROGRAM and "
                             "XLIB_FLOOR_PROGRAM must be set\n");
        return 2;
    }
    const std::vector<Stack> stacks = StacksFromEnvironment();
    std::vector<Condition> conditions = ChosenConditions();
    // A condition whose programs this machine lacks is left out, and said so.
    const auto lacking = [](const Condition &condition) {
        const std::string missing = MissingProgram(ProgramsOf(condition.where));
        if (!missing.empty()) {
            std::fprintf(stderr, "%s: left out, %s is not installed\n", condition.name.c_str(),
                         missing.c_str());
        }
        return !missing.empty();
    };
    conditions.erase(std::remove_if(conditions.begin(), conditions.end(), lacking),
                     conditions.end());
    for (Condition &condition : conditions) {
        condition.rows = RowsOf(stacks, program, minimal, floor, condition.where == Where::Wayland);
        const std::string failure = Measure(&condition);
        if (!failure.empty()) {
            std::fprintf(stderr, "%s: %s\n", condition.name.c_str(), failure.c_str());
            return 1;
        }
    }
    for (const Condition &condition : conditions) {
        for (const Row &row : condition.rows) {
            benchmark::RegisterBenchmark(
                ("StartupToFirstFrame/" + condition.name + "/" + row.name).c_str(),
                [&row, &condition](benchmark::State &state) { ReportRow(state, row, condition); })
                ->Iterations(1)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
    for (const Condition &condition : conditions) {
        for (const Row &row : condition.rows) {
            if (row.costs.requests < 0) {
                continue;
            }
            benchmark::RegisterBenchmark(
                ("StartupCosts/" + condition.name + "/" + row.name).c_str(),
                [&row, &condition](benchmark::State &state) { ReportCosts(state, row, condition); })
                ->Iterations(1)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
