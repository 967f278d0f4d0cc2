// Whole program sessions that prove the program under stress: a flood of
// input, and the display going away.

#include "files.h"
#include "program_fixture.h"

#include <X11/keysym.h>

#include <iostream>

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

    // Paced by the program itself: after every few rounds, wait until it has
    // repainted when asked, and so taken in what was sent, so that what piles
    // up in its queues stays small however busy the machine (sdl12-compat
    // takes clicks and focus changes in far more slowly than the classic
    // library). A first burst, before the measurement, lets the queues grow
    // to what a burst needs.
    constexpr int RoundsAhead = 2;
    int round = 0;
    const auto sendRounds = [&] {
        long events = 0;
        for (int ahead = 0; ahead < RoundsAhead; ++ahead, ++round) {
            events += SendOrdinaryInput(x, window, round);
        }
        return events;
    };
    sendRounds();
    ASSERT_TRUE(ProgramRepaints(10.0));
    const long before = StatusKibibytes(run.pid, "VmRSS");
    ASSERT_GT(before, 0);

    Clock::time_point start = Clock::now();
    long sent = 0;
    while (sent < Events) {
        sent += sendRounds();
        ASSERT_TRUE(ProgramRepaints(10.0)) << "after " << sent << " events";
    }
    ASSERT_TRUE(InputIsTakenIn());
    const double floodSeconds = SecondsSince(start);
    const long after = StatusKibibytes(run.pid, "VmRSS");
    std::cout << sent << " events in " << floodSeconds << " s; resident memory " << before
              << " KiB before, " << after << " KiB after" << std::endl;
    RecordProperty("events", std::to_string(sent));
    RecordProperty("resident_before_kib", std::to_string(before));
    RecordProperty("resident_after_kib", std::to_string(after));
    if (ResidentSizeShowsUse) {
        EXPECT_LE(after - before, AllowedGrowthKibibytes);
    }

    // SDL drops what comes to its full queue, and a loaded machine may hold
    // the program back while the last of the flood still comes in: Escape is
    // pressed again (released in between) each second until the program
    // ends. A program that loses an Escape SDL delivered loses every one.
    const Clock::time_point asked = Clock::now();
    int presses = 0;
    bool ended = false;
    while (!ended && SecondsSince(asked) < EndLimitSeconds) {
        if (presses > 0) {
            ReleaseKey(XK_Escape);
        }
        PressKey(XK_Escape);
        ++presses;
        ended = WaitForExit(&run, 1.0);
    }
    ASSERT_TRUE(ended) << "expected the program to end, and it was still running "
                       << EndLimitSeconds << " s after the first of " << presses
                       << " Escape presses, one a second";
    ASSERT_NO_FATAL_FAILURE(ExpectCleanExit());
}

using DisplayLoss = ProgramTest;

TEST_F(DisplayLoss, ProgramEndsWhenTheXServerDies)
{
    XServer doomed;
    ASSERT_TRUE(StartXServer(&doomed));
    ASSERT_NO_FATAL_FAILURE(StartAndWaitForPicture(&doomed));
    Clock::time_point killed = Clock::now();
    AbandonXServer(&doomed);
    const bool ended = WaitForExit(&run, EndLimitSeconds);
    std::cout << "after the X server died the program "
              << (ended ? "ended in " + std::to_string(SecondsSince(killed)) + " s"
                        : std::string("was still running"))
              << std::endl;
    EXPECT_TRUE(ended) << "expected the program to end, and it was still running "
                       << EndLimitSeconds << " s after its X server died";
}
