// failed_start.h: how a start that cannot show the picture ends, as users and
// scripts rely on: the fixed failure line on standard output, one line on
// standard error saying why, status 1. That holds whatever standard output
// is (a pipe whose reader has gone, a full disk), and also where a library
// under SDL ends the process itself while SDL starts.

#ifndef FAILED_START_H
#define FAILED_START_H

constexpr const char *ProgramName = "gradient-window";
constexpr const char *FailureLine = "Failed to initialize SDL video";

// Writes the failure line to standard output and "gradient-window: REASON"
// to standard error, ends the guard of GuardTheStart, and returns 1, the
// program's status. SIGPIPE is ignored from here on: where nobody reads
// standard output any more the line is lost, but the program still says why
// and ends with its status.
int ReportFailedStart(const char *reason);

// From here until EndOfTheStart (or ReportFailedStart), a library that ends
// the process with exit() ends it as a failed start instead: a terminal
// taken given back, standard output back where it was, the failure line and
// a reason saying so, status 1. The library's own words on standard error
// stand before. libcaca's terminal drivers end it so on a terminal they
// cannot use, Xlib where its connection to the display fails (short of
// memory, say). To be called before SDL starts.
void GuardTheStart();

// The window shows the picture: from here on the program ends through its
// loop, or as the library ending it decides.
void EndOfTheStart();

#endif
