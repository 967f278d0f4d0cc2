// events.h: the event loop's one step. It answers whether an event asks the
// program to end, and on the way puts the picture back where the window
// system asks for it (an expose event): the loop has no other step.

#ifndef EVENTS_H
#define EVENTS_H

#include <SDL.h>

// The one event record, reused by every poll.
extern SDL_Event CurrentEvent;

// Takes at most one event from SDL's queue into CurrentEvent and answers true
// when it asks the program to end: a key-down of a quit key (IsQuitKey,
// whatever the modifiers) or SDL's quit event, or once a quit signal has
// arrived (QuitSignalArrived).
// An expose event is no quit request, but presents the scene again first
// (PresentSceneAgain); any other event is dropped. Never waits.
bool QuitRequested();

#endif
