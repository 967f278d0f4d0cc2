// The quit test and the scene, in-process on SDL's dummy video driver, with
// events pushed straight into SDL's queue.

#include "events.h"
#include "ordinary_keys.h"
#include "quit_keys.h"
#include "reference_scene.h"
#include "scene.h"
#include "surface_pixels.h"
#include "wrapped_calls.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Checks the quit decision and the scene drawing against a real SDL screen opened on the dummy
// driver. Each test starts with an open screen, a drained event queue and reset call records, then
// pushes hand-built events or draws the scene. It judges the outcome by the return value,
// CurrentEvent, the counters in Wrapped, what is left in the queue and the screen's pixels.
// QuitTest and SceneTest are aliases of this one fixture, so both share its set-up and tear-down.
class DummyVideo : public testing::Test
{
  protected:
    void SetUp() override
    {
        // Must come before SDL_Init, which reads the variable to pick its video driver; the 1
        // replaces a value already set in the environment.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        Screen = SDL_SetVideoMode(SceneWidth, SceneHeight, 32, SDL_SWSURFACE);
        ASSERT_NE(Screen, nullptr) << SDL_GetError();
        // SDL may queue events of its own as the screen opens (sdl12-compat
        // over SDL 2.32 queues activation events); the tests start from an
        // empty queue and see only what they push.
        SDL_Event queuedBySdl;
        while (SDL_PollEvent(&queuedBySdl) == 1) {
        }
        // Comes last, so that nothing counted while the screen opened is charged to the test.
        ResetWrappedCalls();
    }
    void TearDown() override
    {
        ResetWrappedCalls();
        SDL_FreeSurface(Screen); // as the program does before SDL_Quit
        Screen = nullptr;
        SDL_Quit();
    }
};

static SDL_Event KeyEvent(Uint8 type, SDLKey key, SDLMod modifiers = KMOD_NONE)
{
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = type;
    event.key.type = type;
    // The state follows the type, so a key-up event never claims to be pressed.
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    event.key.keysym.mod = modifiers;
    return event;
}

static SDL_Event PlainEvent(Uint8 type)
{
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = type;
    return event;
}

// A failed ASSERT here returns from this helper only; the calling test is marked failed but runs
// on.
static void Push(SDL_Event event)
{
    ASSERT_EQ(SDL_PushEvent(&event), 0) << SDL_GetError();
}

// Peeking leaves the events queued. The count stops at 16, well above the 4 that the tests expect
// at most.
static int EventsLeft()
{
    SDL_Event peeked[16];
    SDL_PumpEvents();
    return SDL_PeepEvents(peeked, 16, SDL_PEEKEVENT, SDL_ALLEVENTS);
}

struct QuitCase {
    std::string name;
    SDL_Event event;
    bool quits{};
};

using QuitTest = DummyVideo;

TEST_F(QuitTest, AnswersForEachKindOfEvent)
{
    std::vector<QuitCase> cases = {
        {"Escape down", KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE), true},
        {"Shift+Escape down", KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE, KMOD_LSHIFT), true},
        {"Ctrl+Escape down", KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE, KMOD_LCTRL), true},
        {"Alt+Escape down", KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE, KMOD_LALT), true},
        {"quit event", PlainEvent(SDL_QUIT), true},
        {"Escape up", KeyEvent(SDL_KEYUP, SDLK_ESCAPE), false},
        {"mouse motion", PlainEvent(SDL_MOUSEMOTION), false},
        {"mouse button down", PlainEvent(SDL_MOUSEBUTTONDOWN), false},
        {"mouse button up", PlainEvent(SDL_MOUSEBUTTONUP), false},
        {"activation", PlainEvent(SDL_ACTIVEEVENT), false},
        {"expose", PlainEvent(SDL_VIDEOEXPOSE), false},
    };
    for (const OrdinaryKey &key : OrdinaryKeys) {
        cases.push_back({std::string(key.name) + " down", KeyEvent(SDL_KEYDOWN, key.sdl), false});
        cases.push_back({std::string(key.name) + " up", KeyEvent(SDL_KEYUP, key.sdl), false});
    }
    for (const QuitCase &quitCase : cases) {
        SCOPED_TRACE(quitCase.name);
        Push(quitCase.event);
        // Reset for each case, because the expose case leaves the counter at 1 and the key cases
        // after it expect 0.
        Wrapped.updates = 0;
        EXPECT_EQ(QuitRequested(), quitCase.quits);
        // Only an expose presents the screen again; nothing else draws.
        EXPECT_EQ(Wrapped.updates, quitCase.event.type == SDL_VIDEOEXPOSE ? 1 : 0);
        EXPECT_EQ(Wrapped.surfacesCreated, 0);
        EXPECT_EQ(CurrentEvent.type, quitCase.event.type);
        // An empty queue shows that the call took its event, so the next case starts clean.
        EXPECT_EQ(EventsLeft(), 0);
    }
}

TEST_F(QuitTest, EmptyQueueAnswersFalse)
{
    EXPECT_FALSE(QuitRequested());
}

// One call takes, in queue order, every event queued up to the one that asks
// to end; what lies behind that one stays queued.
TEST_F(QuitTest, TakesTheQueuedEventsUpToTheQuitRequest)
{
    const std::vector<SDL_Event> queued = {
        PlainEvent(SDL_MOUSEMOTION),      KeyEvent(SDL_KEYDOWN, SDLK_a),
        KeyEvent(SDL_KEYUP, SDLK_ESCAPE), KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE),
        PlainEvent(SDL_MOUSEBUTTONDOWN),
    };
    for (const SDL_Event &event : queued) {
        Push(event);
    }
    EXPECT_TRUE(QuitRequested());
    EXPECT_EQ(CurrentEvent.type, SDL_KEYDOWN);
    EXPECT_EQ(CurrentEvent.key.keysym.sym, SDLK_ESCAPE);
    EXPECT_EQ(EventsLeft(), 1);
    SDL_Event behind;
    ASSERT_EQ(SDL_PeepEvents(&behind, 1, SDL_GETEVENT, SDL_ALLEVENTS), 1);
    EXPECT_EQ(behind.type, SDL_MOUSEBUTTONDOWN);
}

// A full queue is taken whole in one call, a quit request at its end too: a
// loop that took one event a call would leave SDL's queue full while events
// keep coming, and SDL drops what comes to a full queue.
TEST_F(QuitTest, TakesAFullQueueInOneCall)
{
    int pushed = 0;
    SDL_Event motion = PlainEvent(SDL_MOUSEMOTION);
    while (SDL_PushEvent(&motion) == 0 && pushed < 1000) {
        ++pushed;
    }
    ASSERT_GT(pushed, 1);
    ASSERT_LT(pushed, 1000) << "SDL's queue took every event";
    SDL_Event quit = PlainEvent(SDL_QUIT);
    ASSERT_EQ(SDL_PeepEvents(&motion, 1, SDL_GETEVENT, SDL_ALLEVENTS), 1);
    Push(quit);
    EXPECT_TRUE(QuitRequested());
    EXPECT_EQ(CurrentEvent.type, SDL_QUIT);
    EXPECT_EQ(EventsLeft(), 0);
}

// Exposes taken in one call present the scene again once, after the events
// taken; none where a quit request is among them.
TEST_F(QuitTest, PresentsTheSceneOnceForTheExposesTaken)
{
    struct ExposeCase {
        const char *name = "";
        std::vector<SDL_Event> queued;
        bool quits = false;
        int updates = 0;
    };
    const ExposeCase cases[] = {
        {"three exposes",
         {PlainEvent(SDL_VIDEOEXPOSE), PlainEvent(SDL_VIDEOEXPOSE), PlainEvent(SDL_VIDEOEXPOSE)},
         false,
         1},
        {"exposes among other events",
         {PlainEvent(SDL_VIDEOEXPOSE), PlainEvent(SDL_MOUSEMOTION), PlainEvent(SDL_VIDEOEXPOSE),
          KeyEvent(SDL_KEYUP, SDLK_a)},
         false,
         1},
        {"exposes before a quit request",
         {PlainEvent(SDL_VIDEOEXPOSE), PlainEvent(SDL_QUIT)},
         true,
         0},
        {"no expose", {PlainEvent(SDL_MOUSEMOTION), KeyEvent(SDL_KEYDOWN, SDLK_a)}, false, 0},
    };
    for (const ExposeCase &exposeCase : cases) {
        SCOPED_TRACE(exposeCase.name);
        for (const SDL_Event &event : exposeCase.queued) {
            Push(event);
        }
        Wrapped.updates = 0;
        EXPECT_EQ(QuitRequested(), exposeCase.quits);
        EXPECT_EQ(Wrapped.updates, exposeCase.updates);
        EXPECT_EQ(EventsLeft(), 0);
    }
}

using SceneTest = DummyVideo;

TEST_F(SceneTest, DrawsTheReferenceSceneOverTheWholeScreenAndFlipsOnce)
{
    SDL_Surface *scene = BuildScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(DrawScene(scene));
    SDL_FreeSurface(scene);
    EXPECT_EQ(Wrapped.flips, 1);
    EXPECT_EQ(Wrapped.surfacesCreated, 1);
    EXPECT_EQ(Wrapped.surfacesFreed, 1);
    ASSERT_EQ(Screen->format->BitsPerPixel, 32);
    EXPECT_TRUE(ShowsTheReferenceScene(PictureOfSurface(Screen)));
}

// Where SDL cannot copy the picture or show it, DrawScene says so, with
// SDL's reason, rather than leave a window without its picture.
TEST_F(SceneTest, SaysWhereSdlCannotCopyOrShowThePicture)
{
    struct Fault {
        const char *name;
        bool blitFails;
        bool flipFails;
        const char *reason;
    };
    const Fault faults[] = {
        {"the copy fails", true, false, "the test made SDL_UpperBlit fail"},
        {"the flip fails", false, true, "the test made SDL_Flip fail"},
    };
    SDL_Surface *scene = BuildScene();
    ASSERT_NE(scene, nullptr);
    for (const Fault &fault : faults) {
        SCOPED_TRACE(fault.name);
        Wrapped.failBlit = fault.blitFails;
        Wrapped.failFlip = fault.flipFails;
        SDL_ClearError();
        EXPECT_FALSE(DrawScene(scene));
        EXPECT_STREQ(SDL_GetError(), fault.reason);
    }
    SDL_FreeSurface(scene);
}

// Every key SDL 1.2 has, pressed and released: a key-down ends the program
// exactly where the key is one of QuitKeys, whatever form the loop's key test
// takes; a key-up never does.
TEST_F(QuitTest, KeyDownEndsTheProgramExactlyForTheQuitKeys)
{
    for (int key = SDLK_FIRST; key < SDLK_LAST; ++key) {
        const SDLKey sym = static_cast<SDLKey>(key);
        bool listed = false;
        for (const QuitKey &quit : QuitKeys) {
            listed = listed || quit.key == sym;
        }
        SCOPED_TRACE(testing::Message() << "SDL key " << key << " (" << SDL_GetKeyName(sym) << ")"
                                        << (listed ? ", a quit key" : ""));
        Push(KeyEvent(SDL_KEYDOWN, sym));
        EXPECT_EQ(QuitRequested(), listed);
        Push(KeyEvent(SDL_KEYUP, sym));
        EXPECT_FALSE(QuitRequested());
    }
}

// The tests press OrdinaryKeys as keys the program must ignore: a key made a
// quit key must leave that list.
TEST(QuitKeys, NoneIsAmongTheOrdinaryKeys)
{
    for (const QuitKey &quit : QuitKeys) {
        for (const OrdinaryKey &key : OrdinaryKeys) {
            EXPECT_NE(key.sdl, quit.key) << quit.label
                                         << " is a quit key (app/quit_keys.h) and also in "
                                            "OrdinaryKeys (tests/support/ordinary_keys.h)";
        }
    }
}
