// The installed program in a real X server: what its window shows, which
// input ends it, and how it fails without a display.

#include "gradient.h"
#include "program_fixture.h"
#include "scene.h"

#include <X11/keysym.h>
#include <sys/wait.h>

#include <iostream>

// How long a quit request may take to end the program.
constexpr double QuitDeadlineSeconds = 1.0;

using WindowTest = ProgramTest;

TEST_F(WindowTest, LoadsTheExpectedSdl)
{
    ASSERT_NO_FATAL_FAILURE(StartAndWaitForPicture());
    std::string library = LoadedSdlLibrary(run.pid);
    std::cout << "SDL 1.2 loaded: " << library << std::endl;
    RecordProperty("sdl", library);
    ASSERT_FALSE(library.empty());
    std::string expected = Setting("GRADIENT_WINDOW_SDL");
    if (expected == "compat") {
        EXPECT_NE(library.find("sdl12-compat"), std::string::npos);
    } else if (expected == "classic") {
        EXPECT_EQ(library.find("sdl12-compat"), std::string::npos);
    }
}

TEST_F(WindowTest, ShowsTheGradientPixelForPixel)
{
    ASSERT_NO_FATAL_FAILURE(StartAndWaitForPicture());
    int width = 0, height = 0;
    ASSERT_TRUE(WindowSize(server.connection, window, &width, &height));
    EXPECT_EQ(width, 512);
    EXPECT_EQ(height, 512);

    Picture picture;
    ASSERT_TRUE(GrabWindow(server.connection, window, &picture));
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
        Rgb shown = picture.At(point.x, point.y);
        EXPECT_EQ(shown.red, point.expected.red);
        EXPECT_EQ(shown.green, point.expected.green);
        EXPECT_EQ(shown.blue, point.expected.blue);
    }

    // Every other pixel is the one the gradient builder computes.
    SDL_Surface *built = CreateGradientSurface(SceneWidth, SceneHeight, SceneCorners);
    ASSERT_NE(built, nullptr);
    int differing = 0;
    for (int y = 0; y < SceneHeight; ++y) {
        const auto *row = static_cast<const unsigned char *>(built->pixels) + y * built->pitch;
        for (int x = 0; x < SceneWidth; ++x) {
            const unsigned char *pixel = row + x * 4;
            differing += !(picture.At(x, y) == Rgb{pixel[2], pixel[1], pixel[0]});
        }
    }
    SDL_FreeSurface(built);
    EXPECT_EQ(differing, 0);
}

TEST_F(WindowTest, IgnoresEverythingButAQuitRequest)
{
    ASSERT_NO_FATAL_FAILURE(StartAndWaitForPicture());
    Display *x = server.connection;

    // An Escape key-up on its own: pressed while no window has the keyboard,
    // released once the program's window has it.
    FocusWindow(x, NoWindow);
    Key(x, XK_Escape, true);
    FocusWindow(x, window);
    Key(x, XK_Escape, false);
    for (unsigned long key : {XK_a, XK_q, XK_space, XK_Return, XK_F1, XK_Shift_L}) {
        Key(x, key, true);
        Key(x, key, false);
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
    ASSERT_TRUE(IsRunning(&run)) << "the program ended on input that is no quit request";
    Picture picture;
    ASSERT_TRUE(GrabWindow(x, window, &picture));
    EXPECT_TRUE(picture.At(0, 0) == TopLeftColor);

    Key(x, XK_Escape, true);
    ASSERT_NO_FATAL_FAILURE(ExpectCleanExitWithin(QuitDeadlineSeconds));
    Key(x, XK_Escape, false);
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
    Display *x = server.connection;
    const QuitRequest &request = GetParam();
    if (request.closeWindow) {
        SendCloseRequest(x, window);
    } else {
        if (request.modifier != 0) {
            Key(x, request.modifier, true);
        }
        Key(x, XK_Escape, true);
    }
    ASSERT_NO_FATAL_FAILURE(ExpectCleanExitWithin(QuitDeadlineSeconds));
    if (!request.closeWindow) {
        Key(x, XK_Escape, false);
        if (request.modifier != 0) {
            Key(x, request.modifier, false);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Requests, QuitRequestTest,
    testing::Values(QuitRequest{"Escape", 0, false}, QuitRequest{"ShiftEscape", XK_Shift_L, false},
                    QuitRequest{"ControlEscape", XK_Control_L, false},
                    QuitRequest{"AltEscape", XK_Alt_L, false}, QuitRequest{"CloseWindow", 0, true}),
    [](const testing::TestParamInfo<QuitRequest> &info) { return std::string(info.param.name); });

TEST_F(WindowTest, WithoutADisplayPrintsOneLineAndExitsOne)
{
    ASSERT_TRUE(StartProgram(&run, {program}, UnusedDisplay(), {"SDL_VIDEODRIVER=x11"}));
    ASSERT_TRUE(WaitForExit(&run, 10.0));
    EXPECT_EQ(ReadOutput(&run), "Failed to initialize SDL video\n");
    ASSERT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(WEXITSTATUS(run.status), 1);
    EXPECT_TRUE(ViewableWindows(server.connection).empty());
}
