// events.cpp: decides which events end the program, and repaints on the way.

#include "events.h"
#include "quit_keys.h"
#include "scene.h"
#include "signals.h"
#include "terminal.h"
#include "x_server.h"

#include <signal.h>

#include <iterator>

SDL_Event CurrentEvent;

// Quit keys held down since before the window opened: at most one each.
static SDLKey heldSinceStart[std::size(QuitKeys)] = {};
static size_t heldCount = 0;

void IgnoreUntilReleased(SDLKey key)
{
    if (heldCount < std::size(heldSinceStart)) {
        heldSinceStart[heldCount++] = key;
    }
}

static size_t HeldSinceStartAt(SDLKey key)
{
    size_t at = 0;
    while (at < heldCount && heldSinceStart[at] != key) {
        ++at;
    }
    return at;
}

// Whether the key has been held down since before the window opened.
static bool HeldSinceStart(SDLKey key)
{
    return HeldSinceStartAt(key) < heldCount;
}

static void NoteReleased(SDLKey key)
{
    const size_t at = HeldSinceStartAt(key);
    if (at < heldCount) {
        heldSinceStart[at] = heldSinceStart[--heldCount];
    }
}

// How often, while a key is held since the start, the window system is asked
// whether it still is: SDL 2 and 3 drop the release of a key they never saw
// pressed, so that a key released before it repeated brings no key-up.
constexpr Uint32 HeldKeysCheckMilliseconds = 10;

// A key-up of a key held since the start ends its hold only where the window
// system too has the key up: the classic library passes on the release half
// of a repeat whose press has not yet come.
static void NoteKeyUp(SDLKey key)
{
    if (HeldSinceStart(key) && !KeyIsHeldDown(key)) {
        NoteReleased(key);
    }
}

static void ForgetReleasedKeys()
{
    static Uint32 lastCheck = 0;
    const Uint32 now = SDL_GetTicks();
    if (heldCount == 0 || now - lastCheck < HeldKeysCheckMilliseconds) {
        return;
    }
    lastCheck = now;
    for (size_t at = heldCount; at-- > 0;) {
        if (!KeyIsHeldDown(heldSinceStart[at])) {
            NoteReleased(heldSinceStart[at]);
        }
    }
}

// Whether the event in CurrentEvent asks the program to end. The terminal's
// interrupt key, which SDL's text driver hands on as a key, does what the
// terminal would have done with it: SIGINT, a quit request here too, which
// QuitRequested then sees (unless the program was started with SIGINT
// ignored, as a terminal's Ctrl+C would find it).
static bool AsksToEnd()
{
    switch (CurrentEvent.type) {
    case SDL_KEYDOWN:
        if (IsTerminalsInterruptKey(CurrentEvent.key.keysym.sym)) {
            raise(SIGINT);
            return QuitSignalArrived();
        }
        return IsQuitKey(CurrentEvent.key.keysym.sym) &&
               !HeldSinceStart(CurrentEvent.key.keysym.sym);
    case SDL_KEYUP:
        NoteKeyUp(CurrentEvent.key.keysym.sym);
        return false;
    case SDL_QUIT:
        return true;
    default:
        return false;
    }
}

bool QuitRequested()
{
    bool quit = false;
    bool exposed = false;
    ForgetReleasedKeys();
    // SDL_PeepEvents takes what is queued without reading the window system
    // again, so that the loop ends however fast events come.
    bool taken = SDL_PollEvent(&CurrentEvent) == 1;
    while (taken) {
        quit = AsksToEnd();
        // Not a quit request, but the window needs its picture back.
        exposed = exposed || CurrentEvent.type == SDL_VIDEOEXPOSE;
        taken = !quit && SDL_PeepEvents(&CurrentEvent, 1, SDL_GETEVENT, SDL_ALLEVENTS) == 1;
    }
    if (exposed && !quit) {
        PresentSceneAgain();
    }
    return quit || QuitSignalArrived();
}
