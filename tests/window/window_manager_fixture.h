// window_manager_fixture.h: the installed program's tests under a window
// manager in the suite's Xvfb, for tables of managers: before each test the
// manager of the test's case starts, with settings and caches in a home of
// its own, and the test waits until it manages windows; after the test it is
// stopped and its home removed, whatever the test's outcome.

#ifndef WINDOW_MANAGER_FIXTURE_H
#define WINDOW_MANAGER_FIXTURE_H

#include "files.h"
#include "program_fixture.h"
#include "window_manager.h"

#include <string>
#include <vector>

// A settings file of a manager's: its path under the manager's home, and
// what it says.
struct SettingsFile {
    std::string path;
    std::string text;
};

struct WindowManagerKind {
    const char *name{};
    // Empty: no window manager.
    std::vector<std::string> command;
    // Written into the manager's home before it starts; the rest of its
    // settings are its own defaults.
    std::vector<SettingsFile> settings;
    // Added to the manager's environment.
    std::vector<std::string> environment;
};

class WindowManagerFixture : public ProgramTest,
                             public testing::WithParamInterface<WindowManagerKind>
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
        for (const SettingsFile &file : GetParam().settings) {
            ASSERT_TRUE(WriteTextFile(home + "/" + file.path, file.text))
                << "cannot write " << file.path;
        }
        const std::string failed = StartWindowManager(&manager, server, GetParam().command, home,
                                                      GetParam().environment, StartLimitSeconds);
        ASSERT_TRUE(failed.empty()) << GetParam().name << ": " << failed;
    }

    void TearDown() override
    {
        ProgramTest::TearDown();
        StopProgram(&manager);
        if (!home.empty()) {
            RemoveTree(home);
        }
    }

    ProgramRun manager;
    std::string home;
};

#endif
