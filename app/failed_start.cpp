// failed_start.cpp: the failure line and its reason, whoever ends the start.

#include "failed_start.h"

#include "failure_causes.h"

#include "standard_streams.h"
#include "terminal.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

// The reason where a library ended the process; its own words come first.
constexpr const char *LibraryEndedTheStart =
    "a library under SDL ended the program as SDL started (its words, if any, stand above)";

static bool Guarding = false;

int ReportFailedStart(const char *reason)
{
    Guarding = false;
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
    std::puts(FailureLine);
    std::fflush(stdout);
    char why[512];
    std::snprintf(why, sizeof why, "%s", reason);
    AddCausesToMend(why, sizeof why);
    std::fprintf(stderr, "%s: %s\n", ProgramName, why);
    std::fflush(stderr);
    return 1;
}

// Runs inside exit(), after the handlers registered later (the library's
// own) and before the C library flushes its streams. _exit keeps the status
// the program's, whatever the library asked for.
static void EndAsAFailedStart()
{
    if (!Guarding) {
        return;
    }
    RestoreHiddenStandardOutput();
    GiveTerminalBack();
    _exit(ReportFailedStart(LibraryEndedTheStart));
}

void GuardTheStart()
{
    static bool registered = false;
    if (!registered) {
        registered = std::atexit(EndAsAFailedStart) == 0;
    }
    Guarding = registered;
}

void EndOfTheStart()
{
    Guarding = false;
}
