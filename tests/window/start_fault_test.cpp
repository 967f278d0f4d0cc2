// Starts that go wrong, as a user meets them: a quit signal or a fatal one at
// each phase of the start, drawing included, and a start that fails, with
// the reason it gives. A probe preloaded into the installed program
// (start_fault_probe.cpp) makes each fault at its moment and writes down each
// SDL_Quit.

#include "files.h"
#include "program_fixture.h"

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <iostream>
#include <iterator>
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
                    StartPhase{"InterruptAsThePictureIsBuilt", "SDL_CreateRGBSurface", SIGINT,
                               true},
                    StartPhase{"InterruptWhileDrawing", "SDL_UpperBlit", SIGINT, false},
                    StartPhase{"TerminateWhileDrawing", "SDL_UpperBlit", SIGTERM, false},
                    StartPhase{"TerminateAsThePictureIsShown", "SDL_Flip", SIGTERM, false},
                    StartPhase{"TerminateAtTheFirstPoll", "SDL_PollEvent", SIGTERM, false},
                    StartPhase{"QuitAsTheWindowOpens", "SDL_SetVideoMode", SIGQUIT, true},
                    StartPhase{"SegmentationFaultWhileDrawing", "SDL_UpperBlit", SIGSEGV, true},
                    StartPhase{"BusErrorAtTheFirstPoll", "SDL_PollEvent", SIGBUS, true}),
    CaseName<StartPhase>);

// A start that fails prints the failure line on standard output, one line on
// standard error saying why (SDL's words, or the program's own where the
// program refused), and ends with status 1, having shown no window.
struct FailedStart {
    const char *name = "";
    std::vector<std::string> environment;
    bool onTheDisplay = false; // given the suite's X server
    // The reason is exactly this, or holds it where exact is false.
    std::string reason;
    bool exact = false;
    // A command that runs the program (prlimit, say).
    std::vector<std::string> runner;
};

static std::string LastLine(const std::string &text)
{
    std::istringstream lines(text);
    std::string line, last;
    while (std::getline(lines, line)) {
        last = line;
    }
    return last;
}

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
    WatchForWindows(server->connection);
    std::vector<std::string> command = start.runner;
    const std::vector<std::string> program = ProgramCommand();
    command.insert(command.end(), program.begin(), program.end());
    ASSERT_TRUE(StartProgram(&run, command, options));
    std::string output;
    const bool ended = CollectOutputUntilExit(&run, EndSeconds, &output);
    const std::string errors = StandardError(run);
    RemoveTree(directory);
    ASSERT_TRUE(ended) << "the program kept running; standard error: " << errors;
    EXPECT_EQ(output, FailureLine);
    ASSERT_TRUE(WIFEXITED(run.status)) << DescribeStatus(&run);
    EXPECT_EQ(WEXITSTATUS(run.status), 1);
    EXPECT_EQ(WindowsMappedSinceWatching(server->connection), 0) << "a window was shown";
    // The program's own line is the last; SDL may have said more before it.
    const std::string last = LastLine(errors);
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
                    true,
                    {}},
        // SDL's own words: the driver asked for has no display.
        FailedStart{"NoX11Display",
                    {"SDL_VIDEODRIVER=x11", "DISPLAY=" + UnusedDisplay()},
                    false,
                    "available",
                    false,
                    {}},
        // SDL's words or the program's, and the cause a user can mend:
        // no display named at all (SDL 2 finds its offscreen driver, SDL 3
        // says "No available video device", the classic library finds its
        // text driver with no terminal to draw in); too few files to reach
        // the display there is (SDL 2 finds its offscreen driver, the others
        // cannot open it).
        FailedStart{"NoDisplayNamed",
                    {},
                    false,
                    "; the environment names no display (DISPLAY and WAYLAND_DISPLAY are unset)",
                    false,
                    {}},
        FailedStart{"TooFewFiles",
                    {},
                    true,
                    "; open files are limited to 5 (ulimit -n)",
                    false,
                    {"prlimit", "--nofile=5", "--"}},
        // The program's words: a driver that shows nothing, named.
        FailedStart{"DummyDriver", {"SDL_VIDEODRIVER=dummy"}, true, "its dummy driver", false, {}},
        // A library under SDL that ends the process as SDL starts (Xlib
        // short of memory, libcaca's terminal drivers): its words, then the
        // program's.
        FailedStart{"LibraryEndsTheStart",
                    {"GRADIENT_WINDOW_FAULT_INIT_EXITS=the library's own last words"},
                    true,
                    "a library under SDL ended the program",
                    false,
                    {}},
        // The program's words: short of memory for the picture, which is
        // built before any window opens.
        FailedStart{"NoMemoryForThePicture",
                    {"GRADIENT_WINDOW_FAULT_SURFACES_FAIL=1"},
                    true,
                    "not enough memory",
                    false,
                    {}}),
    CaseName<FailedStart>);

// Short of memory (an address space limited with prlimit --as), the program
// either shows the exact picture or fails as every failed start does: never
// a window without its picture. Where SDL itself runs short as it makes the
// window, the window it made goes with the failure; where the program's
// picture cannot be built, no window is shown at all (FailedStartTest,
// NoMemoryForThePicture). The limits run from where the libraries cannot
// even be loaded, before the program runs (the loader's status 127, or
// sdl12-compat's "Failed loading SDL2 library." and SIGABRT), to where
// every stack shows the picture. In between, libX11 may end the program
// from inside SDL with SIGABRT where a small allocation fails as it queues a
// request ("xcb_io.c:158: append_pending_request: Assertion `node'
// failed.") or where its keyboard extension's request leaves part of a reply
// unread ("_XReply: Assertion `!xcb_xlib_extra_reply_data_left' failed.",
// from XkbSetDetectableAutoRepeat), or with SIGSEGV inside SDL_Init where it
// uses an allocation that failed as it reads the locale's database (seen on
// Debian 13 over SDL 2): faults of libX11's own, which no program can keep
// off.
// The start probe notes SDL_Init's beginning and end, so that only a crash
// between the two passes; a crash in the program's own code fails.
constexpr long LimitStepKib = 512;
constexpr long SmallestLimitKib = 16 * 1024;
constexpr long LargestLimitKib = 40 * 1024;

// What a run under a limit came to.
enum class UnderTheLimit {
    Picture,
    FailedStart,
    LibrariesNotLoaded,
    XlibAsserted,
    CrashedInSdlInit,
    Other
};

// Whether the run ended before the program ran: the libraries could not be
// loaded into the address space.
static bool LibrariesNotLoaded(ProgramRun *run, const std::string &errors)
{
    const bool loader = WIFEXITED(run->status) && WEXITSTATUS(run->status) == 127 &&
                        errors.find("error while loading shared libraries") != std::string::npos;
    const bool compat = WIFSIGNALED(run->status) && WTERMSIG(run->status) == SIGABRT &&
                        errors.find("Failed loading SDL") != std::string::npos;
    return loader || compat;
}

// Whether libX11 ended the run with one of its own assertions, short of
// memory inside SDL.
static bool XlibAsserted(ProgramRun *run, const std::string &errors)
{
    const bool queuing =
        errors.find("append_pending_request: Assertion `node' failed.") != std::string::npos;
    const bool replyLeft =
        errors.find("[xcb] Extra reply data still left in queue\n") != std::string::npos &&
        errors.find("_XReply: Assertion `!xcb_xlib_extra_reply_data_left' failed.") !=
            std::string::npos;
    return WIFSIGNALED(run->status) && WTERMSIG(run->status) == SIGABRT && (queuing || replyLeft);
}

// Whether the run ended by a crash or an abort inside SDL_Init, before the
// program had a word to say: calls is what the start probe noted, and its
// last note of SDL_Init is the beginning of one. Inside SDL_Init only SDL
// and the libraries under it run; each of them fails in its own way where
// an allocation fails (unstable's SDL 3 also aborts there with no word).
static bool CrashedInSdlInit(ProgramRun *run, const std::string &errors, const std::string &calls)
{
    const std::string began = "SDL_Init began\n";
    const size_t lastBegan = calls.rfind(began);
    const int crashes[] = {SIGSEGV, SIGABRT, SIGBUS};
    return WIFSIGNALED(run->status) &&
           std::find(std::begin(crashes), std::end(crashes), WTERMSIG(run->status)) !=
               std::end(crashes) &&
           lastBegan != std::string::npos &&
           calls.find("SDL_Init ended\n", lastBegan) == std::string::npos &&
           ("\n" + errors).find(std::string("\n") + ReasonPrefix) == std::string::npos;
}

using ShortOfMemory = ProgramTest;

TEST_F(ShortOfMemory, ShowsTheExactPictureOrFails)
{
    const std::string directory = MakeTemporaryDirectory("short-of-memory");
    ASSERT_FALSE(directory.empty());
    std::ostringstream outcomes;
    int pictures = 0, failures = 0;
    for (long limit = SmallestLimitKib; limit <= LargestLimitKib; limit += LimitStepKib) {
        const std::string limitName = std::to_string(limit / 1024.0).substr(0, 4) + " MiB";
        SCOPED_TRACE("address space limited to " + limitName);
        std::vector<std::string> command = WithoutCoreDumps();
        command.insert(command.end(), {"prlimit", "--as=" + std::to_string(limit * 1024), "--"});
        const std::vector<std::string> program = ProgramCommand();
        command.insert(command.end(), program.begin(), program.end());
        const std::string probeFile = directory + "/calls-" + std::to_string(limit);
        StartOptions options;
        options.environment = DisplayEnvironment(server->display);
        const std::vector<std::string> probe = ProbeEnvironment(START_FAULT_PROBE, probeFile);
        options.environment.insert(options.environment.end(), probe.begin(), probe.end());
        options.environment.push_back("GRADIENT_WINDOW_NOTE_SDL_INIT=1");
        options.errorToFile = true;
        WatchForWindows(server->connection);
        ProgramRun limited;
        ASSERT_TRUE(StartProgram(&limited, command, options));
        Window shown = NoWindow;
        const FirstFrame frame =
            WaitForFirstFrame(server->connection, &limited, StartLimitSeconds, &shown);
        UnderTheLimit outcome = UnderTheLimit::Other;
        std::string detail;
        if (frame == FirstFrame::Shown) {
            Picture picture;
            ASSERT_TRUE(GrabWindow(server->connection, shown, &picture));
            EXPECT_TRUE(ShowsTheReferenceScene(picture));
            SendCloseRequest(server->connection, shown);
            ::ExpectCleanExit(&limited);
            outcome = UnderTheLimit::Picture;
        } else if (frame == FirstFrame::ProgramEnded) {
            std::string output;
            ASSERT_TRUE(CollectOutputUntilExit(&limited, EndLimitSeconds, &output));
            const std::string errors = StandardError(limited);
            const int windows = WindowsMappedSinceWatching(server->connection);
            if (WIFEXITED(limited.status) && WEXITSTATUS(limited.status) == 1 &&
                output == FailureLine) {
                outcome = UnderTheLimit::FailedStart;
                detail = " (" + LastLine(errors) + (windows > 0 ? "; SDL showed a window)" : ")");
                // SDL's words seldom say that memory ran short.
                EXPECT_NE(LastLine(errors).find("(ulimit -v)"), std::string::npos)
                    << "the reason does not name the limit: " << errors;
                EXPECT_NE(("\n" + errors).find(std::string("\n") + ReasonPrefix), std::string::npos)
                    << "no reason on standard error: " << errors;
            } else if (output.empty() && windows == 0 && LibrariesNotLoaded(&limited, errors)) {
                outcome = UnderTheLimit::LibrariesNotLoaded;
            } else if (output.empty() && XlibAsserted(&limited, errors)) {
                outcome = UnderTheLimit::XlibAsserted;
            } else if (output.empty() && windows == 0 &&
                       CrashedInSdlInit(&limited, errors, ReadTextFile(probeFile))) {
                outcome = UnderTheLimit::CrashedInSdlInit;
            } else {
                ADD_FAILURE() << "the program ended with " << DescribeStatus(&limited)
                              << ", having written " << testing::PrintToString(output)
                              << " and on standard error: " << errors
                              << "; the start probe noted: " << ReadTextFile(probeFile);
            }
        } else {
            ADD_FAILURE() << (frame == FirstFrame::NoWindow ? "no window and no end within "
                                                            : "a window that never repainted in ")
                          << StartLimitSeconds << " s";
        }
        pictures += outcome == UnderTheLimit::Picture ? 1 : 0;
        failures += outcome == UnderTheLimit::FailedStart ? 1 : 0;
        const char *names[] = {"picture",
                               "failed start",
                               "libraries not loaded",
                               "libX11 asserted",
                               "crashed inside SDL_Init",
                               "other"};
        outcomes << limitName << ": " << names[static_cast<int>(outcome)] << detail << "\n";
    }
    RemoveTree(directory);
    std::cout << outcomes.str();
    // Both outcomes, or the limits no longer reach where the program runs
    // short.
    EXPECT_GT(pictures, 0) << outcomes.str();
    EXPECT_GT(failures, 0) << outcomes.str();
}

// With no display, the failure line goes to standard output whatever that
// is; where it cannot be written there (a pipe whose reader has gone, as in
// gradient-window | true with a quick reader; closed; a full disk) the
// program still says why on standard error and ends with status 1: a pipe
// without a reader must not end it by SIGPIPE.
struct UnwritableOutput {
    const char *name = "";
    std::vector<std::string> wrapper; // runs the command after it so
};

class UnwritableOutputTest : public testing::TestWithParam<UnwritableOutput>
{
};

TEST_P(UnwritableOutputTest, StillSaysWhyAndEndsWithStatusOne)
{
    ASSERT_FALSE(TestSetting("GRADIENT_WINDOW_PROGRAM").empty())
        << "GRADIENT_WINDOW_PROGRAM is not set";
    std::vector<std::string> command = GetParam().wrapper;
    const std::vector<std::string> program = ProgramCommand();
    command.insert(command.end(), program.begin(), program.end());
    StartOptions options;
    options.errorToFile = true;
    options.newSession = true;
    ProgramRun run;
    ASSERT_TRUE(StartProgram(&run, command, options));
    std::string output;
    ASSERT_TRUE(CollectOutputUntilExit(&run, EndSeconds, &output))
        << "the program kept running; standard error: " << StandardError(run);
    const std::string errors = StandardError(run);
    ASSERT_TRUE(WIFEXITED(run.status))
        << "expected exit status 1, got " << DescribeStatus(&run) << "; standard error: " << errors;
    EXPECT_EQ(WEXITSTATUS(run.status), 1);
    EXPECT_EQ(LastLine(errors).rfind(ReasonPrefix, 0), 0u) << "standard error: " << errors;
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, UnwritableOutputTest,
    testing::Values(
        // The pipe's reader closed before the program starts. (exec with a
        // block takes the command as its words even where it is one word,
        // which a path with a space in it would otherwise split.)
        UnwritableOutput{"PipeWithoutReader",
                         {"perl", "-e",
                          "pipe(my $r, my $w) or die; close $r; open(STDOUT, '>&', $w) or die; "
                          "exec { $ARGV[0] } @ARGV or die \"cannot run $ARGV[0]: $!\"",
                          "--"}},
        UnwritableOutput{"Closed", {"sh", "-c", "exec \"$@\" >&-", "sh"}},
        UnwritableOutput{"FullDisk", {"sh", "-c", "exec \"$@\" >/dev/full", "sh"}}),
    CaseName<UnwritableOutput>);
