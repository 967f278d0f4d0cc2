// The installed program makes one window and maps it once per start, as a
// user sees it: no window that flickers up and goes again before the one
// that stays, with or without a window manager (each window would get a
// frame). Counted from the root window's events, from before the start until
// the picture is up.

#include "files.h"
#include "program_fixture.h"
#include "window_manager.h"

// How long a manager may take to start.
constexpr double ManagerSeconds = 10.0;

struct Manager {
    const char *name{};
    // Empty: no window manager.
    std::vector<std::string> command;
};

class OneWindowTest : public ProgramTest, public testing::WithParamInterface<Manager>
{
  protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ProgramTest::SetUp());
        if (GetParam().command.empty()) {
            return;
        }
        home = MakeTemporaryDirectory("window-manager");
        ASSERT_FALSE(home.empty());
        const std::string failed =
            StartWindowManager(&manager, server, GetParam().command, home, {}, ManagerSeconds);
        ASSERT_TRUE(failed.empty()) << GetParam().name << ": " << failed;
    }

    void TearDown() override
    {
        ProgramTest::TearDown();
        StopProgram(&manager);
        RemoveTree(home);
    }

    ProgramRun manager;
    std::string home;
};

TEST_P(OneWindowTest, MakesAndMapsOneWindowOnce)
{
    WatchForWindows(server->connection);
    ASSERT_NO_FATAL_FAILURE(StartAndWaitForPicture());
    const MappedWindows mapped = WindowsMappedByProcess(server->connection, run.pid);
    EXPECT_EQ(mapped.windows, 1) << "windows mapped before the picture showed";
    EXPECT_EQ(mapped.maps, 1) << "times a window was mapped before the picture showed";
}

INSTANTIATE_TEST_SUITE_P(Managers, OneWindowTest,
                         testing::Values(Manager{"NoWindowManager", {}},
                                         Manager{"Openbox", {"openbox", "--sm-disable"}}),
                         CaseName<Manager>);
