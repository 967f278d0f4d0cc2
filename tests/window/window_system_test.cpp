// The installed program's window as the window system sees it, on every
// stack as on the classic library: what it asks of compositors, drags whose
// source goes away, and a quit key already held down as it opens.

#include "drag_source.h"
#include "program_fixture.h"
#include "window_properties.h"

#include <X11/keysym.h>

using WindowSystemTest = ProgramTest;

// The classic library's window carries neither: no compositor asked to step
// aside (which KWin answers by suspending its effects for the whole desktop)
// and no drops offered that the program has no use for.
TEST_F(WindowSystemTest, AsksForNothingTheClassicLibrarysWindowDoesNot)
{
    ASSERT_NO_FATAL_FAILURE(StartAndWaitForPicture());
    for (const char *property : {"_NET_WM_BYPASS_COMPOSITOR", "XdndAware"}) {
        SCOPED_TRACE(property);
        EXPECT_FALSE(HasProperty(server->connection, window, property))
            << "expected no " << property << " on the window, got one";
    }
}

// The instance half of WM_CLASS is the class, as the classic library and
// SDL 2 make it, also on SDL 3, which names it after the file the process
// runs: the loader's, where the program is started through one (as the
// stacks in roots of their own are).
TEST_F(WindowSystemTest, InstanceIsTheClass)
{
    ASSERT_NO_FATAL_FAILURE(StartAndWaitForPicture());
    const std::string windowClass =
        WindowClass(server->connection, window).value_or("(no WM_CLASS)");
    EXPECT_EQ(WindowInstance(server->connection, window).value_or("(no WM_CLASS)"), windowClass);
}

// A drag's source that goes away: a file manager that quits or crashes in
// the middle of a drag. A source that read XdndAware before it went, or
// that offers its drag to any window, still sends the target its messages;
// the program's answers (XdndStatus, XdndFinished) and its questions (the
// source's list of types) then name a window that no longer exists.
struct VanishingSource {
    const char *name;
    SourceGone gone;
};

class VanishingSourceTest : public ProgramTest, public testing::WithParamInterface<VanishingSource>
{
};

TEST_P(VanishingSourceTest, EndsNothing)
{
    ASSERT_NO_FATAL_FAILURE(StartAndWaitForPicture());
    ASSERT_TRUE(DragFromVanishingSource(server->connection, window, GetParam().gone))
        << "cannot make the drag's source";
    const testing::AssertionResult takenIn = InputIsTakenIn();
    ASSERT_FALSE(HasEnded(&run)) << "expected the program to run on, got " << DescribeStatus(&run)
                                 << " after the drag";
    ASSERT_TRUE(takenIn);
    TapKey(XK_Escape);
    ASSERT_NO_FATAL_FAILURE(ExpectCleanExit());
}

INSTANTIATE_TEST_SUITE_P(
    Drags, VanishingSourceTest,
    testing::Values(VanishingSource{"SourceGoneBeforeTheDrag", SourceGone::BeforeTheDrag},
                    VanishingSource{"SourceGoneAfterEntering", SourceGone::AfterEntering}),
    CaseName<VanishingSource>);

// Escape held down as the program starts, say from the command that started
// it: SDL 2 and 3 take the first of its repeats, once the window has the
// keyboard, for a key-down, as the classic library does where the repeat
// comes before the keyboard's state. It is no request to quit; pressed again
// once released, it is.
TEST_F(WindowSystemTest, AQuitKeyHeldAsTheWindowOpensIsNoRequest)
{
    // Repeats soon and often, for a second held in the window.
    constexpr unsigned RepeatDelayMilliseconds = 50, RepeatIntervalMilliseconds = 20;
    constexpr double HeldSeconds = 1.0;
    SetKeyRepeat(server->connection, RepeatDelayMilliseconds, RepeatIntervalMilliseconds);
    PressKey(XK_Escape);
    ASSERT_NO_FATAL_FAILURE(StartAndWaitForPicture());
    ASSERT_FALSE(WaitUntil(HeldSeconds, [this] { return HasEnded(&run); }))
        << "expected the program to run on with Escape held since its start, got "
        << DescribeStatus(&run);
    testing::AssertionResult takenIn = InputIsTakenIn();
    ASSERT_TRUE(takenIn);
    ReleaseKey(XK_Escape);
    takenIn = InputIsTakenIn();
    ASSERT_FALSE(HasEnded(&run)) << "expected the program to run on once Escape was released, got "
                                 << DescribeStatus(&run);
    ASSERT_TRUE(takenIn);
    TapKey(XK_Escape);
    ASSERT_NO_FATAL_FAILURE(ExpectCleanExit());
}
