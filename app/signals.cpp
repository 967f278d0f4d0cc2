// signals.cpp: SIGINT and SIGTERM, taken by the program itself.

#include "signals.h"

#include <signal.h>

#include <atomic>

// The handler may run on any of SDL's threads: lock-free atomics are the only
// shared state it may touch there.
static_assert(std::atomic<int>::is_always_lock_free, "the signal state must be lock-free");

enum SignalState : int {
    EndAtOnce, // start-up: SDL may be waiting for a display
    NoteIt,    // the loop polls and will see it
    NotedOnce, // the loop ends the program; a further one ends it at once
};
static std::atomic<int> State{EndAtOnce};

constexpr int QuitSignals[] = {SIGINT, SIGTERM};

// Async-signal-safe: sigaction and raise alone. The raised signal is blocked
// while the handler runs and ends the process as it returns.
static void OnQuitSignal(int number)
{
    int noting = NoteIt;
    if (State.compare_exchange_strong(noting, NotedOnce)) {
        return;
    }
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(number, &fallback, nullptr);
    raise(number);
}

void TakeQuitSignals()
{
    struct sigaction handler = {};
    handler.sa_handler = OnQuitSignal;
    sigemptyset(&handler.sa_mask);
    for (int number : QuitSignals) {
        sigaddset(&handler.sa_mask, number);
    }
    // Calls that the signal interrupts carry on where they were: SDL and the
    // libraries under it do not all expect EINTR.
    handler.sa_flags = SA_RESTART;
    for (int number : QuitSignals) {
        struct sigaction inherited = {};
        if (sigaction(number, nullptr, &inherited) == 0 && inherited.sa_handler != SIG_IGN) {
            sigaction(number, &handler, nullptr);
        }
    }
}

void LeaveQuitSignalsToTheLoop()
{
    int starting = EndAtOnce;
    State.compare_exchange_strong(starting, NoteIt);
}

bool QuitSignalArrived()
{
    return State.load() == NotedOnce;
}
