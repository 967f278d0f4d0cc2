// signals.cpp: the signals that end a process, taken by the program itself.

#include "signals.h"

#include "terminal.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <iterator>

// The handler may run on any of SDL's threads: lock-free atomics are the only
// shared state it may touch there.
static_assert(std::atomic<int>::is_always_lock_free, "the signal state must be lock-free");

enum SignalState : int {
    EndAtOnce, // start-up: SDL may be waiting for a display
    NoteIt,    // the loop polls and will see it
    NotedOnce, // the loop ends the program; a further one ends it at once
};
static std::atomic<int> State{EndAtOnce};
static std::atomic<int> NotedSignal{0};

constexpr int QuitSignals[] = {SIGINT, SIGTERM};

// The other signals whose default action ends a process (signal(7)); the
// real-time signals, numbered at run time, are taken too.
constexpr int OtherEndingSignals[] = {
    SIGHUP,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT,   SIGBUS,  SIGFPE,  SIGUSR1, SIGSEGV,   SIGUSR2,
    SIGPIPE, SIGALRM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGPOLL, SIGSYS,  SIGSTKFLT, SIGPWR};

static bool IsQuitSignal(int number)
{
    return std::find(std::begin(QuitSignals), std::end(QuitSignals), number) !=
           std::end(QuitSignals);
}

// Async-signal-safe: the terminal given back, then sigaction and raise. The
// raised signal is blocked while the handler runs and ends the process as
// the handler returns, with a core where the signal leaves one.
static void EndAsByDefault(int number)
{
    GiveTerminalBack();
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(number, &fallback, nullptr);
    raise(number);
}

static void OnEndingSignal(int number)
{
    if (IsQuitSignal(number)) {
        int noting = NoteIt;
        if (State.compare_exchange_strong(noting, NotedOnce)) {
            NotedSignal.store(number);
            alarm(QuitGraceSeconds);
            return;
        }
    } else if (number == SIGALRM && State.load() == NotedOnce) {
        // The grace after a quit signal is over: SDL holds the program.
        number = NotedSignal.load();
    }
    EndAsByDefault(number);
}

// Calls the function with each signal whose default action ends a process.
template <typename Function> static void ForEachEndingSignal(Function function)
{
    for (int number : QuitSignals) {
        function(number);
    }
    for (int number : OtherEndingSignals) {
        function(number);
    }
    for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) {
        function(number);
    }
}

void TakeEndingSignals()
{
    struct sigaction handler = {};
    handler.sa_handler = OnEndingSignal;
    sigemptyset(&handler.sa_mask);
    ForEachEndingSignal([&handler](int number) { sigaddset(&handler.sa_mask, number); });
    // A terminal is given back from a background process group too.
    sigaddset(&handler.sa_mask, SIGTTOU);
    // Calls that the signal interrupts carry on where they were: SDL and the
    // libraries under it do not all expect EINTR.
    handler.sa_flags = SA_RESTART;
    ForEachEndingSignal([&handler](int number) {
        struct sigaction inherited = {};
        if (sigaction(number, nullptr, &inherited) == 0 && inherited.sa_handler != SIG_IGN) {
            sigaction(number, &handler, nullptr);
        }
    });
}

void LeaveQuitSignalsToTheLoop()
{
    int starting = EndAtOnce;
    State.compare_exchange_strong(starting, NoteIt);
}

void EndQuitGrace()
{
    alarm(0);
}

bool QuitSignalArrived()
{
    return State.load() == NotedOnce;
}
