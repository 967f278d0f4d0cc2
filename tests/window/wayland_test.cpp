// The installed program on Wayland, in a headless sway: sdl12-compat shows its
// window natively, the classic library through Xwayland. The pixels are read
// back through the compositor (grim), Escape comes from a virtual keyboard
// (wtype) and the close request from the compositor (swaymsg kill).

#include "compositor.h"
#include "program_fixture.h"

class WaylandTest : public testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        compositor = new Compositor;
        ASSERT_TRUE(StartCompositor(compositor)) << "cannot start sway";
    }

    static void TearDownTestSuite()
    {
        delete compositor;
        compositor = nullptr;
    }

    void SetUp() override
    {
        ASSERT_FALSE(Setting("GRADIENT_WINDOW_PROGRAM").empty())
            << "GRADIENT_WINDOW_PROGRAM is not set";
        ASSERT_NE(compositor, nullptr);
    }

    void TearDown() override
    {
        StopProgram(&run);
        Clock::time_point start = Clock::now();
        while (!ShellOfProcess(*compositor, pid).empty() && SecondsSince(start) < 5.0) {
            Pause(50);
        }
        EXPECT_EQ(ShellOfProcess(*compositor, pid), "") << "the program's window outlived the test";
    }

    // sdl12-compat is left to pick Wayland by itself; the classic library
    // knows only X, and finds Xwayland.
    void StartAndWaitForPicture()
    {
        ASSERT_TRUE(
            StartProgram(&run, ProgramCommand(), ClientEnvironment(*compositor, !OnCompat())));
        pid = run.pid;
        Clock::time_point start = Clock::now();
        long differing = -1;
        do {
            ASSERT_FALSE(HasEnded(&run))
                << "the program ended (" << DescribeStatus(&run) << ") before showing its picture";
            Pause(100);
            Picture picture;
            if (GrabScreenCorner(*compositor, WindowWidth, WindowHeight, &picture)) {
                differing = PixelsDifferingFromReference(picture);
            }
        } while (differing != 0 && SecondsSince(start) < 10.0);
        ASSERT_EQ(differing, 0) << "pixels differing from the reference";
    }

    static Compositor *compositor;
    ProgramRun run;
    pid_t pid = -1;
};

Compositor *WaylandTest::compositor = nullptr;

TEST_F(WaylandTest, ShowsTheGradientPixelForPixelThroughTheCompositor)
{
    ASSERT_NO_FATAL_FAILURE(StartAndWaitForPicture());
    EXPECT_EQ(ShellOfProcess(*compositor, pid), OnCompat() ? "xdg_shell" : "xwayland");
}

TEST_F(WaylandTest, EscapeFromAVirtualKeyboardEndsTheProgram)
{
    ASSERT_NO_FATAL_FAILURE(StartAndWaitForPicture());
    // The pauses give the program time to take the new keyboard's keymap
    // before the key comes, and the key before the keyboard goes.
    AskCompositor(*compositor, {"wtype", "-s", "400", "-k", "Escape", "-s", "400"});
    ASSERT_NO_FATAL_FAILURE(ExpectCleanExitWithin(&run, 2.0));
}

TEST_F(WaylandTest, CompositorCloseRequestEndsTheProgram)
{
    ASSERT_NO_FATAL_FAILURE(StartAndWaitForPicture());
    EXPECT_FALSE(
        AskCompositor(*compositor, {"swaymsg", "[pid=" + std::to_string(pid) + "]", "kill"})
            .empty());
    ASSERT_NO_FATAL_FAILURE(ExpectCleanExitWithin(&run, 2.0));
}
