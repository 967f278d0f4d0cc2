// The signals that end a process, as the program takes them, each case in a
// process of its own (a death test): the signals are raised there, so that
// the handler has run when raise returns. The death tests fork, as
// GoogleTest does by default, rather than start the test program again: a
// cross build runs only through its target's loader, which a new start would
// not go through.

#include "ending_signals.h"
#include "events.h"
#include "promised_grace.h"
#include "scene.h"
#include "signals.h"
#include "terminal.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

// What the process that raised the signals says, when it lives: whether a
// quit signal was noted for the loop.
constexpr int Noted = 10;
constexpr int NotNoted = 11;

struct SignalCase {
    const char *name;
    int number;
    bool cameIgnored; // the process started with the signal ignored
    bool inTheLoop;   // raised after LeaveQuitSignalsToTheLoop
    int raised;       // how many times
    bool endsAtOnce;  // killed by the signal; otherwise Noted or NotNoted
    bool noted;
};

class QuitSignalState : public testing::TestWithParam<SignalCase>
{
};

[[noreturn]] static void RaiseAndReport(const SignalCase &signalCase)
{
    const int other = signalCase.number == SIGINT ? SIGTERM : SIGINT;
    signal(other, SIG_DFL);
    signal(signalCase.number, signalCase.cameIgnored ? SIG_IGN : SIG_DFL);
    TakeEndingSignals();
    if (signalCase.inTheLoop) {
        LeaveQuitSignalsToTheLoop();
    }
    for (int time = 0; time < signalCase.raised; ++time) {
        raise(signalCase.number);
    }
    _exit(QuitSignalArrived() ? Noted : NotNoted);
}

TEST_P(QuitSignalState, EndsTheProcessOrIsNotedAsTheCaseSays)
{
    const SignalCase &signalCase = GetParam();
    const std::function<bool(int)> expected =
        signalCase.endsAtOnce ? std::function<bool(int)>(testing::KilledBySignal(signalCase.number))
                              : testing::ExitedWithCode(signalCase.noted ? Noted : NotNoted);
    EXPECT_EXIT(RaiseAndReport(signalCase), expected, "");
}

INSTANTIATE_TEST_SUITE_P(
    Signals, QuitSignalState,
    testing::Values(SignalCase{"InterruptInTheStart", SIGINT, false, false, 1, true, false},
                    SignalCase{"TerminateInTheStart", SIGTERM, false, false, 1, true, false},
                    SignalCase{"InterruptInTheLoop", SIGINT, false, true, 1, false, true},
                    SignalCase{"TerminateInTheLoop", SIGTERM, false, true, 1, false, true},
                    SignalCase{"SecondTerminateInTheLoop", SIGTERM, false, true, 2, true, false},
                    SignalCase{"NoneInTheLoop", SIGTERM, false, true, 0, false, false},
                    SignalCase{"IgnoredInterruptInTheStart", SIGINT, true, false, 1, false, false},
                    SignalCase{"IgnoredTerminateInTheLoop", SIGTERM, true, true, 1, false, false}),
    [](const testing::TestParamInfo<SignalCase> &info) { return std::string(info.param.name); });

// The loop's quit test answers a noted signal even with SDL's queue empty.
TEST(QuitSignalInTheQuitTest, EndsTheLoop)
{
    const auto pollAfterSignal = [] {
        signal(SIGTERM, SIG_DFL);
        TakeEndingSignals();
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        if (SDL_Init(SDL_INIT_VIDEO) != 0 ||
            (Screen = SDL_SetVideoMode(SceneWidth, SceneHeight, 32, SDL_SWSURFACE)) == nullptr) {
            _exit(EXIT_FAILURE);
        }
        SDL_Event queuedBySdl;
        while (SDL_PollEvent(&queuedBySdl) == 1) {
        }
        LeaveQuitSignalsToTheLoop();
        const bool before = QuitRequested();
        // To this thread, as raise sends it: the handler has run on return.
        pthread_kill(pthread_self(), SIGTERM);
        const bool after = QuitRequested();
        _exit(!before && after ? Noted : NotNoted);
    };
    EXPECT_EXIT(pollAfterSignal(), testing::ExitedWithCode(Noted), "");
}

// Sends the signal to this thread, as raise does: the handler has run on
// return. (cppcheck takes raise for a function that never returns.)
static void Deliver(int number)
{
    pthread_kill(pthread_self(), number);
}

// Every other signal whose default action ends a process ends it so in each
// state, the loop's too: SDL's parachute, which the program does without,
// would shut SDL down inside the handler. One that came ignored stays
// ignored.
class OtherEndingSignal : public testing::TestWithParam<NamedSignal>
{
};

// Whether the system delivers the signal to a process that left it to its
// default action, which then ends it: qemu-user, which runs the cross builds'
// tests, keeps the last real-time signals for itself (two in Debian 12's,
// four in Debian 13's) and never delivers them.
static bool SystemDelivers(int number)
{
    const pid_t child = fork();
    if (child == 0) {
        signal(number, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        Deliver(number);
        _exit(0);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFSIGNALED(status) &&
           WTERMSIG(status) == number;
}

// Whether the system, asked, says that a signal set to be ignored is: the
// program keeps a signal that came ignored so by asking. Unstable's
// AddressSanitizer says otherwise of SIGRTMAX, which it ignores all the same.
static bool SystemReportsIgnored(int number)
{
    struct sigaction before = {}, seen = {};
    sigaction(number, nullptr, &before);
    signal(number, SIG_IGN);
    sigaction(number, nullptr, &seen);
    sigaction(number, &before, nullptr);
    return seen.sa_handler == SIG_IGN;
}

TEST_P(OtherEndingSignal, EndsTheProcessAsByDefaultInEveryState)
{
    const int number = GetParam().number;
    if (!SystemDelivers(number)) {
        GTEST_SKIP() << "this system does not deliver signal " << number
                     << " even to a process that leaves it to its default action";
    }
    enum Moment { InTheStart, InTheLoop, AfterAQuitSignal };
    for (Moment moment : {InTheStart, InTheLoop, AfterAQuitSignal}) {
        SCOPED_TRACE(testing::Message() << "moment " << moment);
        const auto raiseIt = [number, moment] {
            signal(number, SIG_DFL);
            TakeEndingSignals();
            if (moment != InTheStart) {
                LeaveQuitSignalsToTheLoop();
            }
            if (moment == AfterAQuitSignal) {
                Deliver(SIGTERM);
            }
            Deliver(number);
            _exit(NotNoted);
        };
        // After a quit signal an alarm is the end of the grace (signals.h):
        // the program ends as the quit signal does.
        const int ending = number == SIGALRM && moment == AfterAQuitSignal ? SIGTERM : number;
        EXPECT_EXIT(raiseIt(), testing::KilledBySignal(ending), "");
    }
    if (!SystemReportsIgnored(number)) {
        GTEST_SKIP() << "that a signal " << number << " which came ignored stays ignored is not "
                     << "checked: this system does not report it ignored once it is";
    }
    const auto ignoredStaysIgnored = [number] {
        signal(number, SIG_IGN);
        TakeEndingSignals();
        Deliver(number);
        _exit(NotNoted);
    };
    EXPECT_EXIT(ignoredStaysIgnored(), testing::ExitedWithCode(NotNoted), "");
}

INSTANTIATE_TEST_SUITE_P(Signals, OtherEndingSignal, testing::ValuesIn(EveryEndingSignal()),
                         [](const testing::TestParamInfo<NamedSignal> &info) {
                             return info.param.name;
                         });

// A quit signal noted in the loop ends the program as that signal does by
// default once the grace is over, where the loop never comes round (SDL
// holds it inside a poll).
TEST(QuitSignalWhileSdlHoldsTheLoop, EndsTheProgramAfterTheGrace)
{
    for (int number : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(testing::Message() << "signal " << number);
        const auto heldAfterSignal = [number] {
            signal(number, SIG_DFL);
            TakeEndingSignals();
            LeaveQuitSignalsToTheLoop();
            Deliver(number);
            if (!QuitSignalArrived()) {
                _exit(NotNoted);
            }
            // Longer than the grace: only the program's own alarm ends this.
            for (unsigned second = 0; second < 3 * PromisedQuitGraceSeconds; ++second) {
                sleep(1);
            }
            _exit(Noted);
        };
        EXPECT_EXIT(heldAfterSignal(), testing::KilledBySignal(number), "");
    }
}

// Once SDL has been shut down the grace ends: the program's end after main
// (a sanitizer's leak check, say) may take longer, and the quit the loop saw
// still ends it with status 0.
TEST(QuitSignalSeenByTheLoop, EndsWithStatusZeroHoweverLongTheEndTakes)
{
    const auto endingSlowly = [] {
        signal(SIGTERM, SIG_DFL);
        TakeEndingSignals();
        LeaveQuitSignalsToTheLoop();
        Deliver(SIGTERM);
        if (!QuitSignalArrived()) {
            _exit(NotNoted);
        }
        EndQuitGrace();
        for (unsigned second = 0; second < 2 * PromisedQuitGraceSeconds; ++second) {
            sleep(1);
        }
        _exit(Noted);
    };
    EXPECT_EXIT(endingSlowly(), testing::ExitedWithCode(Noted), "");
}

// The terminal on standard output, taken as a text driver takes it (raw
// settings), is given back by a signal that ends the program: its settings
// as they were, and the words that leave a drawing written to it.
TEST(TerminalGivenBack, BySignalsThatEndTheProgram)
{
    struct TerminalCase {
        const char *name;
        int number;
        bool taken;     // the settings changed after they were kept
        bool inTheLoop; // a quit signal there is only noted
        bool givenBack; // the leaving words are written
    };
    const TerminalCase cases[] = {
        {"Terminate in the start", SIGTERM, true, false, true},
        {"Interrupt in the start", SIGINT, true, false, true},
        {"Segmentation fault in the loop", SIGSEGV, true, true, true},
        {"Quit in the start", SIGQUIT, true, false, true},
        {"Terminate, terminal never taken", SIGTERM, false, false, false},
    };
    for (const TerminalCase &terminalCase : cases) {
        SCOPED_TRACE(terminalCase.name);
        int controller = -1, terminal = -1;
        ASSERT_EQ(openpty(&controller, &terminal, nullptr, nullptr, nullptr), 0);
        termios before;
        ASSERT_EQ(tcgetattr(terminal, &before), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(controller);
            dup2(terminal, STDOUT_FILENO);
            // A type the terminal database has on every system, with a
            // screen of its own and a cursor that hides.
            setenv("TERM", "xterm", 1);
            signal(terminalCase.number, SIG_DFL);
            TakeEndingSignals();
            KeepTerminalSettings();
            if (terminalCase.taken) {
                termios raw = before;
                cfmakeraw(&raw);
                tcsetattr(STDOUT_FILENO, TCSANOW, &raw);
            }
            if (terminalCase.inTheLoop) {
                LeaveQuitSignalsToTheLoop();
            }
            Deliver(terminalCase.number);
            _exit(NotNoted);
        }
        close(terminal);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == terminalCase.number)
            << "expected the end by signal " << terminalCase.number << ", got wait status "
            << status;
        std::string written;
        char buffer[512];
        for (pollfd readable = {controller, POLLIN, 0}; poll(&readable, 1, 0) == 1;) {
            const ssize_t count = read(controller, buffer, sizeof buffer);
            if (count <= 0) {
                break;
            }
            written.append(buffer, static_cast<size_t>(count));
        }
        // The terminal stays open on the controller's side: its settings are
        // still there to read.
        termios after;
        ASSERT_EQ(tcgetattr(controller, &after), 0);
        EXPECT_EQ(after.c_lflag, before.c_lflag);
        EXPECT_EQ(after.c_iflag, before.c_iflag);
        EXPECT_EQ(after.c_oflag, before.c_oflag);
        // xterm's: the main screen back, the cursor shown.
        for (const char *words : {"\x1b[?1049l", "\x1b[?25h", "\x1b[?1000l"}) {
            EXPECT_EQ(written.find(words) != std::string::npos, terminalCase.givenBack)
                << testing::PrintToString(words) << " in " << testing::PrintToString(written);
        }
        close(controller);
    }
}
