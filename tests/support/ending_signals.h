// ending_signals.h: the signals whose default action ends a process, as
// signal(7) lists them, for the tests that send them: the program must end
// as each does by default. Each case is named as the tests' names take it.

#ifndef ENDING_SIGNALS_H
#define ENDING_SIGNALS_H

#include <signal.h>

#include <string>
#include <vector>

struct EndingSignal {
    const char *name;
    int number;
};

// SIGINT and SIGTERM, the quit signals, are left out: once the window is up
// they are quit requests. The real-time signals are numbered at run time;
// qemu-user, which runs the cross builds' tests, cannot deliver the last of
// them, keeping it for itself. A few of each kind, for the tests that start
// the program many times for each.
inline const EndingSignal EndingSignals[] = {
    {"Hangup", SIGHUP},        {"Quit", SIGQUIT},    {"IllegalInstruction", SIGILL},
    {"Abort", SIGABRT},        {"BusError", SIGBUS}, {"FloatingPoint", SIGFPE},
    {"Segmentation", SIGSEGV}, {"User1", SIGUSR1},   {"Pipe", SIGPIPE},
    {"Alarm", SIGALRM},        {"CpuTime", SIGXCPU}, {"RealTime", SIGRTMIN},
};

struct NamedSignal {
    std::string name;
    int number = 0;
};

// Every signal whose default action ends a process (signal(7)'s "Term" and
// "Core" signals on Linux), the quit signals and SIGKILL, which no program
// can take, left out; and each real-time signal from SIGRTMIN to SIGRTMAX,
// named by its place after SIGRTMIN, but for the last realTimeLeftOut of
// them (those that qemu-user keeps for itself, where a test runs under it).
inline std::vector<NamedSignal> EveryEndingSignal(int realTimeLeftOut = 0)
{
    std::vector<NamedSignal> signals = {
        {"Hangup", SIGHUP},          {"Quit", SIGQUIT},         {"IllegalInstruction", SIGILL},
        {"Trap", SIGTRAP},           {"Abort", SIGABRT},        {"BusError", SIGBUS},
        {"FloatingPoint", SIGFPE},   {"User1", SIGUSR1},        {"Segmentation", SIGSEGV},
        {"User2", SIGUSR2},          {"Pipe", SIGPIPE},         {"Alarm", SIGALRM},
        {"StackFault", SIGSTKFLT},   {"CpuTime", SIGXCPU},      {"FileSize", SIGXFSZ},
        {"VirtualAlarm", SIGVTALRM}, {"Profiling", SIGPROF},    {"Poll", SIGPOLL},
        {"Power", SIGPWR},           {"BadSystemCall", SIGSYS},
    };
    const int last = SIGRTMAX - realTimeLeftOut;
    for (int number = SIGRTMIN; number <= last; ++number) {
        signals.push_back({"RealTime" + std::to_string(number - SIGRTMIN), number});
    }
    return signals;
}

#endif
