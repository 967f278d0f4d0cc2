// time_limits.h: how long the tests wait for a state before they give up.
//
// Every limit is far beyond what a working program, server or tool needs on
// a busy two-processor machine, under the sanitizers too: a test waits for
// the state it needs and goes on the moment it comes, so a limit costs
// nothing unless something hangs, and reaching one means that it does. How
// fast anything happens is the benchmarks' to measure, never a test's.

#ifndef TIME_LIMITS_H
#define TIME_LIMITS_H

// A program, server or window manager to start and show what it shows.
constexpr double StartLimitSeconds = 30.0;
// A program to end once asked to, or once its display has gone.
constexpr double EndLimitSeconds = 20.0;
// A running program, server or tool to answer a request: a repaint, a
// command, a window manager's move.
constexpr double AnswerLimitSeconds = 15.0;

#endif
