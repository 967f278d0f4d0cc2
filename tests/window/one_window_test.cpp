// The installed program makes one window and maps it once per start, as a
// user sees it: no window that flickers up and goes again before the one
// that stays, with or without a window manager (each window would get a
// frame). Counted from the root window's events, from before the start until
// the picture is up.

#include "window_manager_fixture.h"

using OneWindowTest = WindowManagerFixture;

TEST_P(OneWindowTest, MakesAndMapsOneWindowOnce)
{
    WatchForWindows(server->connection);
    ASSERT_NO_FATAL_FAILURE(StartAndWaitForPicture());
    const MappedWindows mapped = WindowsMappedByProcess(server->connection, run.pid);
    EXPECT_EQ(mapped.windows, 1) << "windows mapped before the picture showed";
    EXPECT_EQ(mapped.maps, 1) << "times a window was mapped before the picture showed";
}

INSTANTIATE_TEST_SUITE_P(Managers, OneWindowTest,
                         testing::Values(WindowManagerKind{"NoWindowManager", {}, {}, {}},
                                         WindowManagerKind{
                                             "Openbox", {"openbox", "--sm-disable"}, {}, {}}),
                         CaseName<WindowManagerKind>);
