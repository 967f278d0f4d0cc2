// ending_signals.h: the signals whose default action ends a process, as
// signal(7) lists them, for the tests that send them: the program must end
// as each does by default. Each case is named as the tests' names take it.

#ifndef ENDING_SIGNALS_H
#define ENDING_SIGNALS_H

#include <signal.h>

struct EndingSignal {
    const char *name;
    int number;
};

// SIGINT and SIGTERM, the quit signals, are left out: once the window is up
// they are quit requests. The real-time signals are numbered at run time;
// qemu-user, which runs the cross builds' tests, cannot deliver the last of
// them, keeping it for itself.
inline const EndingSignal EndingSignals[] = {
    {"Hangup", SIGHUP},        {"Quit", SIGQUIT},    {"IllegalInstruction", SIGILL},
    {"Abort", SIGABRT},        {"BusError", SIGBUS}, {"FloatingPoint", SIGFPE},
    {"Segmentation", SIGSEGV}, {"User1", SIGUSR1},   {"Pipe", SIGPIPE},
    {"Alarm", SIGALRM},        {"CpuTime", SIGXCPU}, {"RealTime", SIGRTMIN},
};

#endif
