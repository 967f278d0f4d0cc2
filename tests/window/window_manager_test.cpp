// The installed program under real window managers in Xvfb: its picture
// survives being covered and minimised, and the manager's close request ends
// it. Each manager of the table runs every test.

#include "window_manager_fixture.h"

#include <algorithm>

const WindowManagerKind WindowManagers[] = {
    {"Openbox", {"openbox", "--sm-disable"}, {}, {}},
    {"IceWM", {"icewm"}, {}, {}},
    // Fluxbox's default style sets the background through fbsetbg, which,
    // finding no program to set it with, opens a message window over the
    // program's: the overlay leaves the background alone. At times (a busy
    // machine) Fluxbox still asks fbsetbg to restore the last background
    // (fbsetbg -z): pointed at IceWM's setter, it then finds none recorded
    // and does nothing.
    {"Fluxbox", {"fluxbox"}, {{".fluxbox/overlay", "background: none\n"}}, {"wpsetters=icewmbg"}},
    // Xfwm4 reads its settings through Xfconf, a D-Bus service, and exits at
    // once without a session bus: it gets one of its own. Its compositor is
    // turned off: in Xvfb it does not start anyway ("another compositing
    // manager is running", it says), and the test says so rather than rely
    // on it. GTK's accessibility bridge would start a bus of its own.
    {"Xfwm4",
     {"dbus-run-session", "--", "xfwm4", "--compositor=off", "--sm-client-disable"},
     {},
     {"NO_AT_BRIDGE=1"}},
};

class WindowManagerTest : public WindowManagerFixture
{
  protected:
    // Starts the program and waits until the manager has taken its window in
    // and the window shows the picture in its frame.
    void StartManagedAndWaitForPicture()
    {
        ASSERT_NO_FATAL_FAILURE(StartAndWaitForPicture());
        ASSERT_TRUE(WaitUntil(AnswerLimitSeconds, [this] {
            const std::vector<Window> managed = ManagedWindows(server->connection);
            return std::find(managed.begin(), managed.end(), window) != managed.end();
        })) << "the window manager did not take the window in";
    }

    // Runs wmctrl with the arguments, WINDOW standing for the program's window.
    void AskWindowManager(const std::vector<std::string> &arguments)
    {
        const std::string failed = ::AskWindowManager(server->display, window, arguments);
        ASSERT_TRUE(failed.empty()) << failed;
    }
};

TEST_P(WindowManagerTest, PictureSurvivesBeingCoveredAndUncovered)
{
    ASSERT_NO_FATAL_FAILURE(StartManagedAndWaitForPicture());
    const Picture &scene = ReferenceScene();
    ExpectRepaintAfterCovering(-20, -20, scene.width + 40, scene.height + 40, AnswerLimitSeconds);
}

TEST_P(WindowManagerTest, PictureSurvivesBeingMinimisedAndRestored)
{
    ASSERT_NO_FATAL_FAILURE(StartManagedAndWaitForPicture());
    Display *x = server->connection;
    IconifyWindow(x, window);
    ASSERT_TRUE(WaitUntil(AnswerLimitSeconds, [&] { return !WindowIsViewable(x, window); }))
        << "the window was not minimised";
    // Activating a minimised window restores it.
    ASSERT_NO_FATAL_FAILURE(AskWindowManager({"-a", "WINDOW"}));
    ASSERT_TRUE(WaitUntil(AnswerLimitSeconds, [&] { return WindowIsViewable(x, window); }))
        << "the window was not restored";
    ExpectPictureBackWithin(AnswerLimitSeconds);
}

TEST_P(WindowManagerTest, CloseRequestEndsTheProgram)
{
    ASSERT_NO_FATAL_FAILURE(StartManagedAndWaitForPicture());
    // _NET_CLOSE_WINDOW to the window manager, which asks the program.
    ASSERT_NO_FATAL_FAILURE(AskWindowManager({"-c", "WINDOW"}));
    ASSERT_NO_FATAL_FAILURE(ExpectCleanExit());
}

INSTANTIATE_TEST_SUITE_P(Managers, WindowManagerTest, testing::ValuesIn(WindowManagers),
                         CaseName<WindowManagerKind>);
