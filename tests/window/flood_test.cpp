// Floods of input, each sent as fast as the test can, and the quit requests
// that come through them: close requests from the middle on, SIGTERM after.

#include "program_fixture.h"
#include "promised_grace.h"

#include <X11/keysym.h>
#include <signal.h>
#include <sys/wait.h>

#include <iostream>

// A flood of one kind of input, sent as fast as the test can, with close
// requests from the middle on: the program ends, with status 0. The program
// takes all that SDL queued at each poll, so that SDL's queue (128 events in
// SDL 1.2 and sdl12-compat), which drops what comes to it full, does not
// fill while events come faster than one a poll.
struct Flood {
    const char *name;
    // Sends the index-th event of the flood, unflushed.
    void (*send)(Display *x, Window window, long index);
    // How many before the first close request, and after it: enough to keep SDL's
    // queue full for a loop that takes one event a poll. Keys cost SDL 2 and
    // 3 most (their X11 key-repeat check is quadratic in the keys queued).
    long eventsAround;
};

static void SendKey(Display *x, Window, long index)
{
    Key(x, XK_a, index % 2 == 0);
}

static void SendMotion(Display *x, Window window, long index)
{
    const Picture &scene = ReferenceScene();
    MovePointer(x, window, static_cast<int>(index * 7 % scene.width),
                static_cast<int>(index * 13 % scene.height));
}

static void SendExpose(Display *x, Window window, long)
{
    SendExposes(x, window, 1);
}

using KeyFlood = ProgramTest;

class CloseRequestInAFlood : public ProgramTest, public testing::WithParamInterface<Flood>
{
};

// SDL itself drops what comes beyond its 128 events between two polls, as
// where the machine is so busy that the program is held back while the flood
// comes in (docs/where-it-runs.md): the close request is sent again through
// the rest of the flood, each time into a queue that a loop taking one event
// a poll would still hold full. Where a loaded machine holds the program back
// through the whole flood, SDL may drop every one of them; requests sent
// after the flood, once its events are taken, SDL delivers, and a program
// that lost a request SDL delivered loses those too.
TEST_P(CloseRequestInAFlood, EndsTheProgram)
{
    constexpr int CloseRequests = 8;
    // Far longer than a working program takes, also on a loaded machine.
    constexpr double EndSeconds = 30.0;
    // Between the requests after the flood: far longer than a working
    // program takes to answer one that SDL delivered.
    constexpr double ResendSeconds = 1.0;
    ASSERT_NO_FATAL_FAILURE(StartAndWaitForPicture());
    Display *x = server->connection;
    const Flood &flood = GetParam();
    const Clock::time_point start = Clock::now();
    for (long index = 0; index < flood.eventsAround; ++index) {
        flood.send(x, window, index);
    }
    const double closeSent = SecondsSince(start);
    const long closeEvery = flood.eventsAround / CloseRequests;
    for (long index = 0; index < flood.eventsAround && !HasEnded(&run); ++index) {
        if (index % closeEvery == 0) {
            SendCloseRequest(x, window);
        }
        flood.send(x, window, index);
    }
    Sync(x);
    const Clock::time_point floodSent = Clock::now();
    int requestsAfter = 0;
    bool ended = WaitForExit(&run, ResendSeconds);
    while (!ended && SecondsSince(floodSent) < EndSeconds) {
        SendCloseRequest(x, window);
        ++requestsAfter;
        ended = WaitForExit(&run, ResendSeconds);
    }
    std::cout << "the first close request went " << closeSent << " s into the flood; the program "
              << (ended ? "ended " + std::to_string(SecondsSince(start) - closeSent) + " s later"
                        : std::string("was still running"))
              << ", after " << requestsAfter << " close requests sent after the flood" << std::endl;
    ASSERT_TRUE(ended) << "the program did not end within " << EndSeconds
                       << " s of the flood's end, close requests sent throughout";
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0)
        << "expected exit status 0, got " << DescribeStatus(&run);
}

INSTANTIATE_TEST_SUITE_P(Floods, CloseRequestInAFlood,
                         testing::Values(Flood{"Keys", SendKey, 5000},
                                         Flood{"Motions", SendMotion, 10000},
                                         Flood{"Exposes", SendExpose, 10000}),
                         CaseName<Flood>);

// SIGTERM after a flood of keys ends the program within a few seconds: with
// status 0 where its loop gets there, as the signal does by default where
// SDL holds the loop inside a poll (SDL 2's and 3's X11 key-repeat check is
// quadratic in the keys queued).
TEST_F(KeyFlood, TerminateAfterItEndsTheProgram)
{
    constexpr long Keys = 50000;
    // The grace the program promises its loop, then the end of any program
    // asked to end.
    constexpr double EndSeconds = PromisedQuitGraceSeconds + EndLimitSeconds;
    ASSERT_NO_FATAL_FAILURE(StartAndWaitForPicture());
    Display *x = server->connection;
    for (long index = 0; index < Keys; ++index) {
        SendKey(x, window, index);
    }
    Sync(x);
    const Clock::time_point sent = Clock::now();
    ASSERT_EQ(kill(run.pid, SIGTERM), 0);
    const bool ended = WaitForExit(&run, EndSeconds);
    std::cout << "after SIGTERM the program "
              << (ended ? "ended in " + std::to_string(SecondsSince(sent)) + " s, " +
                              DescribeStatus(&run)
                        : std::string("was still running"))
              << std::endl;
    ASSERT_TRUE(ended) << "the program did not end within " << EndSeconds << " s of SIGTERM";
    ASSERT_TRUE((WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) ||
                (WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGTERM))
        << "expected exit status 0 or the end by SIGTERM, got " << DescribeStatus(&run);
}
