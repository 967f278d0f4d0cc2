// SIGINT and SIGTERM as the program takes them, each case in a process of its
// own (a death test): the signals are raised there, so that the handler has
// run when raise returns. The death tests fork, as GoogleTest does by default,
// rather than start the test program again: a cross build runs only through
// its target's loader, which a new start would not go through.

#include "events.h"
#include "scene.h"
#include "signals.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>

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
    TakeQuitSignals();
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
        TakeQuitSignals();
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
