// SIGINT and SIGTERM end the program whenever they come: in its loop with
// status 0, through its normal end; inside SDL's start, held there by a
// display that never answers, as the signal ends a program by default. One
// that came ignored stays ignored.

#include "ending_signals.h"
#include "files.h"
#include "program_fixture.h"

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <iterator>
#include <random>

struct QuitSignal {
    const char *name;
    int number;
};
constexpr QuitSignal QuitSignals[] = {{"Interrupt", SIGINT}, {"Terminate", SIGTERM}};

using QuitSignalsInTheLoop = ProgramTest;

// SDL's own handler in the classic library could deadlock on its event
// queue's lock when the signal came while the loop held it; pointer motion
// sent while the signal is on its way keeps the loop in SDL's event handling
// for much of the time.
TEST_F(QuitSignalsInTheLoop, EveryStartEndsWithStatusZeroWhereverTheSignalFindsIt)
{
    constexpr int Starts = 30;
    constexpr int LongestDelayMilliseconds = 40;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("random seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delays(0, LongestDelayMilliseconds);
    std::uniform_int_distribution<size_t> signals(0, std::size(QuitSignals) - 1);
    for (int start = 0; start < Starts; ++start) {
        const QuitSignal quit = QuitSignals[signals(random)];
        const int delay = delays(random);
        SCOPED_TRACE("start " + std::to_string(start) + ": " + quit.name + " after " +
                     std::to_string(delay) + " ms");
        ASSERT_NO_FATAL_FAILURE(StartAndWaitForPicture());
        const Clock::time_point shown = Clock::now();
        for (int step = 0; SecondsSince(shown) * 1000 < delay; ++step) {
            MovePointer(server->connection, window, step % ReferenceScene().width,
                        (step * 3) % ReferenceScene().height);
            Sync(server->connection);
        }
        ASSERT_EQ(kill(run.pid, quit.number), 0);
        ASSERT_NO_FATAL_FAILURE(ExpectCleanExit());
        ASSERT_TRUE(ConnectionEndedWithTheProgram());
    }
}

// A signal that the program was started with ignored, as a shell starts a
// background job with SIGINT, stays ignored; the other still ends it.
struct InheritedIgnore {
    const char *name;
    int ignored;
    int ending;
};

class IgnoredQuitSignal : public ProgramTest, public testing::WithParamInterface<InheritedIgnore>
{
};

TEST_P(IgnoredQuitSignal, StaysIgnoredAndTheOtherStillEndsTheProgram)
{
    const InheritedIgnore &kind = GetParam();
    // The shell ignores the signal and hands that on through exec.
    const std::string ignoring =
        "trap '' " + std::string(kind.ignored == SIGINT ? "INT" : "TERM") + "; exec \"$@\"";
    ASSERT_NO_FATAL_FAILURE(StartAndWaitForPicture({"sh", "-c", ignoring, "sh"}));
    ASSERT_EQ(kill(run.pid, kind.ignored), 0);
    // Still polling once the signal has been delivered: the repaints asked
    // for after it are made.
    ASSERT_TRUE(InputIsTakenIn());
    ASSERT_FALSE(HasEnded(&run)) << "the ignored signal ended the program (" << DescribeStatus(&run)
                                 << ")";
    ASSERT_EQ(kill(run.pid, kind.ending), 0);
    ASSERT_NO_FATAL_FAILURE(ExpectCleanExit());
}

INSTANTIATE_TEST_SUITE_P(Signals, IgnoredQuitSignal,
                         testing::Values(InheritedIgnore{"Interrupt", SIGINT, SIGTERM},
                                         InheritedIgnore{"Terminate", SIGTERM, SIGINT}),
                         CaseName<InheritedIgnore>);

// A display server that takes every connection and never answers: SDL's
// start waits on it for ever.
struct SilentDisplay {
    std::string directory;
    int listener = -1;
    std::vector<int> clients;
    std::vector<std::string> environment; // the program's settings that name it

    SilentDisplay() = default;
    SilentDisplay(const SilentDisplay &) = delete;
    SilentDisplay &operator=(const SilentDisplay &) = delete;
    ~SilentDisplay()
    {
        for (int client : clients) {
            close(client);
        }
        if (listener >= 0) {
            close(listener);
        }
        if (!directory.empty()) {
            RemoveTree(directory);
        }
    }
};

// An X display on this machine, in the abstract socket namespace, where Xlib
// looks first for a local display ":N" (and which no file shows): at a
// display number no other listener holds. A socket under /tmp/.X11-unix would
// be found by other tests' look for an unused display (UnusedDisplay, which
// starts above these numbers), and Xvfb passes over a number whose abstract
// socket is taken. No network socket is opened.
static bool ListenAsXDisplay(SilentDisplay *display)
{
    constexpr int FirstNumber = 3000, LastNumber = 3999;
    for (int number = FirstNumber; number <= LastNumber; ++number) {
        const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listener < 0) {
            return false;
        }
        const std::string name = "/tmp/.X11-unix/X" + std::to_string(number);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        // The abstract name starts after a zero byte and has no end of its own.
        name.copy(address.sun_path + 1, name.size());
        const auto length =
            static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
        if (bind(listener, reinterpret_cast<const sockaddr *>(&address), length) == 0 &&
            listen(listener, SOMAXCONN) == 0) {
            display->listener = listener;
            display->environment = {"DISPLAY=:" + std::to_string(number)};
            return true;
        }
        close(listener);
    }
    return false;
}

// A Wayland display in a runtime directory of the test's own. The program
// gets no X display, so SDL goes on to Wayland.
static bool ListenAsWaylandDisplay(SilentDisplay *display)
{
    display->directory = MakeTemporaryDirectory("silent-wayland");
    const std::string name = "wayland-silent";
    const std::string path = display->directory + "/" + name;
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (display->directory.empty() || path.size() >= sizeof address.sun_path) {
        return false;
    }
    path.copy(address.sun_path, path.size());
    display->listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (display->listener < 0 ||
        bind(display->listener, reinterpret_cast<const sockaddr *>(&address), sizeof address) !=
            0 ||
        listen(display->listener, SOMAXCONN) != 0) {
        return false;
    }
    display->environment = {"XDG_RUNTIME_DIR=" + display->directory, "WAYLAND_DISPLAY=" + name};
    return true;
}

// Waits at most seconds for a client to connect and send its first request,
// which stays unanswered; true once one has. Connections closed before they
// sent anything (a probe for the display) are passed over.
static bool WaitForFirstRequest(SilentDisplay *display, double seconds)
{
    return WaitUntil(seconds, [display] {
        pollfd incoming = {display->listener, POLLIN, 0};
        if (poll(&incoming, 1, 0) == 1) {
            const int client = accept4(display->listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) {
                display->clients.push_back(client);
            }
        }
        for (int client : display->clients) {
            char byte = 0;
            if (recv(client, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 1) {
                return true;
            }
        }
        return false;
    });
}

struct HeldStart {
    const char *name;
    bool (*listen)(SilentDisplay *);
    bool classicReachesIt; // the classic library has no Wayland back end
    QuitSignal quit;
};

class QuitSignalInSdlsStart : public testing::TestWithParam<HeldStart>
{
};

TEST_P(QuitSignalInSdlsStart, EndsTheProgramAsTheSignalDoesByDefault)
{
    const HeldStart &held = GetParam();
    ASSERT_FALSE(TestSetting("GRADIENT_WINDOW_PROGRAM").empty())
        << "GRADIENT_WINDOW_PROGRAM is not set";
    if (!held.classicReachesIt && !OnCompat()) {
        GTEST_SKIP() << "the classic library has no Wayland back end";
    }
    SilentDisplay display;
    ASSERT_TRUE(held.listen(&display)) << "cannot listen as a display";
    ProgramRun run;
    ASSERT_TRUE(StartProgram(&run, ProgramCommand(), display.environment));
    ASSERT_TRUE(WaitForFirstRequest(&display, StartLimitSeconds))
        << "the program sent the display nothing (" << DescribeStatus(&run) << ")";
    ASSERT_FALSE(HasEnded(&run)) << "the program did not wait for the display ("
                                 << DescribeStatus(&run) << ")";

    ASSERT_EQ(kill(run.pid, held.quit.number), 0);
    ASSERT_TRUE(WaitForExit(&run, EndLimitSeconds))
        << "the program was still running inside SDL's start " << EndLimitSeconds
        << " s after the signal";
    ASSERT_TRUE(WIFSIGNALED(run.status))
        << "expected the end by signal " << held.quit.number << ", got " << DescribeStatus(&run);
    EXPECT_EQ(WTERMSIG(run.status), held.quit.number);
}

INSTANTIATE_TEST_SUITE_P(
    Signals, QuitSignalInSdlsStart,
    testing::Values(HeldStart{"XInterrupt", ListenAsXDisplay, true, QuitSignals[0]},
                    HeldStart{"XTerminate", ListenAsXDisplay, true, QuitSignals[1]},
                    HeldStart{"WaylandInterrupt", ListenAsWaylandDisplay, false, QuitSignals[0]},
                    HeldStart{"WaylandTerminate", ListenAsWaylandDisplay, false, QuitSignals[1]}),
    CaseName<HeldStart>);

// Every other signal whose default action ends a process ends the program
// so, whenever it comes, in the start or in the loop: the classic library's
// "parachute" for SIGSEGV, SIGBUS, SIGFPE and SIGQUIT, which the program does
// without, shut SDL down inside the handler and could deadlock there on
// Xlib's lock, leaving a frozen window and a process asleep for ever.
// Whether the process started is the program, no longer the test's own copy
// between fork and exec nor the shell that runs it (a signal to either would
// test them): its first word is neither the test's nor the shell's.
static bool ProgramIsRunning(pid_t pid)
{
    const std::string words = ReadTextFile("/proc/" + std::to_string(pid) + "/cmdline");
    const std::string first = words.substr(0, words.find('\0'));
    const std::string own = ReadTextFile("/proc/self/cmdline");
    return !first.empty() && first != own.substr(0, own.find('\0')) &&
           first != WithoutCoreDumps().front();
}

class EndingSignalAnywhere : public ProgramTest, public testing::WithParamInterface<EndingSignal>
{
};

TEST_P(EndingSignalAnywhere, EndsEveryStartAsTheSignalDoesByDefault)
{
    // Half the starts are signalled at a random moment of the start, the
    // other half at one of the loop, while pointer motion comes in.
    constexpr int Starts = 6;
    constexpr int LongestDelayMilliseconds = 100;
    const int number = GetParam().number;
    // AddressSanitizer takes SIGSEGV, SIGBUS and SIGFPE for reports of its own
    // from the start of the process, before the program can take them: a
    // signal sent from outside is no fault of the program's to report.
    if (const char *sanitizer = std::getenv("ASAN_OPTIONS")) {
        usersSettings = {std::string("ASAN_OPTIONS=") + sanitizer +
                         ":handle_segv=0:handle_sigbus=0:handle_sigfpe=0"};
    }
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("random seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delays(0, LongestDelayMilliseconds);
    for (int start = 0; start < Starts; ++start) {
        const bool inTheLoop = start % 2 == 1;
        const int delay = delays(random);
        SCOPED_TRACE("start " + std::to_string(start) + ": after " + std::to_string(delay) +
                     " ms " + (inTheLoop ? "of the loop" : "of the start"));
        const Clock::time_point started = Clock::now();
        if (inTheLoop) {
            ASSERT_NO_FATAL_FAILURE(StartAndWaitForPicture(WithoutCoreDumps()));
        } else {
            std::vector<std::string> command = WithoutCoreDumps();
            const std::vector<std::string> program = ProgramCommand();
            command.insert(command.end(), program.begin(), program.end());
            std::vector<std::string> environment = DisplayEnvironment(server->display);
            environment.insert(environment.end(), usersSettings.begin(), usersSettings.end());
            ASSERT_TRUE(StartProgram(&run, command, environment));
            programPid = run.pid;
            ASSERT_TRUE(WaitUntil(StartLimitSeconds, [this] { return ProgramIsRunning(run.pid); }))
                << "the program did not start within " << StartLimitSeconds << " s ("
                << DescribeStatus(&run) << ")";
        }
        const Clock::time_point from = Clock::now();
        for (int step = 0; SecondsSince(from) * 1000 < delay; ++step) {
            if (inTheLoop) {
                MovePointer(server->connection, window, step % ReferenceScene().width,
                            (step * 3) % ReferenceScene().height);
                Sync(server->connection);
            }
        }
        if (HasEnded(&run)) {
            FAIL() << "the program ended before the signal (" << DescribeStatus(&run) << ") "
                   << SecondsSince(started) << " s after its start";
        }
        ASSERT_EQ(kill(run.pid, number), 0);
        ASSERT_TRUE(WaitForExit(&run, EndLimitSeconds))
            << "the program did not end within " << EndLimitSeconds << " s of the signal";
        ASSERT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == number)
            << "expected the end by signal " << number << ", got " << DescribeStatus(&run);
        ASSERT_TRUE(ConnectionEndedWithTheProgram());
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignalAnywhere, testing::ValuesIn(EndingSignals),
                         CaseName<EndingSignal>);
