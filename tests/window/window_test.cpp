// The installed program in a real X server: what its window shows, which
// input ends it, and how it fails without a display.

#include "program_fixture.h"
#include "sdl_library.h"

#include <X11/keysym.h>
#include <signal.h>
#include <sys/wait.h>

#include <iostream>

// How long a quit request may take to end the program.
constexpr double QuitDeadlineSeconds = 1.0;

using WindowTest = ProgramTest;

TEST_F(WindowTest, LoadsTheExpectedSdl)
{
    ASSERT_NO_FATAL_FAILURE(StartAndWaitForPicture());
    const std::string library = LoadedSdlLibrary(run.pid);
    ASSERT_FALSE(library.empty());
    // By version, not by path: sdl12-compat is the system's own
    // libSDL-1.2.so.0 on some distributions.
    const std::vector<int> version = SdlLibraryVersion(library);
    ASSERT_EQ(version.size(), 3u) << "cannot read the version of " << library;
    std::cout << "SDL 1.2 loaded: " << library << ", version " << version[0] << "." << version[1]
              << "." << version[2] << std::endl;
    RecordProperty("sdl", library);
    // A newer distribution's stack is loaded from its own root.
    const std::string root = Setting("GRADIENT_WINDOW_SDL_ROOT");
    if (!root.empty()) {
        EXPECT_EQ(library.rfind(root + "/", 0), 0u) << library << " is not in " << root;
    }
    std::string expected = Setting("GRADIENT_WINDOW_SDL");
    if (expected == "compat") {
        EXPECT_TRUE(IsSdl12Compat(version));
    } else if (expected == "classic") {
        EXPECT_FALSE(IsSdl12Compat(version));
    }
}

TEST_F(WindowTest, ShowsTheGradientPixelForPixel)
{
    ASSERT_NO_FATAL_FAILURE(StartAndWaitForPicture());
    int width = 0, height = 0;
    ASSERT_TRUE(WindowSize(server->connection, window, &width, &height));
    EXPECT_EQ(width, 512);
    EXPECT_EQ(height, 512);

    Picture picture;
    ASSERT_TRUE(GrabWindow(server->connection, window, &picture));
    const struct {
        int x, y;
        Rgb expected;
    } listed[] = {
        {0, 0, {255, 0, 0}},         {1, 0, {254, 0, 0}},     {511, 0, {0, 254, 0}},
        {0, 511, {255, 254, 254}},   {511, 511, {0, 0, 254}}, {256, 256, {127, 127, 127}},
        {256, 511, {127, 126, 254}}, {0, 1, {255, 0, 0}},     {0, 2, {255, 0, 0}},
        {0, 3, {255, 1, 1}},
    };
    for (const auto &point : listed) {
        SCOPED_TRACE(testing::Message() << "(" << point.x << ", " << point.y << ")");
        Rgb shown = PixelAt(picture, point.x, point.y);
        EXPECT_EQ(shown.red, point.expected.red);
        EXPECT_EQ(shown.green, point.expected.green);
        EXPECT_EQ(shown.blue, point.expected.blue);
    }

    // And every pixel is the reference's.
    EXPECT_EQ(PixelsDifferingFromReference(picture), 0);
}

TEST_F(WindowTest, IgnoresEverythingButAQuitRequest)
{
    ASSERT_NO_FATAL_FAILURE(StartAndWaitForPicture());
    Display *x = server->connection;

    // An Escape key-up on its own: pressed while no window has the keyboard,
    // released once the program's window has it. Only the classic library
    // hands that key-up to the program; SDL 2 drops the release of a key it
    // did not see pressed, so on sdl12-compat the program never sees it, and
    // the unit tests and the classic runs are what show that a lone key-up
    // does not end it.
    FocusWindow(x, NoWindow);
    PressKey(XK_Escape);
    FocusWindow(x, window);
    ReleaseKey(XK_Escape);
    for (unsigned long key : {XK_a, XK_q, XK_space, XK_Return, XK_F1, XK_Shift_L}) {
        TapKey(key);
    }
    for (int step = 0; step < 50; ++step) {
        MovePointer(x, window, 10 * step, 5 * step);
    }
    for (unsigned button : {1u, 2u, 3u, 4u, 5u}) {
        Click(x, button);
    }
    // Leaving and re-entering the window changes its activation.
    MovePointerOnRoot(x, 1000, 700);
    MovePointer(x, window, 100, 100);
    Sync(x);

    Pause(500);
    ASSERT_FALSE(HasEnded(&run)) << "the program ended on input that is no quit request";
    Picture picture;
    ASSERT_TRUE(GrabWindow(x, window, &picture));
    EXPECT_EQ(PixelsDifferingFromReference(picture), 0);

    PressKey(XK_Escape);
    ASSERT_NO_FATAL_FAILURE(ExpectCleanExitWithin(QuitDeadlineSeconds));
}

struct QuitRequest {
    const char *name;
    unsigned long modifier; // 0: none; otherwise held around Escape
    bool closeWindow;
};

static void PrintTo(const QuitRequest &request, std::ostream *out)
{
    *out << request.name;
}

class QuitRequestTest : public ProgramTest, public testing::WithParamInterface<QuitRequest>
{
};

TEST_P(QuitRequestTest, EndsTheProgramWithinASecond)
{
    ASSERT_NO_FATAL_FAILURE(StartAndWaitForPicture());
    Display *x = server->connection;
    const QuitRequest &request = GetParam();
    if (request.closeWindow) {
        SendCloseRequest(x, window);
    } else {
        if (request.modifier != 0) {
            PressKey(request.modifier);
        }
        PressKey(XK_Escape);
    }
    ASSERT_NO_FATAL_FAILURE(ExpectCleanExitWithin(QuitDeadlineSeconds));
}

INSTANTIATE_TEST_SUITE_P(
    Requests, QuitRequestTest,
    testing::Values(QuitRequest{"Escape", 0, false}, QuitRequest{"ShiftEscape", XK_Shift_L, false},
                    QuitRequest{"ControlEscape", XK_Control_L, false},
                    QuitRequest{"AltEscape", XK_Alt_L, false}, QuitRequest{"CloseWindow", 0, true}),
    [](const testing::TestParamInfo<QuitRequest> &info) { return std::string(info.param.name); });

// Where SDL finds no display it can show a window on, or only one that shows
// nothing, the program must say so and end rather than run unseen.
struct InvisibleDisplay {
    const char *name;
    std::vector<std::string> environment;
    // The program is also told of the suite's X server, where it must then
    // map no window at all.
    bool toldOfTheServer;
};

static void PrintTo(const InvisibleDisplay &display, std::ostream *out)
{
    *out << display.name;
}

class InvisibleDisplayTest : public ProgramTest,
                             public testing::WithParamInterface<InvisibleDisplay>
{
};

TEST_P(InvisibleDisplayTest, PrintsTheFailureLineAndExitsOneWithinFiveSeconds)
{
    const InvisibleDisplay &display = GetParam();
    StartOptions options;
    options.environment = display.environment;
    if (display.toldOfTheServer) {
        options.environment.push_back("DISPLAY=" + server->display);
    }
    // Standard output is a pipe, and there is no controlling terminal: no
    // terminal for the classic library's text drivers either.
    options.newSession = true;
    WatchForWindows(server->connection);
    Clock::time_point start = Clock::now();
    ASSERT_TRUE(StartProgram(&run, ProgramCommand(), options));
    std::string output;
    ASSERT_TRUE(CollectOutputUntilExit(&run, 10.0, &output)) << "the program kept running";
    EXPECT_LE(SecondsSince(start), 5.0);
    EXPECT_EQ(output, "Failed to initialize SDL video\n");
    ASSERT_TRUE(WIFEXITED(run.status)) << DescribeStatus(&run);
    EXPECT_EQ(WEXITSTATUS(run.status), 1);
    EXPECT_EQ(WindowsMappedSinceWatching(server->connection), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Displays, InvisibleDisplayTest,
    testing::Values(
        InvisibleDisplay{"NoServerOnTheNamedDisplay",
                         {"DISPLAY=" + UnusedDisplay(), "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=x11"},
                         false},
        InvisibleDisplay{"NoDisplayAndNoTerminal", {"DISPLAY", "WAYLAND_DISPLAY"}, false},
        InvisibleDisplay{"DummyDriver", {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER=dummy"}, true},
        InvisibleDisplay{
            "OffscreenDriver", {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER=offscreen"}, true}),
    [](const testing::TestParamInfo<InvisibleDisplay> &info) {
        return std::string(info.param.name);
    });

// An X screen of 10 bits a channel, as some colour-managed desktops have.
// sdl12-compat converts the picture to it; the classic library cannot
// compute such a display's colours (each would show as black), and the
// program says so rather than show a black window.
using DeepColourScreen = ProgramTest;

TEST_F(DeepColourScreen, ShowsThePictureOrReportsThatItCannot)
{
    XServer deep;
    ASSERT_TRUE(StartXServer(&deep, 30)) << "cannot start Xvfb at depth 30";
    if (OnCompat()) {
        ASSERT_NO_FATAL_FAILURE(StartAndWaitForPicture(&deep, {}, 10.0));
        Picture picture;
        ASSERT_TRUE(GrabWindow(deep.connection, window, &picture));
        EXPECT_EQ(PixelsDifferingFromReference(picture), 0);
        Key(deep.connection, XK_Escape, true);
        Key(deep.connection, XK_Escape, false);
        ASSERT_NO_FATAL_FAILURE(ExpectCleanExitWithin(QuitDeadlineSeconds));
        return;
    }
    // SDL maps its window before the program can look at the display's
    // colours; the window goes with the program.
    ASSERT_TRUE(StartProgram(&run, ProgramCommand(), XEnvironment(deep.display)));
    std::string output;
    ASSERT_TRUE(CollectOutputUntilExit(&run, 10.0, &output)) << "the program kept running";
    EXPECT_EQ(output, "Failed to initialize SDL video\n");
    ASSERT_TRUE(WIFEXITED(run.status)) << DescribeStatus(&run);
    EXPECT_EQ(WEXITSTATUS(run.status), 1);
}

// SDL turns SIGINT and SIGTERM into its quit event: the program ends as it
// would on Escape.
struct QuitSignal {
    const char *name;
    // cppcheck-suppress unusedStructMember
    int number;
};

static void PrintTo(const QuitSignal &signal, std::ostream *out)
{
    *out << signal.name;
}

class QuitSignalTest : public ProgramTest, public testing::WithParamInterface<QuitSignal>
{
};

TEST_P(QuitSignalTest, EndsTheProgramWithStatusZero)
{
    // The test process ignoring SIGINT, as a background job of a shell does,
    // must not hand that on to the program.
    struct sigaction ignore = {}, previous = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGINT, &ignore, &previous);
    StartAndWaitForPicture();
    sigaction(SIGINT, &previous, nullptr);
    ASSERT_FALSE(HasFatalFailure());

    kill(run.pid, GetParam().number);
    ASSERT_NO_FATAL_FAILURE(ExpectCleanExitWithin(QuitDeadlineSeconds));
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitSignalTest,
                         testing::Values(QuitSignal{"Interrupt", SIGINT},
                                         QuitSignal{"Terminate", SIGTERM}),
                         [](const testing::TestParamInfo<QuitSignal> &info) {
                             return std::string(info.param.name);
                         });
