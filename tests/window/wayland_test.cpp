// The installed program on Wayland, in a headless sway: sdl12-compat shows its
// window natively, the classic library through Xwayland. The pixels are read
// back through the compositor (grim), Escape comes from a virtual keyboard
// (wtype) and the close request from the compositor (swaymsg kill).

#include "compositor.h"
#include "program_fixture.h"
#include "sdl_library.h"

#include <iostream>

class WaylandTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_FALSE(TestSetting("GRADIENT_WINDOW_PROGRAM").empty())
            << "GRADIENT_WINDOW_PROGRAM is not set";
        ASSERT_FALSE(ReferenceScene().pixels.empty()) << "cannot read the reference scene";
        ASSERT_TRUE(compositorUp) << "cannot start sway";
    }

    void TearDown() override
    {
        StopProgram(&run);
        View remaining;
        EXPECT_TRUE(WaitUntil(EndLimitSeconds,
                              [&] { return !ViewOfProcess(*compositor, pid, &remaining); }))
            << "the program's window outlived the test by " << EndLimitSeconds << " s";
        if (!programMark.empty()) {
            EXPECT_TRUE(NothingItStartedStillRuns(programMark));
        }
    }

    // Starts the program and waits until the compositor shows a window of its
    // process with a frame in it (a freshly mapped window is one colour).
    // sdl12-compat is left to pick Wayland by itself; the classic library
    // knows only X, and finds Xwayland.
    void StartAndWaitForFrame()
    {
        std::vector<std::string> environment =
            CompositorClientEnvironment(*compositor, !OnCompat());
        environment.insert(environment.end(), usersSettings.begin(), usersSettings.end());
        programMark = NewProgramMark();
        environment.push_back(programMark);
        StartOptions options;
        options.environment = environment;
        options.errorToFile = keepStandardError;
        ASSERT_TRUE(StartProgram(&run, ProgramCommand(), options));
        pid = run.pid;
        bool ended = false, viewed = false, grabbed = false, shown = false;
        // A window still without a view is mapped again after a second, then
        // after twice as long each time: a busy sway may take a while over a
        // view, which each new map would begin again.
        Clock::time_point asked = Clock::now();
        double askAgainSeconds = 1.0;
        WaitUntil(StartLimitSeconds, [&] {
            ended = HasEnded(&run);
            viewed = !ended && ViewOfProcess(*compositor, pid, &view);
            grabbed = viewed && GrabView(*compositor, view, &picture);
            shown = grabbed && !IsOneColour(picture);
            if (!ended && !viewed && SecondsSince(asked) > askAgainSeconds) {
                MapXwaylandWindowAgain();
                asked = Clock::now();
                askAgainSeconds *= 2;
            }
            return ended || shown;
        });
        ASSERT_FALSE(ended) << "the program ended (" << DescribeStatus(&run)
                            << ") before showing its picture";
        ASSERT_TRUE(shown) << "the compositor showed no frame of the program's window in "
                           << StartLimitSeconds << " s: "
                           << (!viewed ? "it lists no window of the program's process"
                               : !grabbed
                                   ? "its " + view.shell + " window could not be read"
                                   : "its " + view.shell + " window " + std::to_string(view.width) +
                                         " x " + std::to_string(view.height) + " shows one colour");
    }

    // Starts the program under a watch of the windows the compositor shows,
    // waits for its frame, and expects the window that shows it to be the
    // only one of the program's that the compositor has shown: no window
    // mapped and taken away again before it.
    void ExpectOneWindowShown()
    {
        ShownWindows shown;
        ASSERT_TRUE(WatchShownWindows(*compositor, &shown, StartLimitSeconds))
            << "cannot watch sway's window events (" << DescribeStatus(&shown.watcher)
            << "): " << shown.lines;
        ASSERT_NO_FATAL_FAILURE(StartAndWaitForFrame());
        const std::vector<long> containers =
            ShownWindowsOfProcess(&shown, pid, view.id, AnswerLimitSeconds);
        EXPECT_EQ(containers, std::vector<long>{view.id})
            << "the containers of the program's windows sway showed; its picture is in " << view.id;
    }

    // Sway 1.10 (wlroots 0.18) can miss an Xwayland window: seen with the
    // classic library about once in eight starts on two busy processors, the
    // window mapped, drawn and in WM_STATE "normal", and no view of it ever
    // made. Mapped again, as a window manager may do, it is taken in.
    void MapXwaylandWindowAgain()
    {
        if (xwayland == nullptr) {
            xwayland = Connect(compositor->xDisplay);
        }
        const Window window = xwayland != nullptr ? ShownWindowOfProcess(xwayland, pid) : NoWindow;
        if (window != NoWindow) {
            std::cout << "sway lists no view of the program's mapped Xwayland window; "
                         "mapping it again"
                      << std::endl;
            MapAgain(xwayland, window);
        }
    }

    // Each suite's compositor, started by its SetUpTestSuite. A failure there
    // would mark the suite's tests skipped, so SetUp fails each test instead.
    static void StartSuiteCompositor(Layout layout)
    {
        compositor = new Compositor;
        compositorUp = StartCompositor(compositor, layout);
    }

    static void TearDownTestSuite()
    {
        if (xwayland != nullptr) {
            Disconnect(xwayland);
            xwayland = nullptr;
        }
        delete compositor;
        compositor = nullptr;
    }

    static Compositor *compositor;
    static bool compositorUp;
    // The tests' own connection to Xwayland, to map the program's window again.
    static Display *xwayland;
    // Settings of a user's own (NAME=VALUE), added to the program's environment.
    std::vector<std::string> usersSettings;
    // Whether the program's standard error is kept for StandardError(run).
    bool keepStandardError = false;
    ProgramRun run;
    pid_t pid = -1;
    // The program's mark (NewProgramMark) at its last start.
    std::string programMark;
    View view;
    Picture picture;
};

Compositor *WaylandTest::compositor = nullptr;
bool WaylandTest::compositorUp = false;
Display *WaylandTest::xwayland = nullptr;

// In the layout that floats every window into the corner.
class FloatingWaylandTest : public WaylandTest
{
  protected:
    static void SetUpTestSuite()
    {
        StartSuiteCompositor(Layout::Floating);
    }

    void StartAndWaitForPicture()
    {
        ASSERT_NO_FATAL_FAILURE(StartAndWaitForFrame());
        ASSERT_TRUE(ShowsTheReferenceScene(picture));
    }
};

TEST_F(FloatingWaylandTest, ShowsTheGradientPixelForPixelThroughTheCompositor)
{
    ASSERT_NO_FATAL_FAILURE(StartAndWaitForPicture());
    EXPECT_EQ(view.shell, OnCompat() ? "xdg_shell" : "xwayland");
    // SDL shows a Wayland window through EGL, which must be the stack's own.
    EXPECT_EQ(LibrariesFromOutsideTheStacksRoot(run.pid), std::vector<std::string>{});
}

// Docks match a Wayland window to its menu entry by its app_id, an X one by
// its class; the menu entry names it as StartupWMClass.
TEST_F(FloatingWaylandTest, ApplicationIdIsTheOneItsMenuEntryNames)
{
    const std::string named = MenuEntryValue("StartupWMClass");
    ASSERT_FALSE(named.empty()) << "the installed menu entry names no StartupWMClass";
    ASSERT_NO_FATAL_FAILURE(StartAndWaitForPicture());
    EXPECT_EQ(view.application, named);
}

// An application ID of the user's own is the window's, as app_id or as the
// Xwayland window's class.
TEST_F(FloatingWaylandTest, ApplicationIdOfTheUsersOwnIsKept)
{
    usersSettings = {"SDL_APP_ID=users-own-id"};
    ASSERT_NO_FATAL_FAILURE(StartAndWaitForPicture());
    EXPECT_EQ(view.application, "users-own-id");
}

TEST_F(FloatingWaylandTest, ShowsOneWindowOnce)
{
    ASSERT_NO_FATAL_FAILURE(ExpectOneWindowShown());
}

// The seat has had a keyboard since the compositor started (StartCompositor):
// the program has taken it, and takes the keymap of another that comes with
// its key before that key.
TEST_F(FloatingWaylandTest, EscapeFromAVirtualKeyboardEndsTheProgram)
{
    ASSERT_NO_FATAL_FAILURE(StartAndWaitForPicture());
    RunCompositorClient(*compositor, {"wtype", "-k", "Escape"});
    ASSERT_NO_FATAL_FAILURE(ExpectCleanExit(&run));
}

// A normal start and quit, the keyboard's keymap and a key reaching the
// window on the way, adds nothing to standard error; the words of the
// libraries under SDL are taken out (WithoutTheLibrariesWords).
TEST_F(FloatingWaylandTest, NothingOnStandardErrorFromStartToEscape)
{
    keepStandardError = true;
    ASSERT_NO_FATAL_FAILURE(StartAndWaitForPicture());
    RunCompositorClient(*compositor, {"wtype", "-s", "400", "-k", "Escape", "-s", "400"});
    ASSERT_NO_FATAL_FAILURE(ExpectCleanExit(&run));
    EXPECT_EQ(WithoutTheLibrariesWords(StandardError(run)), "");
}

TEST_F(FloatingWaylandTest, CompositorCloseRequestEndsTheProgram)
{
    ASSERT_NO_FATAL_FAILURE(StartAndWaitForPicture());
    EXPECT_FALSE(
        RunCompositorClient(*compositor, {"swaymsg", "[pid=" + std::to_string(pid) + "]", "kill"})
            .empty());
    ASSERT_NO_FATAL_FAILURE(ExpectCleanExit(&run));
}

// In sway's own tiling layout a window that asks for a fixed size before it
// is first shown floats at that size. SDL 2 before 2.32 (Debian 12's 2.26)
// shows a Wayland window first and gives its size limits only afterwards:
// sway tiles it, SDL 2 takes the tile's size, and sdl12-compat scales the
// picture to fit the tile.
class TilingWaylandTest : public WaylandTest
{
  protected:
    static void SetUpTestSuite()
    {
        StartSuiteCompositor(Layout::Tiling);
    }
};

TEST_F(TilingWaylandTest, FixedSizeWindowFloatsAtItsSizeWhereSdlSaysSoInTime)
{
    ASSERT_NO_FATAL_FAILURE(StartAndWaitForFrame());
    const std::vector<int> sdl2 = LoadedSdl2Version(pid);
    const bool sdl2Tells = OnCompat() ? !sdl2.empty() && (sdl2[0] > 2 || sdl2[1] >= 32) : true;
    std::cout << "SDL 2 loaded: "
              << (sdl2.empty() ? std::string("none")
                               : std::to_string(sdl2[0]) + "." + std::to_string(sdl2[1]) + "." +
                                     std::to_string(sdl2[2]))
              << "; the window is " << (view.floating ? "floating" : "tiled") << ", " << view.width
              << " x " << view.height << std::endl;
    if (sdl2Tells) {
        EXPECT_TRUE(view.floating);
        EXPECT_TRUE(ShowsTheReferenceScene(picture));
    } else {
        // What docs/where-it-runs.md states for this SDL 2: tiled, the picture scaled.
        EXPECT_FALSE(view.floating);
        EXPECT_FALSE(view.width == ReferenceScene().width &&
                     view.height == ReferenceScene().height);
    }
}

TEST_F(TilingWaylandTest, ShowsOneWindowOnce)
{
    ASSERT_NO_FATAL_FAILURE(ExpectOneWindowShown());
}
