// What the program hands SDL and libcaca of the settings it may set itself:
// a value the user gave is left as it is, and the program's own fills only
// what the user left unset. A probe preloaded into the installed program
// (start_settings_probe.cpp) writes down the settings as SDL starts.

#include "files.h"
#include "program_fixture.h"

struct StartSettings {
    const char *name;
    std::vector<std::string> users;
    // The probe's lines for the first SDL_Init.
    const char *expected;
};

class StartSettingsTest : public testing::TestWithParam<StartSettings>
{
};

// No display of any kind, and standard output a pipe, where no terminal can
// show the classic library's text: the program would otherwise choose
// libcaca's driver itself.
TEST_P(StartSettingsTest, ReachSdlAsTheUserGaveThem)
{
    const std::string directory = MakeTemporaryDirectory("start-settings");
    ASSERT_FALSE(directory.empty());
    const std::string probeFile = directory + "/settings";
    StartOptions options;
    options.environment = GetParam().users;
    options.environment.push_back("LD_PRELOAD=" START_SETTINGS_PROBE);
    options.environment.push_back("GRADIENT_WINDOW_PROBE_FILE=" + probeFile);
    ProgramRun run;
    ASSERT_TRUE(StartProgram(&run, ProgramCommand(), options));
    std::string output;
    const bool ended = CollectOutputUntilExit(&run, 10.0, &output);
    const std::string written = ReadTextFile(probeFile);
    RemoveTree(directory);
    ASSERT_TRUE(ended) << "the program kept running without a display";
    EXPECT_EQ(output, "Failed to initialize SDL video\n");
    ASSERT_FALSE(written.empty()) << "the program never started SDL through the probe";
    const std::string expected = GetParam().expected;
    EXPECT_EQ(written.substr(0, expected.size()), expected) << "the probe wrote:\n" << written;
}

INSTANTIATE_TEST_SUITE_P(
    Settings, StartSettingsTest,
    testing::Values(StartSettings{"NoneOfTheUsers",
                                  {},
                                  "CACA_DRIVER=null\nSDL_VIDEO_X11_WMCLASS=gradient-window\n"
                                  "SDL_APP_ID=gradient-window\n"},
                    StartSettings{"UsersCacaDriver",
                                  {"CACA_DRIVER=raw"},
                                  "CACA_DRIVER=raw\nSDL_VIDEO_X11_WMCLASS=gradient-window\n"
                                  "SDL_APP_ID=gradient-window\n"},
                    StartSettings{"UsersX11Class",
                                  {"SDL_VIDEO_X11_WMCLASS=users-own-class"},
                                  "CACA_DRIVER=null\nSDL_VIDEO_X11_WMCLASS=users-own-class\n"
                                  "SDL_APP_ID=users-own-class\n"},
                    StartSettings{"UsersApplicationId",
                                  {"SDL_APP_ID=users-own-class"},
                                  "CACA_DRIVER=null\nSDL_VIDEO_X11_WMCLASS=users-own-class\n"
                                  "SDL_APP_ID=users-own-class\n"}),
    CaseName<StartSettings>);
