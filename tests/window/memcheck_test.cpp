// The whole program under valgrind's memcheck: start, draw, input and
// Escape must raise no error and leak nothing.

#include "files.h"
#include "program_fixture.h"

#include <X11/keysym.h>
#include <sys/wait.h>

#include <fstream>
#include <iostream>

using MemcheckSession = ProgramTest;

TEST_F(MemcheckSession, StartDrawInputAndEscapeRaiseNoError)
{
    const std::string directory = MakeTemporaryDirectory("memcheck");
    ASSERT_FALSE(directory.empty());
    const std::string log = directory + "/memcheck.log";
    // Exit status 99 means memcheck found an error or a leak.
    const std::vector<std::string> memcheck = {
        "valgrind",
        "--error-exitcode=99",
        "--leak-check=full",
        "--show-leak-kinds=definite,indirect,possible",
        "--errors-for-leak-kinds=definite,indirect,possible",
        "--track-origins=yes",
        // Deep enough to reach SDL's start from inside what it loads, which a
        // suppression goes by.
        "--num-callers=64",
        "--suppressions=" VALGRIND_SUPPRESSIONS,
        "--log-file=" + log,
    };
    ASSERT_NO_FATAL_FAILURE(StartAndWaitForPicture(memcheck, 120.0));
    // Under memcheck the program runs many times slower: rounds small enough
    // for SDL's event queue, each taken in before the next.
    for (int round = 0; round < 10; ++round) {
        SendOrdinaryInput(server->connection, window, round);
        ASSERT_TRUE(InputIsTakenIn(60.0));
    }
    Key(server->connection, XK_Escape, true);
    Key(server->connection, XK_Escape, false);
    // Memcheck's leak search takes a while once the program has ended.
    ASSERT_TRUE(WaitForExit(&run, 120.0)) << "the program did not end";

    std::ifstream report(log);
    std::string line;
    std::cout << "memcheck on " << TestSetting("GRADIENT_WINDOW_SDL") << " SDL 1.2:\n";
    while (std::getline(report, line)) {
        if (line.find("lost:") != std::string::npos ||
            line.find("still reachable:") != std::string::npos ||
            line.find("ERROR SUMMARY") != std::string::npos) {
            std::cout << line << "\n";
        }
    }
    std::cout << std::flush;
    ASSERT_TRUE(WIFEXITED(run.status)) << "wait status " << run.status;
    EXPECT_EQ(WEXITSTATUS(run.status), 0) << "see " << log;
    if (!HasFailure()) {
        RemoveTree(directory);
    }
}
