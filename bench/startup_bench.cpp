// Start-up to the first frame: gradient-window against minimal-window, a
// program that opens the same window and presents one plain frame.
//
// Both run in one private X server, alternately, so that whatever else the
// machine does falls on both alike. A run is timed from just before exec until
// the top-left pixel of a window of the program's process shows the scene's
// top-left corner, which both programs' first frame has; then the program's
// peak resident size is read and the program is ended.
//
// GRADIENT_WINDOW_PROGRAM and MINIMAL_WINDOW_PROGRAM name the two programs.

#include "files.h"
#include "scene.h"
#include "x_display.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

constexpr int AlternatingRuns = 61;
constexpr double FrameDeadlineSeconds = 20.0;

struct StartupRun {
    double seconds;
    long peakKibibytes;
};

// How often the first frame is looked for: the figures are a few tens of
// milliseconds.
constexpr double LookEverySeconds = 0.0002;

// Runs the program once; false when no first frame came.
static bool TimeFirstFrame(XServer *server, const std::string &program, StartupRun *result)
{
    const Rgb corner = {RedOf(SceneCorners[0]), GreenOf(SceneCorners[0]), BlueOf(SceneCorners[0])};
    Clock::time_point start = Clock::now();
    ProgramRun run;
    if (!StartProgram(&run, {program}, {"DISPLAY=" + server->display})) {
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
    result->seconds = SecondsSince(start);
    result->peakKibibytes = StatusKibibytes(run.pid, "VmHWM");
    StopProgram(&run);
    return shown;
}

template <typename Value> static Value Median(std::vector<Value> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

static void StartupToFirstFrame(benchmark::State &state)
{
    const char *program = std::getenv("GRADIENT_WINDOW_PROGRAM");
    const char *minimal = std::getenv("MINIMAL_WINDOW_PROGRAM");
    if (program == nullptr || minimal == nullptr) {
        state.SkipWithError("GRADIENT_WINDOW_PROGRAM and MINIMAL_WINDOW_PROGRAM must be set");
        return;
    }
    XServer server;
    if (!StartXServer(&server)) {
        state.SkipWithError("cannot start Xvfb");
        return;
    }
    std::vector<double> programSeconds, minimalSeconds;
    std::vector<long> programPeak, minimalPeak;
    for (auto _ : state) {
        for (int run = 0; run < AlternatingRuns; ++run) {
            StartupRun timed{};
            if (!TimeFirstFrame(&server, program, &timed)) {
                state.SkipWithError("gradient-window showed no frame");
                break;
            }
            programSeconds.push_back(timed.seconds);
            programPeak.push_back(timed.peakKibibytes);
            if (!TimeFirstFrame(&server, minimal, &timed)) {
                state.SkipWithError("minimal-window showed no frame");
                break;
            }
            minimalSeconds.push_back(timed.seconds);
            minimalPeak.push_back(timed.peakKibibytes);
        }
        if (programSeconds.size() != static_cast<size_t>(AlternatingRuns) ||
            minimalSeconds.size() != static_cast<size_t>(AlternatingRuns)) {
            break;
        }
        state.SetIterationTime(Median(programSeconds));
    }
    StopXServer(&server);
    if (programSeconds.empty() || minimalSeconds.empty()) {
        return;
    }
    const double programMedian = Median(programSeconds);
    const double minimalMedian = Median(minimalSeconds);
    state.counters["program_ms"] = programMedian * 1000;
    state.counters["minimal_ms"] = minimalMedian * 1000;
    state.counters["ratio_to_minimal"] = programMedian / minimalMedian;
    state.counters["program_peak_KiB"] = static_cast<double>(Median(programPeak));
    state.counters["minimal_peak_KiB"] = static_cast<double>(Median(minimalPeak));
    state.counters["peak_difference_KiB"] =
        static_cast<double>(Median(programPeak) - Median(minimalPeak));
}

BENCHMARK(StartupToFirstFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
