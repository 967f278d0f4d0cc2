// What the program hands SDL and libcaca of the settings it may set itself:
// a value the user gave is left as it is (an empty class counts as none), and
// the program's own fills only what the user left unset, at every start of
// SDL; the drawing settings only where SDL may draw on X11, and SDL started
// once wherever the environment tells where it draws. A probe preloaded into
// the installed program (start_settings_probe.cpp) writes down each setting
// of the program's table (sdl_settings.h) at each SDL_Init.

#include "files.h"
#include "program_fixture.h"
#include "sdl_settings.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>

// The settings the program makes where the user made none.
const std::vector<std::string> ProgramsWindowSettings = {
    "SDL_VIDEO_X11_WMCLASS=gradient-window",   "SDL_APP_ID=gradient-window",
    "SDL_VIDEO_SYNC_WINDOW_OPERATIONS=0",      "XCOMPOSEFILE=/usr/share/X11/locale/ja/Compose",
    "DBUS_SESSION_BUS_ADDRESS=disabled:",      "SDL_VIDEO_X11_XINPUT2=0",
    "SDL_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR=0"};
const std::vector<std::string> ProgramsDrawingSettings = {
    "SDL_RENDER_DRIVER=software", "SDL_OPENGL_LIBRARY=/dev/null", "SDL_FRAMEBUFFER_ACCELERATION=0"};
// SDL's own way of drawing, as on a display of 10 bits a channel.
const std::vector<std::string> SdlsOwnDrawing = {"SDL_RENDER_DRIVER", "SDL_OPENGL_LIBRARY",
                                                 "SDL_FRAMEBUFFER_ACCELERATION"};
const std::string ProgramsTextDriver = "CACA_DRIVER=null";
// An X display named that does not answer, on a Unix socket alone (a display
// ":N" would be tried over TCP too): SDL may draw on X11, and finds nothing.
const std::string SilentXDisplay = "DISPLAY=unix:65535";

static std::vector<std::string> Joined(std::vector<std::string> first,
                                       const std::vector<std::string> &second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The probe's file, one list of lines for each SDL_Init.
static std::vector<std::vector<std::string>> StartsOfSdl(const std::string &written)
{
    std::vector<std::vector<std::string>> starts;
    std::istringstream lines(written);
    std::string line;
    while (std::getline(lines, line)) {
        if (line == "SDL_Init") {
            starts.emplace_back();
        } else if (!starts.empty()) {
            starts.back().push_back(line);
        }
    }
    return starts;
}

// Expects each of the expected lines (NAME=VALUE, or NAME for unset) among
// the settings of one start of SDL.
static void ExpectSettings(const std::vector<std::string> &start,
                           const std::vector<std::string> &expected, const std::string &written)
{
    for (const std::string &setting : expected) {
        const std::string name = setting.substr(0, setting.find('='));
        const auto found = std::find_if(start.begin(), start.end(), [&](const std::string &line) {
            return line.substr(0, line.find('=')) == name;
        });
        EXPECT_EQ(found != start.end() ? *found : name + " not written", setting)
            << "the probe wrote:\n"
            << written;
    }
}

// The environment that preloads the probe into the program, writing to file.
static std::vector<std::string> SettingsProbe(const std::string &file)
{
    return ProbeEnvironment(START_SETTINGS_PROBE, file);
}

enum class RuntimeBus { NoRuntimeDirectory, Socket, PlainFile };

struct StartSettings {
    const char *name{};
    std::vector<std::string> users;
    // Among the settings at the one start of SDL.
    std::vector<std::string> expected;
    // What the runtime directory (XDG_RUNTIME_DIR) holds as "bus", where
    // the start has one.
    RuntimeBus bus = RuntimeBus::NoRuntimeDirectory;
    // DISPLAY names an X display (SilentXDisplay), else no display at all.
    bool xDisplay = true;
};

class StartSettingsTest : public testing::TestWithParam<StartSettings>
{
};

// An X display that does not answer, or no display, and standard output a
// pipe, where no terminal can show the classic library's text: the program
// would otherwise choose libcaca's driver itself. SDL starts once and finds
// nothing to show on.
TEST_P(StartSettingsTest, ReachSdlAsTheUserGaveThem)
{
    const std::string directory = MakeTemporaryDirectory("start-settings");
    ASSERT_FALSE(directory.empty());
    const std::string probeFile = directory + "/settings";
    StartOptions options;
    options.environment = Joined(GetParam().users, SettingsProbe(probeFile));
    if (GetParam().xDisplay) {
        options.environment.push_back(SilentXDisplay);
    }
    int bus = -1;
    if (GetParam().bus == RuntimeBus::Socket) {
        bus = BindUnixSocket(directory + "/bus");
        ASSERT_GE(bus, 0) << "cannot make the bus's socket";
    } else if (GetParam().bus == RuntimeBus::PlainFile) {
        ASSERT_TRUE(WriteTextFile(directory + "/bus", "")) << "cannot make the file";
    }
    if (GetParam().bus != RuntimeBus::NoRuntimeDirectory) {
        options.environment.push_back("XDG_RUNTIME_DIR=" + directory);
    }
    ProgramRun run;
    ASSERT_TRUE(StartProgram(&run, ProgramCommand(), options));
    std::string output;
    const bool ended = CollectOutputUntilExit(&run, EndLimitSeconds, &output);
    const std::string written = ReadTextFile(probeFile);
    if (bus >= 0) {
        close(bus);
    }
    RemoveTree(directory);
    ASSERT_TRUE(ended) << "the program was still running without a display " << EndLimitSeconds
                       << " s after its start";
    EXPECT_EQ(output, "Failed to initialize SDL video\n");
    const std::vector<std::vector<std::string>> starts = StartsOfSdl(written);
    ASSERT_EQ(starts.size(), 1u) << "starts of SDL; the probe wrote:\n" << written;
    ExpectSettings(starts[0], GetParam().expected, written);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, StartSettingsTest,
    testing::Values(
        StartSettings{
            "NoneOfTheUsers",
            {},
            Joined(Joined({ProgramsTextDriver}, ProgramsWindowSettings), ProgramsDrawingSettings)},
        // SDL cannot draw on X11: it draws its own way from its one start.
        StartSettings{"NoDisplay",
                      {},
                      Joined(Joined({ProgramsTextDriver}, ProgramsWindowSettings), SdlsOwnDrawing),
                      RuntimeBus::NoRuntimeDirectory,
                      false},
        StartSettings{"UsersDriverIsNotX11s",
                      {"SDL_VIDEODRIVER=wayland"},
                      Joined(ProgramsWindowSettings, SdlsOwnDrawing)},
        StartSettings{"UsersDriversIncludeX11s",
                      {"SDL_VIDEODRIVER=wayland,X11"},
                      Joined(ProgramsWindowSettings, ProgramsDrawingSettings)},
        // No driver of libcaca's can show the text where standard output is
        // no terminal: the null one stands in for the user's there.
        StartSettings{
            "UsersCacaDriverWithoutATerminal", {"CACA_DRIVER=ncurses"}, {ProgramsTextDriver}},
        StartSettings{"UsersX11Class",
                      {"SDL_VIDEO_X11_WMCLASS=users-own-class"},
                      {"SDL_VIDEO_X11_WMCLASS=users-own-class", "SDL_APP_ID=users-own-class"}},
        StartSettings{"UsersApplicationId",
                      {"SDL_APP_ID=users-own-class"},
                      {"SDL_VIDEO_X11_WMCLASS=users-own-class", "SDL_APP_ID=users-own-class"}},
        StartSettings{"EmptyClassesCountAsUnset",
                      {"SDL_VIDEO_X11_WMCLASS=", "SDL_APP_ID="},
                      {"SDL_VIDEO_X11_WMCLASS=gradient-window", "SDL_APP_ID=gradient-window"}},
        StartSettings{"UsersX11ClassAndEmptyApplicationId",
                      {"SDL_VIDEO_X11_WMCLASS=users-own-class", "SDL_APP_ID="},
                      {"SDL_VIDEO_X11_WMCLASS=users-own-class", "SDL_APP_ID=users-own-class"}},
        StartSettings{"UsersWindowSync",
                      {"SDL_VIDEO_SYNC_WINDOW_OPERATIONS=1"},
                      {"SDL_VIDEO_SYNC_WINDOW_OPERATIONS=1"}},
        StartSettings{"UsersComposeFile",
                      {"XCOMPOSEFILE=/users/own/Compose"},
                      {"XCOMPOSEFILE=/users/own/Compose"}},
        StartSettings{"UsersXInput", {"SDL_VIDEO_X11_XINPUT2=1"}, {"SDL_VIDEO_X11_XINPUT2=1"}},
        StartSettings{
            "UsersOpenGlRenderer",
            {"SDL_RENDER_DRIVER=opengl"},
            {"SDL_RENDER_DRIVER=opengl", "SDL_OPENGL_LIBRARY", "SDL_FRAMEBUFFER_ACCELERATION"}},
        StartSettings{"UsersWindowSurface",
                      {"SDL_FRAMEBUFFER_ACCELERATION=opengl"},
                      {"SDL_RENDER_DRIVER=software", "SDL_OPENGL_LIBRARY",
                       "SDL_FRAMEBUFFER_ACCELERATION=opengl"}},
        StartSettings{"UsersBusAddress",
                      {"DBUS_SESSION_BUS_ADDRESS=unix:path=/users/own/bus"},
                      {"DBUS_SESSION_BUS_ADDRESS=unix:path=/users/own/bus"}},
        StartSettings{
            "BusInTheRuntimeDirectory", {}, {"DBUS_SESSION_BUS_ADDRESS"}, RuntimeBus::Socket},
        // libdbus takes none but a socket for the session's bus, and starts
        // a daemon of its own where it finds none.
        StartSettings{"FileNamedBusInTheRuntimeDirectory",
                      {},
                      {"DBUS_SESSION_BUS_ADDRESS=disabled:"},
                      RuntimeBus::PlainFile},
        StartSettings{"UsersOpenGlLibrary",
                      {"SDL_OPENGL_LIBRARY=libGL.so.1"},
                      {"SDL_RENDER_DRIVER=software", "SDL_OPENGL_LIBRARY=libGL.so.1",
                       "SDL_FRAMEBUFFER_ACCELERATION"}}),
    CaseName<StartSettings>);

// Every setting of the program's table is expected, by name, among the
// settings of a start where the user set none: a new setting comes with its
// expectation above.
TEST(SettingsTable, EverySettingIsExpectedWhereTheUserSetNone)
{
    const std::vector<std::string> expected =
        Joined(Joined({ProgramsTextDriver}, ProgramsWindowSettings), ProgramsDrawingSettings);
    for (const SdlSetting &setting : SdlSettings) {
        const std::string name = setting.name;
        EXPECT_TRUE(std::any_of(
            expected.begin(), expected.end(),
            [&](const std::string &line) { return line.substr(0, line.find('=')) == name; }))
            << name << " is in the program's table but in no expected start of SDL";
    }
}

// On an X screen of 10 bits a channel only SDL's own way of drawing shows
// the right colours: sdl12-compat's SDL is started a second time without the
// program's drawing settings, the user's own and the rest kept, and the
// picture is exact. The classic library cannot show that screen at all and
// starts once.
struct DeepScreenStart {
    const char *name{};
    std::vector<std::string> users;
    // Among the settings at each start of SDL on sdl12-compat; the classic
    // library's one start has the first.
    std::vector<std::vector<std::string>> expected;
};

class DeepScreenStartTest : public ProgramTest, public testing::WithParamInterface<DeepScreenStart>
{
};

TEST_P(DeepScreenStartTest, KeepsTheUsersSettingsAndShowsThePicture)
{
    XServer deep;
    ASSERT_TRUE(StartXServer(&deep, DeepDepth)) << "cannot start Xvfb at depth " << DeepDepth;
    const std::string directory = MakeTemporaryDirectory("start-settings");
    ASSERT_FALSE(directory.empty());
    const std::string probeFile = directory + "/settings";
    usersSettings = Joined(GetParam().users, SettingsProbe(probeFile));
    if (OnCompat()) {
        // A failure to show the picture is reported with what the probe saw.
        StartAndWaitForPicture(&deep);
    } else {
        ASSERT_TRUE(StartProgram(&run, ProgramCommand(),
                                 Joined(DisplayEnvironment(deep.display), usersSettings)));
        std::string output;
        EXPECT_TRUE(CollectOutputUntilExit(&run, EndLimitSeconds, &output))
            << "the program was still running " << EndLimitSeconds << " s after its start";
        EXPECT_EQ(output, "Failed to initialize SDL video\n");
    }
    const std::string written = ReadTextFile(probeFile);
    RemoveTree(directory);
    const std::vector<std::vector<std::string>> starts = StartsOfSdl(written);
    const size_t expectedStarts = OnCompat() ? GetParam().expected.size() : 1;
    ASSERT_EQ(starts.size(), expectedStarts) << "starts of SDL; the probe wrote:\n" << written;
    for (size_t start = 0; start < starts.size(); ++start) {
        SCOPED_TRACE(testing::Message() << "SDL_Init " << start + 1);
        ExpectSettings(starts[start], GetParam().expected[start], written);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Settings, DeepScreenStartTest,
    testing::Values(DeepScreenStart{"NoneOfTheUsers",
                                    {},
                                    {Joined(ProgramsWindowSettings, ProgramsDrawingSettings),
                                     Joined(ProgramsWindowSettings, SdlsOwnDrawing)}},
                    DeepScreenStart{"UsersSoftwareRenderer",
                                    {"SDL_RENDER_DRIVER=software"},
                                    {{"SDL_RENDER_DRIVER=software", "SDL_OPENGL_LIBRARY=/dev/null",
                                      "SDL_FRAMEBUFFER_ACCELERATION=0"},
                                     {"SDL_RENDER_DRIVER=software", "SDL_OPENGL_LIBRARY",
                                      "SDL_FRAMEBUFFER_ACCELERATION"}}},
                    DeepScreenStart{"UsersWindowSync",
                                    {"SDL_VIDEO_SYNC_WINDOW_OPERATIONS=1"},
                                    {{"SDL_VIDEO_SYNC_WINDOW_OPERATIONS=1"},
                                     {"SDL_VIDEO_SYNC_WINDOW_OPERATIONS=1"}}}),
    CaseName<DeepScreenStart>);
