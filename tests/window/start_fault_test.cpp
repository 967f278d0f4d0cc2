// Starts that go wrong, as a user meets them: a quit signal or a fatal one at
// each phase of the start, drawing included, and a start that fails, with
// the reason it gives. A probe preloaded into the installed program
// (start_fault_probe.cpp) makes each fault at its moment and writes down each
// SDL_Quit.

#include "files.h"
#include "program_fixture.h"

#include <signal.h>
#include <sys/wait.h>

#include <sstream>

constexpr const char *FailureLine = "Failed to initialize SDL video\n";
constexpr const char *ReasonPrefix = "gradient-window: ";
// Longer than any start of a working program, also on a loaded machine.
constexpr double EndSeconds = StartLimitSeconds;

struct StartPhase {
    const char *name;
    const char *call; // where the probe raises the signal
    int signal;
    // Killed by the signal, without SDL_Quit; otherwise status 0 after
    // SDL_Quit, the window having been up.
    bool endsAtOnce;
};

class SignalAtAPhaseOfTheStart : public ProgramTest, public testing::WithParamInterface<StartPhase>
{
};

// Until the window is up a quit signal ends the program at once, as it does
// by default; from then on, drawing included, the program ends through its
// loop and SDL_Quit with status 0. A fatal signal ends it at once anywhere.
TEST_P(SignalAtAPhaseOfTheStart, EndsTheProgramAsThePhaseSays)
{
    const StartPhase &phase = GetParam();
    const std::string directory = MakeTemporaryDirectory("start-phase");
    ASSERT_FALSE(directory.empty());
    const std::string probeFile = directory + "/calls";
    std::vector<std::string> command = WithoutCoreDumps();
    const std::vector<std::string> program = ProgramCommand();
    command.insert(command.end(), program.begin(), program.end());
    std::vector<std::string> environment = ProbeEnvironment(START_FAULT_PROBE, probeFile);
    environment.push_back("GRADIENT_WINDOW_FAULT_SIGNAL=" + std::to_string(phase.signal));
    environment.push_back(std::string("GRADIENT_WINDOW_FAULT_AT=") + phase.call);
    const std::vector<std::string> display = DisplayEnvironment(server->display);
    environment.insert(environment.end(), display.begin(), display.end());
    ASSERT_TRUE(StartProgram(&run, command, environment));
    programPid = run.pid;
    const bool ended = WaitForExit(&run, EndSeconds);
    const std::string calls = ReadTextFile(probeFile);
    RemoveTree(directory);
    ASSERT_TRUE(ended) << "the program did not end within " << EndSeconds
                       << " s; the probe wrote:\n"
                       << calls;
    const std::string raised =
        "raised " + std::to_string(phase.signal) + " at " + std::string(phase.call) + "\n";
    ASSERT_EQ(calls.rfind(raised, 0), 0u) << "the probe wrote:\n" << calls;
    const bool quitSdl = calls.find("SDL_Quit\n", raised.size()) != std::string::npos;
    if (phase.endsAtOnce) {
        EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == phase.signal)
            << "expected the end by signal " << phase.signal << ", got " << DescribeStatus(&run);
        EXPECT_FALSE(quitSdl) << "SDL was shut down; the probe wrote:\n" << calls;
    } else {
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0)
            << "expected exit status 0, got " << DescribeStatus(&run);
        EXPECT_TRUE(quitSdl) << "SDL was not shut down; the probe wrote:\n" << calls;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Signals, SignalAtAPhaseOfTheStart,
    testing::Values(StartPhase{"InterruptInSdlsStart", "SDL_Init", SIGINT, true},
                    StartPhase{"TerminateInSdlsStart", "SDL_Init", SIGTERM, true},
                    StartPhase{"TerminateAsTheWindowOpens", "SDL_SetVideoMode", SIGTERM, true},
                    StartPhase{"InterruptWhileDrawing", "SDL_CreateRGBSurface", SIGINT, false},
                    StartPhase{"TerminateWhileDrawing", "SDL_CreateRGBSurface", SIGTERM, false},
                    StartPhase{"TerminateAsThePictureIsShown", "SDL_Flip", SIGTERM, false},
                    StartPhase{"TerminateAtTheFirstPoll", "SDL_PollEvent", SIGTERM, false},
                    StartPhase{"QuitAsTheWindowOpens", "SDL_SetVideoMode", SIGQUIT, true},
                    StartPhase{"SegmentationFaultWhileDrawing", "SDL_CreateRGBSurface", SIGSEGV,
                               true},
                    StartPhase{"BusErrorAtTheFirstPoll", "SDL_PollEvent", SIGBUS, true}),
    CaseName<StartPhase>);

// A start that fails prints the failure line on standard output, one line on
// standard error saying why (SDL's words, or the program's own where the
// program refused), and ends with status 1.
struct FailedStart {
    const char *name = "";
    std::vector<std::string> environment;
    bool onTheDisplay = false; // given the suite's X server
    // The reason is exactly this, or holds it where exact is false.
    std::string reason;
    bool exact = false;
};

class FailedStartTest : public ProgramTest, public testing::WithParamInterface<FailedStart>
{
};

TEST_P(FailedStartTest, PrintsTheFailureLineAndWhyAndEndsWithStatusOne)
{
    const FailedStart &start = GetParam();
    const std::string directory = MakeTemporaryDirectory("failed-start");
    ASSERT_FALSE(directory.empty());
    StartOptions options;
    options.environment = ProbeEnvironment(START_FAULT_PROBE, directory + "/calls");
    options.environment.insert(options.environment.end(), start.environment.begin(),
                               start.environment.end());
    if (start.onTheDisplay) {
        const std::vector<std::string> display = DisplayEnvironment(server->display);
        options.environment.insert(options.environment.end(), display.begin(), display.end());
    }
    options.errorToFile = true;
    ASSERT_TRUE(StartProgram(&run, ProgramCommand(), options));
    std::string output;
    const bool ended = CollectOutputUntilExit(&run, EndSeconds, &output);
    const std::string errors = StandardError(run);
    RemoveTree(directory);
    ASSERT_TRUE(ended) << "the program kept running; standard error: " << errors;
    EXPECT_EQ(output, FailureLine);
    ASSERT_TRUE(WIFEXITED(run.status)) << DescribeStatus(&run);
    EXPECT_EQ(WEXITSTATUS(run.status), 1);
    // The program's own line is the last; SDL may have said more before it.
    std::istringstream lines(errors);
    std::string line, last;
    while (std::getline(lines, line)) {
        last = line;
    }
    ASSERT_EQ(last.rfind(ReasonPrefix, 0), 0u) << "standard error: " << errors;
    const std::string reason = last.substr(std::string(ReasonPrefix).size());
    if (start.exact) {
        EXPECT_EQ(reason, start.reason);
    } else {
        EXPECT_NE(reason.find(start.reason), std::string::npos) << "the reason: " << reason;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Starts, FailedStartTest,
    testing::Values(
        // SDL's own words: a start of SDL that fails once, however the display
        // could have been reached.
        FailedStart{"SdlStartFails",
                    {"GRADIENT_WINDOW_FAULT_INIT_FAILS=the probe made SDL_Init fail"},
                    true,
                    "the probe made SDL_Init fail",
                    true},
        // SDL's own words: the driver asked for has no display.
        FailedStart{"NoX11Display",
                    {"SDL_VIDEODRIVER=x11", "DISPLAY=" + UnusedDisplay()},
                    false,
                    "available",
                    false},
        // The program's words: a driver that shows nothing, named.
        FailedStart{"DummyDriver", {"SDL_VIDEODRIVER=dummy"}, true, "its dummy driver", false}),
    CaseName<FailedStart>);
