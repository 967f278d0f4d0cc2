// events.h: the event loop's one step. It answers whether the events queued
// ask the program to end, and on the way puts the picture back where the
// window system asks for it (an expose event): the loop has no other step.

#ifndef EVENTS_H
#define EVENTS_H

#include <SDL.h>

// The one event record, reused by every poll.
extern SDL_Event CurrentEvent;

// Polls SDL once (SDL_PollEvent), then takes, one by one into CurrentEvent,
// every event that poll left queued, until one asks the program to end: a
// key-down of a quit key (IsQuitKey, whatever the modifiers) or SDL's quit
// event; in the text picture, the terminal's interrupt key raises SIGINT
// (IsTerminalsInterruptKey, terminal.h). Events behind that one stay queued. Answers true for such
// an event, or once a quit signal has arrived (QuitSignalArrived). Exposes are no quit requests:
// where the events taken held any and none asked to end, the scene is presented again once
// (PresentSceneAgain); any other event is dropped. Never waits.
//
// Taking all that one poll queued, rather than one event a call, keeps
// SDL's queue (128 events in SDL 1.2 and sdl12-compat) from filling while
// events come faster than one a poll: SDL drops what comes to a full queue,
// a close request too.
bool QuitRequested();

// Has QuitRequested take no key-down of the quit key as a request until that
// key has been released, as the window system tells (KeyIsHeldDown,
// x_server.h, asked every few milliseconds while the key is held): for a quit key already held down
// as the window opened, whose first repeat SDL 2 and 3 (and the classic library, where the repeat
// comes before the keyboard's state) report as a key-down once the window has the keyboard. A quit
// key is one pressed while the window is up.
void IgnoreUntilReleased(SDLKey key);

#endif
