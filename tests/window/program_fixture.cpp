// program_fixture.cpp: starting the program and waiting for its picture.

#include "program_fixture.h"

#include <X11/keysym.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <sstream>

XServer *ProgramTest::server = nullptr;

std::string Setting(const char *name)
{
    const char *value = std::getenv(name);
    return value != nullptr ? value : "";
}

bool OnCompat()
{
    return Setting("GRADIENT_WINDOW_SDL") == "compat";
}

std::vector<std::string> XEnvironment(const std::string &display)
{
    return {"DISPLAY=" + display, "WAYLAND_DISPLAY"};
}

std::vector<std::string> ProgramCommand()
{
    std::istringstream words(Setting("GRADIENT_WINDOW_RUNNER"));
    std::vector<std::string> command(std::istream_iterator<std::string>(words),
                                     std::istream_iterator<std::string>{});
    command.push_back(Setting("GRADIENT_WINDOW_PROGRAM"));
    return command;
}

long SendOrdinaryInput(Display *x, Window window, int round)
{
    constexpr int Motions = 80;
    constexpr unsigned long TappedKeys[] = {XK_a, XK_q, XK_space, XK_Return, XK_F1, XK_Left, XK_1};
    constexpr int Clicks = 2;
    long sent = 0;
    for (int motion = 0; motion < Motions; ++motion, ++sent) {
        int step = round * Motions + motion;
        MovePointer(x, window, (step * 7) % WindowWidth, (step * 13) % WindowHeight);
    }
    for (unsigned long key : TappedKeys) {
        Key(x, key, true);
        Key(x, key, false);
        sent += 2;
    }
    for (int click = 0; click < Clicks; ++click) {
        Click(x, 1 + (round + click) % 3);
        sent += 2;
    }
    FocusWindow(x, NoWindow);
    Key(x, XK_Escape, true);
    FocusWindow(x, window);
    Key(x, XK_Escape, false);
    sent += 2;
    Sync(x);
    return sent;
}

void ProgramTest::SetUpTestSuite()
{
    server = new XServer;
    ASSERT_TRUE(StartXServer(server)) << "cannot start Xvfb";
}

void ProgramTest::TearDownTestSuite()
{
    delete server;
    server = nullptr;
}

void ProgramTest::SetUp()
{
    ASSERT_FALSE(Setting("GRADIENT_WINDOW_PROGRAM").empty())
        << "GRADIENT_WINDOW_PROGRAM is not set";
    ASSERT_NE(server->connection, nullptr);
}

void ProgramTest::TearDown()
{
    for (unsigned long key : heldKeys) {
        Key(server->connection, key, false);
    }
    heldKeys.clear();
    StopProgram(&run);
    if (server->connection != nullptr) {
        EXPECT_TRUE(WaitForNoWindowOfSize(server->connection, WindowWidth, WindowHeight, 5.0))
            << "the program's window outlived the test";
    }
}

void ProgramTest::StartAndWaitForPicture(const std::vector<std::string> &prefix, double seconds)
{
    StartAndWaitForPicture(server, prefix, seconds);
}

void ProgramTest::StartAndWaitForPicture(XServer *on, const std::vector<std::string> &prefix,
                                         double seconds)
{
    std::vector<std::string> command = prefix;
    const std::vector<std::string> program = ProgramCommand();
    command.insert(command.end(), program.begin(), program.end());
    const bool unshared = Setting("GRADIENT_WINDOW_X_NO_SHARED_MEMORY") == "1";
    ASSERT_TRUE(
        StartProgram(&run, command, XEnvironment(unshared ? "unix/" + on->display : on->display)));
    // The frame is presented in one piece: once its last pixel is there, so
    // is the rest. Looked for in short slices, so that a program that has
    // ended fails the test at once.
    Clock::time_point start = Clock::now();
    window = NoWindow;
    while (window == NoWindow && SecondsSince(start) < seconds) {
        ASSERT_FALSE(HasEnded(&run))
            << "the program ended (" << DescribeStatus(&run) << ") before showing its picture";
        window = WaitForPixel(on->connection, WindowWidth, WindowHeight, WindowWidth - 1,
                              WindowHeight - 1, BottomRightColor, 0.1);
    }
    ASSERT_NE(window, NoWindow) << "no " << WindowWidth << " x " << WindowHeight
                                << " window showed the gradient";
    Rgb topLeft;
    ASSERT_TRUE(ReadPixel(on->connection, window, 0, 0, &topLeft));
    ASSERT_TRUE(topLeft == TopLeftColor);
    MovePointer(on->connection, window, WindowWidth / 2, WindowHeight / 2);
    FocusWindow(on->connection, window);
}

void ExpectCleanExitWithin(ProgramRun *run, double seconds)
{
    Clock::time_point sent = Clock::now();
    ASSERT_TRUE(WaitForExit(run, seconds + 1)) << "the program did not end";
    EXPECT_LE(SecondsSince(sent), seconds);
    ASSERT_TRUE(WIFEXITED(run->status)) << DescribeStatus(run);
    EXPECT_EQ(WEXITSTATUS(run->status), 0);
}

void ProgramTest::PressKey(unsigned long keysym)
{
    Key(server->connection, keysym, true);
    heldKeys.push_back(keysym);
}

void ProgramTest::ReleaseKey(unsigned long keysym)
{
    Key(server->connection, keysym, false);
    heldKeys.erase(std::remove(heldKeys.begin(), heldKeys.end(), keysym), heldKeys.end());
}

void ProgramTest::TapKey(unsigned long keysym)
{
    PressKey(keysym);
    ReleaseKey(keysym);
}
