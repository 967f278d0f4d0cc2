// signals.h: SIGINT and SIGTERM, taken by the program itself.
//
// SDL's own handlers cannot be relied on to end the program: the classic
// library's queues a quit event from inside the handler, taking the event
// queue's lock, which the interrupted poll may hold (the program then never
// ends); SDL 2's and SDL 3's only queue that event, which nothing reads while
// SDL's start waits for a display that never answers. Every SDL installs its
// handler only where the disposition is still the default, so one installed
// before SDL starts keeps them out.

#ifndef SIGNALS_H
#define SIGNALS_H

// Takes SIGINT and SIGTERM, unless they came ignored (as a shell starts
// background jobs, for SIGINT): those stay ignored. Until
// LeaveQuitSignalsToTheLoop, either ends the program at once as that signal
// does by default (a shell then reports 128 + its number), since SDL's start
// may wait without end. To be called first in main, before SDL starts; on a
// failure of sigaction the signal is left as it was.
void TakeQuitSignals();

// From here on a quit signal no longer ends the program but is only noted,
// for QuitSignalArrived; a second one, which comes while the program is
// ending on the first, still ends it at once, as during start-up. To be
// called once the window is up, with nothing left before the loop but
// drawing, so that the program ends through its normal path (SDL_Quit gives
// a text terminal back) once its picture can be seen.
void LeaveQuitSignalsToTheLoop();

// Whether SIGINT or SIGTERM has arrived since LeaveQuitSignalsToTheLoop.
// Never waits; safe to call at any time.
bool QuitSignalArrived();

#endif
