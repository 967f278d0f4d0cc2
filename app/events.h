// events.h: the quit test of the event loop.

#ifndef EVENTS_H
#define EVENTS_H

#include <SDL.h>

// The one event record, reused by every poll.
extern SDL_Event CurrentEvent;

// Takes at most one event from SDL's queue into CurrentEvent and answers true
// when it asks the program to end: an Escape key-down (whatever the modifiers)
// or SDL's quit event, or once a quit signal has arrived (QuitSignalArrived).
// An expose event presents the scene again (see PresentSceneAgain); any other
// event is dropped. Never waits.
bool QuitRequested();

#endif
