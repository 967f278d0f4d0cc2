// program_fixture.cpp: starting the program and waiting for its picture.

#include "program_fixture.h"

#include "scene.h"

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

long PixelsDifferingFromScene(const Picture &picture)
{
    if (picture.width != SceneWidth || picture.height != SceneHeight) {
        return -1;
    }
    SDL_Surface *built = CreateGradientSurface(SceneWidth, SceneHeight, SceneCorners);
    if (built == nullptr) {
        return -1;
    }
    long differing = 0;
    for (int y = 0; y < SceneHeight; ++y) {
        const auto *row = reinterpret_cast<const Uint32 *>(
            static_cast<const unsigned char *>(built->pixels) + y * built->pitch);
        for (int x = 0; x < SceneWidth; ++x) {
            // Pixel words are 0xAARRGGBB.
            const Rgb expected = {static_cast<int>((row[x] >> 16) & 0xFF),
                                  static_cast<int>((row[x] >> 8) & 0xFF),
                                  static_cast<int>(row[x] & 0xFF)};
            differing += !(picture.At(x, y) == expected);
        }
    }
    SDL_FreeSurface(built);
    return differing;
}

std::vector<std::string> XEnvironment(const std::string &display)
{
    return {"DISPLAY=" + display, "WAYLAND_DISPLAY"};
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
    program = Setting("GRADIENT_WINDOW_PROGRAM");
    ASSERT_FALSE(program.empty()) << "GRADIENT_WINDOW_PROGRAM is not set";
    std::istringstream words(Setting("GRADIENT_WINDOW_RUNNER"));
    runner.assign(std::istream_iterator<std::string>(words), std::istream_iterator<std::string>());
    ASSERT_NE(server->connection, nullptr);
}

void ProgramTest::TearDown()
{
    for (unsigned long key : heldKeys) {
        Key(server->connection, key, false);
    }
    heldKeys.clear();
    StopProgram(&run);
    // So that the next test cannot find this run's window.
    if (server->connection != nullptr) {
        WaitForNoWindowOfSize(server->connection, WindowWidth, WindowHeight, 5.0);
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
    command.insert(command.end(), runner.begin(), runner.end());
    command.push_back(program);
    const bool unshared = Setting("GRADIENT_WINDOW_X_NO_SHARED_MEMORY") == "1";
    ASSERT_TRUE(
        StartProgram(&run, command, XEnvironment(unshared ? "unix/" + on->display : on->display)));
    // The frame is presented in one piece: once its last pixel is there, so
    // is the rest. Looked for in short slices, so that a program that has
    // ended fails the test at once.
    Clock::time_point start = Clock::now();
    window = NoWindow;
    while (window == NoWindow && SecondsSince(start) < seconds) {
        ASSERT_TRUE(IsRunning(&run))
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
