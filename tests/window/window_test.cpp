// The installed program in a real X server: what its window shows, which
// input ends it, and how it fails without a display.

#include "files.h"
#include "ordinary_keys.h"
#include "program_fixture.h"
#include "sdl_library.h"
#include "terminal_database.h"
#include "window_properties.h"

#include <X11/keysym.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iostream>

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
    const std::string root = TestSetting("GRADIENT_WINDOW_SDL_ROOT");
    if (!root.empty()) {
        EXPECT_EQ(library.rfind(root + "/", 0), 0u) << library << " is not in " << root;
    }
    std::string expected = TestSetting("GRADIENT_WINDOW_SDL");
    if (expected == "compat") {
        EXPECT_TRUE(IsSdl12Compat(version));
    } else if (expected == "classic") {
        EXPECT_FALSE(IsSdl12Compat(version));
    }
    EXPECT_EQ(LibrariesFromOutsideTheStacksRoot(run.pid), std::vector<std::string>{});
}

// The picture is drawn and shown in software: on sdl12-compat the program
// tells SDL so, and SDL then loads no OpenGL, EGL or Vulkan for it.
TEST_F(WindowTest, ShowsThePictureWithoutLoadingOpenGl)
{
    ASSERT_NO_FATAL_FAILURE(StartAndWaitForPicture());
    const std::vector<std::string> graphics = MappedGraphicsLibraries(run.pid);
    EXPECT_TRUE(graphics.empty()) << "mapped: " << testing::PrintToString(graphics);
}

TEST_F(WindowTest, ShowsTheGradientPixelForPixel)
{
    ASSERT_NO_FATAL_FAILURE(StartAndWaitForPicture());
    int width = 0, height = 0;
    ASSERT_TRUE(WindowSize(server->connection, window, &width, &height));
    EXPECT_EQ(width, ReferenceScene().width);
    EXPECT_EQ(height, ReferenceScene().height);
    Picture picture;
    ASSERT_TRUE(GrabWindow(server->connection, window, &picture));
    EXPECT_TRUE(ShowsTheReferenceScene(picture));
}

// The window asks every window manager to keep it at the picture's size: its
// smallest and largest size are both that size.
TEST_F(WindowTest, AsksToStayTheSizeOfThePicture)
{
    ASSERT_NO_FATAL_FAILURE(StartAndWaitForPicture());
    SizeLimits limits = {};
    ASSERT_TRUE(ReadSizeLimits(server->connection, window, &limits))
        << "WM_NORMAL_HINTS gives no smallest and largest size";
    const Picture &scene = ReferenceScene();
    EXPECT_EQ(limits.minimumWidth, scene.width);
    EXPECT_EQ(limits.minimumHeight, scene.height);
    EXPECT_EQ(limits.maximumWidth, scene.width);
    EXPECT_EQ(limits.maximumHeight, scene.height);
}

// The program sets no caption: the window keeps SDL's default, which is none.
TEST_F(WindowTest, HasNoTitle)
{
    ASSERT_NO_FATAL_FAILURE(StartAndWaitForPicture());
    for (const char *property : {"WM_NAME", "_NET_WM_NAME"}) {
        SCOPED_TRACE(property);
        EXPECT_EQ(TextProperty(server->connection, window, property).value_or(""), "");
    }
}

// Docks and task switchers match a window to its menu entry by the class in
// WM_CLASS, which the entry names as StartupWMClass.
TEST_F(WindowTest, ClassIsTheOneItsMenuEntryNames)
{
    const std::string named = MenuEntryValue("StartupWMClass");
    ASSERT_FALSE(named.empty()) << "the installed menu entry names no StartupWMClass";
    ASSERT_NO_FATAL_FAILURE(StartAndWaitForPicture());
    EXPECT_EQ(WindowClass(server->connection, window).value_or("(no WM_CLASS)"), named);
}

// A class the user gives in either setting is the window's class, whichever
// of the two the loaded SDL reads.
struct UsersClass {
    const char *name;
    const char *setting;
};

class UsersClassTest : public ProgramTest, public testing::WithParamInterface<UsersClass>
{
};

TEST_P(UsersClassTest, IsTheWindowsClass)
{
    const std::string users = "users-own-class";
    usersSettings = {std::string(GetParam().setting) + "=" + users};
    ASSERT_NO_FATAL_FAILURE(StartAndWaitForPicture());
    EXPECT_EQ(WindowClass(server->connection, window).value_or("(no WM_CLASS)"), users);
}

INSTANTIATE_TEST_SUITE_P(Settings, UsersClassTest,
                         testing::Values(UsersClass{"X11WindowClass", "SDL_VIDEO_X11_WMCLASS"},
                                         UsersClass{"ApplicationId", "SDL_APP_ID"}),
                         CaseName<UsersClass>);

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
    for (const OrdinaryKey &key : OrdinaryKeys) {
        TapKey(key.x);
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

    const testing::AssertionResult takenIn = InputIsTakenIn();
    ASSERT_FALSE(HasEnded(&run)) << "the program ended (" << DescribeStatus(&run)
                                 << ") on input that is no quit request";
    ASSERT_TRUE(takenIn);

    PressKey(XK_Escape);
    ASSERT_NO_FATAL_FAILURE(ExpectCleanExit());
}

// A window that has answered what it was asked is left alone: the program
// draws nothing more until something asks again. Taking an empty poll for
// the last event again, say, would repaint the picture without end, keeping
// the X server busy. The window is watched until it has gone undrawn for a
// while after its start, a repaint request, being covered and uncovered, or
// a round of ordinary input.
enum class Asked { Nothing, Repaint, Covering, Input };

struct IdleAfter {
    const char *name;
    Asked asked;
};

class IdleWindowTest : public ProgramTest, public testing::WithParamInterface<IdleAfter>
{
};

TEST_P(IdleWindowTest, IsLeftUndrawnOnceItHasAnswered)
{
    // Long enough for any repaint still on its way to be made.
    constexpr double QuietSeconds = 2.0;
    ASSERT_NO_FATAL_FAILURE(StartAndWaitForPicture());
    const Picture &scene = ReferenceScene();
    switch (GetParam().asked) {
    case Asked::Nothing:
        break;
    case Asked::Repaint:
        ASSERT_TRUE(ProgramRepaints(AnswerLimitSeconds));
        break;
    case Asked::Covering:
        ASSERT_NO_FATAL_FAILURE(ExpectRepaintAfterCovering(scene.width / 4, scene.height / 4,
                                                           scene.width / 2, scene.height / 2,
                                                           AnswerLimitSeconds));
        break;
    case Asked::Input:
        SendOrdinaryInput(server->connection, window, 0);
        ASSERT_TRUE(InputIsTakenIn());
        break;
    }
    const Stillness seen =
        WaitUntilUndrawnFor(server->connection, window, QuietSeconds, AnswerLimitSeconds);
    EXPECT_TRUE(seen.still) << "expected the window to go undrawn for " << QuietSeconds
                            << " s within " << AnswerLimitSeconds << " s, got " << seen.reports
                            << " reports of drawing in that time, the last after "
                            << seen.lastDrawnAfter << " s";
    EXPECT_FALSE(HasEnded(&run)) << "the program ended (" << DescribeStatus(&run) << ")";
}

INSTANTIATE_TEST_SUITE_P(Answers, IdleWindowTest,
                         testing::Values(IdleAfter{"AfterItsFirstFrame", Asked::Nothing},
                                         IdleAfter{"AfterARepaintRequest", Asked::Repaint},
                                         IdleAfter{"AfterBeingCoveredAndUncovered",
                                                   Asked::Covering},
                                         IdleAfter{"AfterOrdinaryInput", Asked::Input}),
                         CaseName<IdleAfter>);

// However the program ends, it adds nothing to standard error: a quit key,
// a close request, a quit signal (noted by its handler, ended through the
// loop) and a signal that ends it as by default. The program is given a
// runtime directory, as a session has: without one SDL 3, which looks for a
// Wayland display first, says "error: XDG_RUNTIME_DIR is invalid or not set
// in the environment." there.
struct WayToEnd {
    const char *name;
    int signal; // 0: Escape, or a close request
    bool closeWindow;
};

class NothingOnStandardError : public ProgramTest, public testing::WithParamInterface<WayToEnd>
{
};

TEST_P(NothingOnStandardError, FromStartToEnd)
{
    const WayToEnd &end = GetParam();
    const std::string runtime = MakeTemporaryDirectory("runtime");
    ASSERT_FALSE(runtime.empty());
    usersSettings = {"XDG_RUNTIME_DIR=" + runtime};
    keepStandardError = true;
    ASSERT_NO_FATAL_FAILURE(StartAndWaitForPicture());
    TapKey(XK_a);
    if (end.closeWindow) {
        SendCloseRequest(server->connection, window);
    } else if (end.signal != 0) {
        ASSERT_EQ(kill(run.pid, end.signal), 0);
    } else {
        PressKey(XK_Escape);
    }
    if (end.signal == SIGHUP) {
        ASSERT_TRUE(WaitForExit(&run, EndLimitSeconds))
            << "the program did not end within " << EndLimitSeconds << " s of SIGHUP";
        EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGHUP)
            << "expected the end by SIGHUP, got " << DescribeStatus(&run);
    } else {
        ASSERT_NO_FATAL_FAILURE(ExpectCleanExit());
    }
    EXPECT_EQ(StandardError(run), "");
    RemoveTree(runtime);
}

INSTANTIATE_TEST_SUITE_P(Ends, NothingOnStandardError,
                         testing::Values(WayToEnd{"Escape", 0, false},
                                         WayToEnd{"CloseRequest", 0, true},
                                         WayToEnd{"Interrupt", SIGINT, false},
                                         WayToEnd{"Terminate", SIGTERM, false},
                                         WayToEnd{"Hangup", SIGHUP, false}),
                         CaseName<WayToEnd>);

struct QuitRequest {
    const char *name;
    unsigned long modifier; // 0: none; otherwise held around Escape
    bool closeWindow;
};

class QuitRequestTest : public ProgramTest, public testing::WithParamInterface<QuitRequest>
{
};

TEST_P(QuitRequestTest, EndsTheProgramWithStatusZero)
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
    ASSERT_NO_FATAL_FAILURE(ExpectCleanExit());
}

INSTANTIATE_TEST_SUITE_P(Requests, QuitRequestTest,
                         testing::Values(QuitRequest{"Escape", 0, false},
                                         QuitRequest{"ShiftEscape", XK_Shift_L, false},
                                         QuitRequest{"ControlEscape", XK_Control_L, false},
                                         QuitRequest{"AltEscape", XK_Alt_L, false},
                                         QuitRequest{"CloseWindow", 0, true}),
                         CaseName<QuitRequest>);

// Where SDL finds no display it can show a window on, or only one that shows
// nothing, the program must say so and end rather than run unseen.
struct InvisibleDisplay {
    std::string name;
    std::vector<std::string> environment;
    // The program is also told of the suite's X server, where it must then
    // map no window at all.
    bool toldOfTheServer{};
    Output output{};
    // A terminal type of the test's own (terminal_database.h), given to the
    // program as its TERM, where the description is not empty.
    std::string terminalType{};
};

// Terminals that cannot place their cursor, which a drawing needs, as the
// terminal database describes them: one that can clear its screen and step
// down a line but no more (the description of Lear Siegler's ADM-3), one
// that can clear its screen and send its cursor home, and a printing
// terminal, whose paper can do neither.
constexpr const char *ClearsButCannotPlaceItsCursor =
    "gradient-window-adm3|clears its screen but cannot place its cursor,\n"
    "\tam, cols#80, lines#24,\n"
    "\tbel=^G, clear=^Z, cr=\\r, cub1=^H, cud1=\\n, ind=\\n,\n";
constexpr const char *ClearsAndGoesHomeOnly =
    "gradient-window-home|clears its screen and sends its cursor home, no more,\n"
    "\tam, cols#80, lines#24,\n"
    "\tbel=^G, clear=\\E[H\\E[2J, cr=\\r, home=\\E[H, ind=\\n,\n";
constexpr const char *PrintingTerminal = "gradient-window-printer|prints on paper,\n"
                                         "\thc, os, cols#132,\n"
                                         "\tbel=^G, cr=\\r, cud1=\\n, ind=\\n,\n";

// No display of any kind, for each kind of terminal type (none, one the
// system does not know, ones that cannot place their cursor) and each kind
// of standard output: the classic library's text driver cannot draw in any
// of them. And the displays that SDL opens but that show nothing.
static std::vector<InvisibleDisplay> InvisibleDisplays()
{
    std::vector<InvisibleDisplay> displays = {
        {"NoServerOnTheNamedDisplay",
         {"DISPLAY=" + UnusedDisplay(), "SDL_VIDEODRIVER=x11", "TERM=xterm"},
         false,
         Output::Pipe},
        {"DummyDriver", {"SDL_VIDEODRIVER=dummy"}, true, Output::Pipe},
        {"OffscreenDriver", {"SDL_VIDEODRIVER=offscreen"}, true, Output::Pipe},
    };
    struct TerminalType {
        const char *name, *setting, *description;
    };
    const TerminalType terminalTypes[] = {
        {"NoTerminalType", "TERM", ""},
        {"UnknownTerminalType", "TERM=gradient-window-unknown-terminal", ""},
        {"DumbTerminal", "TERM=dumb", ""},
        {"TerminalThatOnlyClears", "", ClearsButCannotPlaceItsCursor},
        {"TerminalThatOnlyClearsAndGoesHome", "", ClearsAndGoesHomeOnly},
        {"PrintingTerminal", "", PrintingTerminal},
    };
    const std::pair<const char *, Output> outputs[] = {
        {"ToAPipe", Output::Pipe}, {"ToAFile", Output::File}, {"ToATerminal", Output::Terminal}};
    for (const TerminalType &type : terminalTypes) {
        for (const auto &[outputName, output] : outputs) {
            std::vector<std::string> environment;
            if (type.setting[0] != '\0') {
                environment.push_back(type.setting);
            }
            displays.push_back({std::string("NoDisplay") + type.name + outputName, environment,
                                false, output, type.description});
        }
    }
    return displays;
}

class InvisibleDisplayTest : public ProgramTest,
                             public testing::WithParamInterface<InvisibleDisplay>
{
};

TEST_P(InvisibleDisplayTest, PrintsTheFailureLineAndExitsOne)
{
    const InvisibleDisplay &display = GetParam();
    StartOptions options;
    options.environment = display.environment;
    if (!display.terminalType.empty()) {
        const std::vector<std::string> type = OwnTerminalType(display.terminalType);
        ASSERT_FALSE(type.empty()) << "tic cannot compile the terminal type:\n"
                                   << display.terminalType;
        options.environment.insert(options.environment.end(), type.begin(), type.end());
    }
    if (display.toldOfTheServer) {
        options.environment.push_back("DISPLAY=" + server->display);
    }
    options.output = display.output;
    // No controlling terminal: what the program may draw on is its standard
    // output alone.
    options.newSession = true;
    WatchForWindows(server->connection);
    ASSERT_TRUE(StartProgram(&run, ProgramCommand(), options));
    std::string output;
    ASSERT_TRUE(CollectOutputUntilExit(&run, EndLimitSeconds, &output))
        << "the program was still running " << EndLimitSeconds
        << " s after its start, having written " << output.size() << " bytes, beginning "
        << testing::PrintToString(output.substr(0, 80));
    EXPECT_EQ(output, "Failed to initialize SDL video\n");
    ASSERT_TRUE(WIFEXITED(run.status)) << DescribeStatus(&run);
    EXPECT_EQ(WEXITSTATUS(run.status), 1);
    EXPECT_EQ(WindowsMappedSinceWatching(server->connection), 0);
}

INSTANTIATE_TEST_SUITE_P(Displays, InvisibleDisplayTest, testing::ValuesIn(InvisibleDisplays()),
                         CaseName<InvisibleDisplay>);

// A program started with standard descriptors closed would hand those
// numbers to the next files it opens, its display connection among them, and
// write its failure line into that. It opens /dev/null on each closed one
// first, and leaves the open ones as they are: started with its input closed
// and its output into a pipe (gradient-window <&- | cat), it must still
// write its failure line into the pipe.
struct ClosedDescriptors {
    const char *name{};
    std::vector<int> closed;
};

class ClosedDescriptorsTest : public ProgramTest,
                              public testing::WithParamInterface<ClosedDescriptors>
{
  protected:
    bool IsClosed(int descriptor) const
    {
        const std::vector<int> &closed = GetParam().closed;
        return std::find(closed.begin(), closed.end(), descriptor) != closed.end();
    }
};

static std::string LinkOf(pid_t pid, int descriptor)
{
    std::error_code unreadable;
    return std::filesystem::read_symlink(
               "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(descriptor), unreadable)
        .string();
}

TEST_P(ClosedDescriptorsTest, AreOpenedOnDevNullAndTheOpenOnesKept)
{
    StartOptions options;
    options.environment = DisplayEnvironment(server->display);
    options.closed = GetParam().closed;
    // Standard input on a terminal, which cannot be taken for /dev/null.
    options.input = Input::Terminal;
    ASSERT_TRUE(StartProgram(&run, ProgramCommand(), options));
    programPid = run.pid;
    // What each descriptor was given: the terminal, the pipe the test reads,
    // and the test's own standard error.
    const char *terminal = ptsname(run.inputTerminal);
    ASSERT_NE(terminal, nullptr) << "the program's terminal has no name";
    const std::string given[] = {terminal, LinkOf(getpid(), run.output),
                                 LinkOf(getpid(), STDERR_FILENO)};
    ASSERT_EQ(WaitForFirstFrame(server->connection, &run, StartLimitSeconds, &window),
              FirstFrame::Shown)
        << DescribeStatus(&run);
    for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
        const bool closed = IsClosed(descriptor);
        EXPECT_EQ(LinkOf(run.pid, descriptor), closed ? "/dev/null" : given[descriptor])
            << "descriptor " << descriptor << ", " << (closed ? "closed" : "open")
            << " at the start";
    }
}

INSTANTIATE_TEST_SUITE_P(Descriptors, ClosedDescriptorsTest,
                         testing::Values(ClosedDescriptors{"StandardInput", {0}},
                                         ClosedDescriptors{"StandardOutput", {1}},
                                         ClosedDescriptors{"StandardError", {2}},
                                         ClosedDescriptors{"InputAndError", {0, 2}},
                                         ClosedDescriptors{"AllThree", {0, 1, 2}}),
                         CaseName<ClosedDescriptors>);

// With no display at all, the failure line reaches standard output whichever
// of the other two were closed.
using OutputWithClosedDescriptors = ClosedDescriptorsTest;

TEST_P(OutputWithClosedDescriptors, HoldsTheFailureLine)
{
    StartOptions options;
    options.closed = GetParam().closed;
    options.newSession = true;
    ASSERT_TRUE(StartProgram(&run, ProgramCommand(), options));
    std::string output;
    ASSERT_TRUE(CollectOutputUntilExit(&run, EndLimitSeconds, &output))
        << "the program was still running " << EndLimitSeconds << " s after its start";
    EXPECT_EQ(output, "Failed to initialize SDL video\n");
    ASSERT_TRUE(WIFEXITED(run.status)) << "expected exit status 1, got " << DescribeStatus(&run);
    EXPECT_EQ(WEXITSTATUS(run.status), 1);
}

INSTANTIATE_TEST_SUITE_P(Descriptors, OutputWithClosedDescriptors,
                         testing::Values(ClosedDescriptors{"StandardInput", {0}},
                                         ClosedDescriptors{"StandardError", {2}},
                                         ClosedDescriptors{"InputAndError", {0, 2}}),
                         CaseName<ClosedDescriptors>);

// A drawing setting of the user's own is left as it is: asked for OpenGL,
// sdl12-compat draws with OpenGL (the classic library reads none of these
// settings), and the picture is the same; an OpenGL library the user names
// is loaded.
struct UsersDrawing {
    const char *name;
    const char *setting;
};

class UsersDrawingTest : public ProgramTest, public testing::WithParamInterface<UsersDrawing>
{
};

TEST_P(UsersDrawingTest, IsKept)
{
    usersSettings = {GetParam().setting};
    ASSERT_NO_FATAL_FAILURE(StartAndWaitForPicture());
    const std::vector<std::string> graphics = MappedGraphicsLibraries(run.pid);
    if (OnCompat()) {
        EXPECT_FALSE(graphics.empty()) << "no OpenGL library is mapped";
    } else {
        EXPECT_TRUE(graphics.empty()) << "mapped: " << testing::PrintToString(graphics);
    }
    EXPECT_EQ(LibrariesFromOutsideTheStacksRoot(run.pid), std::vector<std::string>{});
    Picture picture;
    ASSERT_TRUE(GrabWindow(server->connection, window, &picture));
    EXPECT_TRUE(ShowsTheReferenceScene(picture));
}

INSTANTIATE_TEST_SUITE_P(
    Drawing, UsersDrawingTest,
    testing::Values(UsersDrawing{"OpenGlRenderer", "SDL_RENDER_DRIVER=opengl"},
                    UsersDrawing{"OpenGlFramebuffer", "SDL_FRAMEBUFFER_ACCELERATION=opengl"},
                    UsersDrawing{"OpenGlLibrary", "SDL_OPENGL_LIBRARY=libGL.so.1"}),
    CaseName<UsersDrawing>);

// An X screen of 10 bits a channel, as some colour-managed desktops have.
// sdl12-compat converts the picture to it; the classic library cannot
// compute such a display's colours (each would show as black), and the
// program says so before any window opens, rather than show a black one.
using DeepColourScreen = ProgramTest;

TEST_F(DeepColourScreen, ShowsThePictureOrReportsThatItCannot)
{
    XServer deep;
    ASSERT_TRUE(StartXServer(&deep, DeepDepth)) << "cannot start Xvfb at depth " << DeepDepth;
    if (OnCompat()) {
        ASSERT_NO_FATAL_FAILURE(StartAndWaitForPicture(&deep));
        // SDL shows it through OpenGL, which must be the stack's own.
        EXPECT_EQ(LibrariesFromOutsideTheStacksRoot(run.pid), std::vector<std::string>{});
        Key(deep.connection, XK_Escape, true);
        Key(deep.connection, XK_Escape, false);
        ASSERT_NO_FATAL_FAILURE(ExpectCleanExit());
        return;
    }
    WatchForWindows(deep.connection);
    ASSERT_TRUE(StartProgram(&run, ProgramCommand(), DisplayEnvironment(deep.display)));
    std::string output;
    ASSERT_TRUE(CollectOutputUntilExit(&run, EndLimitSeconds, &output))
        << "the program was still running " << EndLimitSeconds << " s after its start";
    EXPECT_EQ(output, "Failed to initialize SDL video\n");
    ASSERT_TRUE(WIFEXITED(run.status)) << DescribeStatus(&run);
    EXPECT_EQ(WEXITSTATUS(run.status), 1);
    EXPECT_EQ(WindowsMappedSinceWatching(deep.connection), 0) << "a window was shown";
}

// SIGINT and SIGTERM end the program as Escape would (signal_test.cpp signals
// it at random points, and in SDL's start).
struct QuitSignal {
    const char *name;
    int number;
};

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
    ASSERT_NO_FATAL_FAILURE(ExpectCleanExit());
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitSignalTest,
                         testing::Values(QuitSignal{"Interrupt", SIGINT},
                                         QuitSignal{"Terminate", SIGTERM}),
                         CaseName<QuitSignal>);
