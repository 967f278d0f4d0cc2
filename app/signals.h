// signals.h: the signals that end a process, taken by the program itself.
//
// Each still ends the program as it does by default (a core dump where the
// system keeps them), but first gives back a terminal that SDL's text
// driver had taken (GiveTerminalBack, terminal.h): the classic library's
// libcaca takes it inside SDL_Init. SDL is started without its "parachute"
// (SDL_INIT_NOPARACHUTE), whose handler for SIGSEGV, SIGBUS, SIGFPE and
// SIGQUIT shuts SDL down from inside the signal and can deadlock there on
// Xlib's lock, leaving a frozen window instead of a core.
//
// SIGINT and SIGTERM, once the window is up, are quit requests. SDL's own
// handlers for them cannot be relied on to end the program: the classic
// library's queues a quit event from inside the handler, taking the event
// queue's lock, which the interrupted poll may hold (the program then never
// ends); SDL 2's and SDL 3's only queue that event, which nothing reads
// while SDL's start waits for a display that never answers. Every SDL
// installs its handlers only where the disposition is still the default, so
// the program's, installed before SDL starts, keep them out.

#ifndef SIGNALS_H
#define SIGNALS_H

// How long, after a quit signal was noted, the program may take to end
// through its loop before it ends as that signal does by default: SDL can
// hold the loop inside one poll for minutes (SDL 2's and 3's X11 key-repeat
// check is quadratic in a flood of keys).
constexpr unsigned QuitGraceSeconds = 3;

// Takes every signal whose default action ends a process, unless it came
// ignored (as a shell starts background jobs with SIGINT): those stay
// ignored. Until LeaveQuitSignalsToTheLoop, SIGINT and SIGTERM end the
// program at once as they do by default (a shell then reports 128 + the
// number), since SDL's start may wait without end. To be called first in
// main, before SDL starts; on a failure of sigaction the signal is left as it
// was.
void TakeEndingSignals();

// From here on SIGINT and SIGTERM no longer end the program but are only
// noted, for QuitSignalArrived; should the program not have ended
// QuitGraceSeconds later, it ends as the noted signal does by default. A
// second one, which comes while the program is ending on the first, ends it
// at once. To be called once the window is up, before the scene is drawn, so
// that the program ends through its normal path (SDL_Quit gives a text
// terminal back) once its picture can be seen.
void LeaveQuitSignalsToTheLoop();

// Ends the grace of a noted quit signal, once SDL has been shut down: what
// runs after main (the C library's end, a sanitizer's leak check) may take
// its time, and a quit signal that the loop saw still ends with status 0.
void EndQuitGrace();

// Whether SIGINT or SIGTERM has arrived since LeaveQuitSignalsToTheLoop.
// Never waits; safe to call at any time.
bool QuitSignalArrived();

#endif
