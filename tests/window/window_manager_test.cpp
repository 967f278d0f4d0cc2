// The installed program under a real window manager (openbox) in Xvfb: its
// picture survives being covered and minimised, and the window manager's
// close and resize requests are handled as a user expects.

#include "files.h"
#include "program_fixture.h"
#include "window_manager.h"

#include <X11/keysym.h>

// How long the window may take to show its picture again.
constexpr double RepaintSeconds = 2.0;

class WindowManagerTest : public ProgramTest
{
  protected:
    static void SetUpTestSuite()
    {
        ProgramTest::SetUpTestSuite();
        home = MakeTemporaryDirectory("openbox");
        windowManager = new ProgramRun;
        // Its settings and cache go into a home of its own.
        ASSERT_TRUE(StartProgram(windowManager, {"openbox", "--sm-disable"},
                                 {"DISPLAY=" + server->display, "HOME=" + home,
                                  "XDG_CONFIG_HOME=" + home, "XDG_CACHE_HOME=" + home},
                                 true));
        // The window manager is ready once it has announced itself on the root.
        Clock::time_point start = Clock::now();
        while (!RunsOpenbox(server->display) && SecondsSince(start) < 10.0 &&
               !HasEnded(windowManager)) {
            Pause(20);
        }
        ASSERT_TRUE(RunsOpenbox(server->display)) << "openbox did not start";
    }

    static void TearDownTestSuite()
    {
        delete windowManager;
        windowManager = nullptr;
        RemoveTree(home);
        ProgramTest::TearDownTestSuite();
    }

    // Starts the program and waits until the window manager has taken its
    // window in and the window shows the picture in its frame.
    void StartManagedAndWaitForPicture()
    {
        ASSERT_NO_FATAL_FAILURE(StartAndWaitForPicture());
        Clock::time_point start = Clock::now();
        managed = NoWindow;
        while (managed == NoWindow && SecondsSince(start) < 5.0) {
            Pause(20);
            managed = ManagedWindowOfSize(server->connection, WindowWidth, WindowHeight);
        }
        ASSERT_NE(managed, NoWindow) << "the window manager did not take the window in";
        window = managed;
        ExpectTheGradientBack();
        FocusWindow(server->connection, window);
    }

    // Runs wmctrl with the arguments, WINDOW standing for the program's
    // managed window.
    void AskWindowManager(const std::vector<std::string> &arguments)
    {
        ASSERT_TRUE(::AskWindowManager(server->display, managed, arguments)) << "wmctrl failed";
    }

    // Waits until the program's window shows the whole gradient again.
    void ExpectTheGradientBack()
    {
        Clock::time_point start = Clock::now();
        long differing = -1;
        do {
            Pause(50);
            Window shown = FindWindow(server->connection, WindowWidth, WindowHeight);
            Picture picture;
            if (shown != NoWindow && GrabWindow(server->connection, shown, &picture)) {
                differing = PixelsDifferingFromReference(picture);
            }
        } while (differing != 0 && SecondsSince(start) < RepaintSeconds);
        EXPECT_EQ(differing, 0) << "pixels differing from the gradient " << RepaintSeconds
                                << " s after the window came back";
        EXPECT_FALSE(HasEnded(&run));
    }

    Window managed = NoWindow;
    static ProgramRun *windowManager;
    static std::string home;
};

ProgramRun *WindowManagerTest::windowManager = nullptr;
std::string WindowManagerTest::home;

TEST_F(WindowManagerTest, PictureSurvivesBeingCoveredAndUncovered)
{
    ASSERT_NO_FATAL_FAILURE(StartManagedAndWaitForPicture());
    Display *x = server->connection;
    int left = 0, top = 0;
    ASSERT_TRUE(WindowPosition(x, window, &left, &top));
    Window cover = CoverArea(x, left - 20, top - 20, WindowWidth + 40, WindowHeight + 40);
    Pause(300);
    Rgb covered;
    ASSERT_TRUE(ReadPixel(x, window, 0, 0, &covered));
    EXPECT_TRUE(covered == (Rgb{255, 255, 255})) << "the cover did not cover the window";
    DestroyWindow(x, cover);
    ExpectTheGradientBack();
}

TEST_F(WindowManagerTest, PictureSurvivesBeingMinimisedAndRestored)
{
    ASSERT_NO_FATAL_FAILURE(StartManagedAndWaitForPicture());
    Display *x = server->connection;
    IconifyWindow(x, managed);
    ASSERT_TRUE(WaitForNoWindowOfSize(x, WindowWidth, WindowHeight, 5.0))
        << "the window was not minimised";
    Pause(300);
    // Activating a minimised window restores it.
    ASSERT_NO_FATAL_FAILURE(AskWindowManager({"-a", "WINDOW"}));
    ASSERT_NE(WaitForWindow(x, WindowWidth, WindowHeight, 5.0), NoWindow)
        << "the window was not restored";
    ExpectTheGradientBack();
}

TEST_F(WindowManagerTest, CloseRequestEndsTheProgramWithinTwoSeconds)
{
    ASSERT_NO_FATAL_FAILURE(StartManagedAndWaitForPicture());
    // _NET_CLOSE_WINDOW to the window manager, which asks the program.
    ASSERT_NO_FATAL_FAILURE(AskWindowManager({"-c", "WINDOW"}));
    ASSERT_NO_FATAL_FAILURE(ExpectCleanExitWithin(2.0));
}

TEST_F(WindowManagerTest, ResizeRequestLeavesTheWindowAt512By512)
{
    ASSERT_NO_FATAL_FAILURE(StartManagedAndWaitForPicture());
    ASSERT_NO_FATAL_FAILURE(AskWindowManager({"-r", "WINDOW", "-e", "0,-1,-1,300,200"}));
    Pause(500);
    int width = 0, height = 0;
    ASSERT_TRUE(WindowSize(server->connection, managed, &width, &height));
    EXPECT_EQ(width, WindowWidth);
    EXPECT_EQ(height, WindowHeight);
    ExpectTheGradientBack();

    PressKey(XK_Escape);
    ASSERT_NO_FATAL_FAILURE(ExpectCleanExitWithin(1.0));
}
