// Whole program sessions that prove the program under stress: a run under
// valgrind's memcheck, a flood of input, and the display going away.

#include "program_fixture.h"

#include <X11/keysym.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <unistd.h>

// Input that is no quit request: pointer motion, key taps, clicks, and an
// Escape key-up on its own (pressed while no window has the keyboard,
// released once the program's window has it again). Returns the number of
// input events sent.
static long SendOrdinaryInput(Display *x, Window window, int round)
{
    constexpr int Motions = 80;
    constexpr unsigned long TappedKeys[] = {XK_a, XK_q, XK_space, XK_Return, XK_F1, XK_Left, XK_1};
    constexpr int Clicks = 2;
    long sent = 0;
    for (int motion = 0; motion < Motions; ++motion, ++sent) {
        int step = round * Motions + motion;
        MovePointer(x, window, (step * 7) % WindowWidth, (step * 13) % WindowHeight);
    }
    for (unsigned long key : TappedKeys) {
        Key(x, key, true);
        Key(x, key, false);
        sent += 2;
    }
    for (int click = 0; click < Clicks; ++click) {
        Click(x, 1 + (round + click) % 3);
        sent += 2;
    }
    FocusWindow(x, NoWindow);
    Key(x, XK_Escape, true);
    FocusWindow(x, window);
    Key(x, XK_Escape, false);
    sent += 2;
    Sync(x);
    return sent;
}

using MemcheckSession = ProgramTest;

TEST_F(MemcheckSession, StartDrawInputAndEscapeRaiseNoError)
{
    char directory[] = "/tmp/gradient-window-memcheck-XXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    const std::string log = std::string(directory) + "/memcheck.log";
    // Exit status 99 means memcheck found an error or a leak.
    const std::vector<std::string> memcheck = {
        "valgrind",
        "--error-exitcode=99",
        "--leak-check=full",
        "--show-leak-kinds=definite,indirect,possible",
        "--errors-for-leak-kinds=definite,indirect,possible",
        "--track-origins=yes",
        "--suppressions=" VALGRIND_SUPPRESSIONS,
        "--log-file=" + log,
    };
    ASSERT_NO_FATAL_FAILURE(StartAndWaitForPicture(memcheck, 120.0));
    // Under memcheck the program runs many times slower: rounds small enough
    // for SDL's event queue, with time to take each in.
    for (int round = 0; round < 10; ++round) {
        SendOrdinaryInput(server->connection, window, round);
        Pause(300);
    }
    Pause(1000);
    Key(server->connection, XK_Escape, true);
    Key(server->connection, XK_Escape, false);
    // Memcheck's leak search takes a while once the program has ended.
    ASSERT_TRUE(WaitForExit(&run, 120.0)) << "the program did not end";

    std::ifstream report(log);
    std::string line;
    std::cout << "memcheck on " << Setting("GRADIENT_WINDOW_SDL") << " SDL 1.2:\n";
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
        unlink(log.c_str());
        rmdir(directory);
    }
}

#ifdef PROGRAM_HOLDS_FREED_MEMORY
constexpr bool ResidentSizeShowsUse = false;
#else
constexpr bool ResidentSizeShowsUse = true;
#endif

using InputFlood = ProgramTest;

TEST_F(InputFlood, HundredThousandEventsLeaveItUpAndItsMemoryFlat)
{
    constexpr long Events = 100000;
    constexpr long AllowedGrowthKibibytes = 1024;
    ASSERT_NO_FATAL_FAILURE(StartAndWaitForPicture());
    Display *x = server->connection;
    Pause(200);
    const long before = StatusKibibytes(run.pid, "VmRSS");
    ASSERT_GT(before, 0);

    // Paced at no more than about 50,000 events a second: sdl12-compat takes
    // clicks and focus changes in far more slowly than the classic library,
    // and input that outruns a program piles up in its buffers.
    Clock::time_point start = Clock::now();
    long sent = 0;
    for (int round = 0; sent < Events; ++round) {
        sent += SendOrdinaryInput(x, window, round);
        ASSERT_TRUE(IsRunning(&run)) << "the program ended after " << sent << " events";
        Pause(2);
    }
    Sync(x);
    const double floodSeconds = SecondsSince(start);
    Pause(500); // let it drain what is still queued
    ASSERT_TRUE(IsRunning(&run));
    const long after = StatusKibibytes(run.pid, "VmRSS");
    std::cout << sent << " events in " << floodSeconds << " s; resident memory " << before
              << " KiB before, " << after << " KiB after" << std::endl;
    RecordProperty("events", std::to_string(sent));
    RecordProperty("resident_before_kib", std::to_string(before));
    RecordProperty("resident_after_kib", std::to_string(after));
    if (ResidentSizeShowsUse) {
        EXPECT_LE(after - before, AllowedGrowthKibibytes);
    }

    PressKey(XK_Escape);
    ASSERT_NO_FATAL_FAILURE(ExpectCleanExitWithin(1.0));
}

using DisplayLoss = ProgramTest;

TEST_F(DisplayLoss, ProgramEndsWhenTheXServerDies)
{
    XServer doomed;
    ASSERT_TRUE(StartXServer(&doomed));
    ASSERT_NO_FATAL_FAILURE(StartAndWaitForPicture(&doomed, {}, 10.0));
    Clock::time_point killed = Clock::now();
    AbandonXServer(&doomed);
    const bool ended = WaitForExit(&run, 5.0);
    std::cout << "after the X server died the program "
              << (ended ? "ended in " + std::to_string(SecondsSince(killed)) + " s"
                        : std::string("was still running"))
              << std::endl;
    EXPECT_TRUE(ended);
}
