// Start-up to the first frame: gradient-window against minimal-window, a
// program that opens the same window and presents one plain frame with SDL's
// defaults, on each SDL 1.2 stack.
//
// Every run goes to one private X server, and the runs alternate: in each
// round both programs start once on each stack, so that whatever else the
// machine does falls on all alike. A run is timed from just before exec until
// the top-left pixel of a window of the program's process shows the scene's
// top-left corner, which both programs' first frame has; then the program's
// peak resident size is read and the program is ended. Each stack's figures
// are one benchmark row, with the program's ratio to the classic library's.
//
// GRADIENT_WINDOW_PROGRAM and MINIMAL_WINDOW_PROGRAM name the two programs.
// GRADIENT_WINDOW_SDL_LIBRARIES and GRADIENT_WINDOW_SDL_ROOTS name the stacks
// as the tests' CMake settings do (scripts/sdl-stacks): NAME=DIRECTORIES
// loaded by this machine's loader, NAME=ROOT run through the root's loader.
// Without them the programs run on the system's own SDL 1.2, named "system".

#include "files.h"
#include "scene.h"
#include "x_display.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

constexpr int AlternatingRuns = 61;
constexpr double FrameDeadlineSeconds = 20.0;

// How often the first frame is looked for: the figures are a few tens of
// milliseconds.
constexpr double LookEverySeconds = 0.0002;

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
};

struct StackFigures {
    Stack stack;
    Runs program, minimal;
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
        stacks.push_back({name, loader, {"LD_LIBRARY_PATH="}});
    }
    if (stacks.empty()) {
        stacks.push_back({"system", {}, {}});
    }
    return stacks;
}

// Runs the program once on the stack; false when no first frame came.
static bool TimeFirstFrame(XServer *server, const Stack &stack, const std::string &program,
                           Runs *runs)
{
    const Rgb corner = {RedOf(SceneCorners[0]), GreenOf(SceneCorners[0]), BlueOf(SceneCorners[0])};
    std::vector<std::string> command = stack.runner;
    command.push_back(program);
    std::vector<std::string> environment = stack.environment;
    environment.push_back("DISPLAY=" + server->display);
    Clock::time_point start = Clock::now();
    ProgramRun run;
    if (!StartProgram(&run, command, environment)) {
        return false;
    }
    const bool shown = WaitUntil(
        FrameDeadlineSeconds,
        [&] {
            const Window window = ShownWindowOfProcess(server->connection, run.pid);
            Rgb pixel;
            return window != NoWindow && ReadPixel(server->connection, window, 0, 0, &pixel) &&
                   pixel == corner;
        },
        LookEverySeconds);
    runs->seconds.push_back(SecondsSince(start));
    runs->peakKibibytes.push_back(StatusKibibytes(run.pid, "VmHWM"));
    StopProgram(&run);
    return shown;
}

template <typename Value> static Value Median(std::vector<Value> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// All the rounds, in one X server; "" or what failed.
static std::string MeasureAll(const std::string &program, const std::string &minimal,
                              std::vector<StackFigures> *figures)
{
    XServer server;
    if (!StartXServer(&server)) {
        return "cannot start Xvfb";
    }
    std::string failure;
    for (int round = 0; round < AlternatingRuns && failure.empty(); ++round) {
        for (StackFigures &stack : *figures) {
            if (!TimeFirstFrame(&server, stack.stack, program, &stack.program)) {
                failure = "gradient-window showed no frame on " + stack.stack.name;
                break;
            }
            if (!TimeFirstFrame(&server, stack.stack, minimal, &stack.minimal)) {
                failure = "minimal-window showed no frame on " + stack.stack.name;
                break;
            }
        }
    }
    StopXServer(&server);
    return failure;
}

static void ReportStack(benchmark::State &state, const StackFigures &stack,
                        const StackFigures &reference)
{
    const double programMedian = Median(stack.program.seconds);
    const double minimalMedian = Median(stack.minimal.seconds);
    const long programPeak = Median(stack.program.peakKibibytes);
    for (auto _ : state) {
        state.SetIterationTime(programMedian);
    }
    state.counters["program_ms"] = programMedian * 1000;
    state.counters["minimal_ms"] = minimalMedian * 1000;
    state.counters["ratio_to_minimal"] = programMedian / minimalMedian;
    state.counters["ratio_to_first"] = programMedian / Median(reference.program.seconds);
    state.counters["program_peak_KiB"] = static_cast<double>(programPeak);
    state.counters["minimal_peak_KiB"] = static_cast<double>(Median(stack.minimal.peakKibibytes));
    state.counters["peak_over_first_KiB"] =
        static_cast<double>(programPeak - Median(reference.program.peakKibibytes));
}

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    const char *program = std::getenv("GRADIENT_WINDOW_PROGRAM");
    const char *minimal = std::getenv("MINIMAL_WINDOW_PROGRAM");
    if (program == nullptr || minimal == nullptr) {
        std::fprintf(stderr, "GRADIENT_WINDOW_PROGRAM and MINIMAL_WINDOW_PROGRAM must be set\n");
        return 2;
    }
    const std::vector<Stack> stacks = StacksFromEnvironment();
    std::vector<StackFigures> figures;
    const auto withNoRuns = [](const Stack &stack) { return StackFigures{stack, {}, {}}; };
    std::transform(stacks.begin(), stacks.end(), std::back_inserter(figures), withNoRuns);
    const std::string failure = MeasureAll(program, minimal, &figures);
    if (!failure.empty()) {
        std::fprintf(stderr, "%s\n", failure.c_str());
        return 1;
    }
    // The first stack, the classic library where there is one, is the
    // reference of the ratios.
    for (const StackFigures &stack : figures) {
        benchmark::RegisterBenchmark(("StartupToFirstFrame/" + stack.stack.name).c_str(),
                                     [&stack, &figures](benchmark::State &state) {
                                         ReportStack(state, stack, figures.front());
                                     })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
