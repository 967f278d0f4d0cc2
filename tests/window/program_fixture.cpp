// program_fixture.cpp: starting the program and waiting for its picture.

#include "program_fixture.h"

#include "files.h"
#include "ordinary_keys.h"

#include <X11/keysym.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <sstream>

// Starts the program under test on a private X server, waits until its window shows the reference
// scene, and gives tests the steps to send input, force repaints and check how the program ends.
// The server behind this pointer is shared by a whole suite, while the run, window, mark and held
// keys belong to one test. StartAndWaitForPicture fills in the window, so helpers that use the
// window come after it. TearDown relies on the process number and mark it leaves behind to check
// that nothing outlived the run.
XServer *ProgramTest::server = nullptr;

// getenv gives null for an unset name, which a std::string must not be built from, so unset and
// empty settings read alike.
std::string TestSetting(const char *name)
{
    const char *value = std::getenv(name);
    return value != nullptr ? value : "";
}

bool OnCompat()
{
    return TestSetting("GRADIENT_WINDOW_SDL") == "compat";
}

std::string MenuEntryValue(const std::string &key)
{
    // The added line break lets a key on the first line match like any other, and keeps Name from
    // matching inside GenericName.
    const std::string entry = "\n" + ReadTextFile(TestSetting("GRADIENT_WINDOW_MENU_ENTRY"));
    const size_t at = entry.find("\n" + key + "=");
    if (at == std::string::npos) {
        return "";
    }
    // Skips the line break, the key and the equals sign: for "\nExec=foo\n" the match is at 0, the
    // value starts at 6 and ends before 9. Without a closing line break substr stops at the end of
    // the text.
    const size_t start = at + key.size() + 2;
    return entry.substr(start, entry.find('\n', start) - start);
}

std::vector<std::string> DisplayEnvironment(const std::string &display)
{
    return {"DISPLAY=" + display};
}

std::vector<std::string> ProgramCommand()
{
    std::vector<std::string> command = LinesOf(TestSetting("GRADIENT_WINDOW_RUNNER"));
    command.push_back(TestSetting("GRADIENT_WINDOW_PROGRAM"));
    return command;
}

std::vector<std::string> ProbeEnvironment(const char *probe, const std::string &file)
{
    const std::string link = file + ".probe.so";
    // symlink fails if the name is already taken, so each call needs a file name of its own. The
    // failure is recorded without ending the test, as this function returns a value.
    if (symlink(probe, link.c_str()) != 0) {
        ADD_FAILURE() << "cannot link the probe as " << link;
    }
    return {"LD_PRELOAD=" + link, "GRADIENT_WINDOW_PROBE_FILE=" + file};
}

std::string WithoutTheLibrariesWords(const std::string &errors)
{
    std::istringstream lines(errors);
    std::string kept, line;
    bool inTheWarning = false;
    bool afterEgls = false;
    while (std::getline(lines, line)) {
        const bool warning =
            line.rfind("warning: queue ", 0) == 0 &&
            line.find(" destroyed while proxies still attached:") != std::string::npos;
        // The warning lasts over the lines indented by two spaces after it; the first line without
        // that indent ends it and is judged on its own.
        inTheWarning = warning || (inTheWarning && line.rfind("  ", 0) == 0);
        const bool mesas = line.rfind("MESA", 0) == 0 && line.find(": ") != std::string::npos;
        // libEGL's own messages end in a line break of their own: an empty
        // line follows each.
        const bool egls = line.rfind("libEGL warning: ", 0) == 0;
        // Read before afterEgls is overwritten below, as it concerns the previous line. Just one
        // empty line goes with each message: of two in a row, the second is kept.
        const bool eglsEnd = afterEgls && line.empty();
        afterEgls = egls;
        if (!inTheWarning && !mesas && !egls && !eglsEnd) {
            kept += line + "\n";
        }
    }
    return kept;
}

const std::vector<std::string> &WithoutCoreDumps()
{
    // The last word becomes the shell's $0, so the command appended after it starts at $1 and "$@"
    // passes its words on unsplit. exec puts the command in the shell's own process, so the
    // process number, signals and exit status are the command's.
    static const std::vector<std::string> command = {"sh", "-c", "ulimit -c 0; exec \"$@\"", "sh"};
    return command;
}

long SendOrdinaryInput(Display *x, Window window, int round)
{
    constexpr int Motions = 80;
    constexpr int Clicks = 2;
    const Picture &scene = ReferenceScene();
    long sent = 0;
    for (int motion = 0; motion < Motions; ++motion, ++sent) {
        // The step runs on across rounds, so round 1 starts at step 80, at 560 and 1040 before the
        // remainders, which keep the pointer within the scene.
        int step = round * Motions + motion;
        MovePointer(x, window, (step * 7) % scene.width, (step * 13) % scene.height);
    }
    for (const OrdinaryKey &key : OrdinaryKeys) {
        Key(x, key.x, true);
        Key(x, key.x, false);
        sent += 2;
    }
    for (int click = 0; click < Clicks; ++click) {
        // The button stays within 1 to 3: round 0 clicks 1 and 2, round 1 clicks 2 and 3, round 2
        // clicks 3 and 1.
        Click(x, 1 + (round + click) % 3);
        sent += 2;
    }
    // The order matters: with the focus on the window before the press, the program would receive
    // a whole Escape, which is a quit request. The focus changes are not counted as input.
    FocusWindow(x, NoWindow);
    Key(x, XK_Escape, true);
    FocusWindow(x, window);
    Key(x, XK_Escape, false);
    sent += 2;
    Sync(x);
    return sent;
}

// A failure here would mark the suite's tests skipped: SetUp fails each
// test instead when the server is not there.
void ProgramTest::SetUpTestSuite()
{
    server = new XServer;
    const bool unshared = TestSetting("GRADIENT_WINDOW_X_NO_SHARED_MEMORY") == "1";
    // The outcome is not checked here; SetUp sees it as a null connection.
    StartXServer(server, StandardDepth, unshared ? SharedMemory::Withheld : SharedMemory::Offered);
}

void ProgramTest::TearDownTestSuite()
{
    delete server;
    server = nullptr;
}

void ProgramTest::SetUp()
{
    // A failed assertion here skips the test's body, but GoogleTest still calls TearDown, which
    // therefore has to cope with a null connection and no run.
    ASSERT_FALSE(TestSetting("GRADIENT_WINDOW_PROGRAM").empty())
        << "GRADIENT_WINDOW_PROGRAM is not set";
    ASSERT_FALSE(ReferenceScene().pixels.empty()) << "cannot read the reference scene";
    ASSERT_NE(server->connection, nullptr) << "cannot start Xvfb";
}

void ProgramTest::TearDown()
{
    // Calls Key directly, since ReleaseKey would erase from the list this loop walks.
    for (unsigned long key : heldKeys) {
        Key(server->connection, key, false);
    }
    heldKeys.clear();
    // The program has to be stopped first: both checks below wait for what should vanish after its
    // end. programPid stays -1 until a start succeeds, whereas the mark is set just before the
    // attempt.
    StopProgram(&run);
    if (server->connection != nullptr && programPid > 0) {
        EXPECT_TRUE(ConnectionEndedWithTheProgram());
    }
    if (!programMark.empty()) {
        EXPECT_TRUE(NothingItStartedStillRuns(programMark));
    }
}

testing::AssertionResult ProgramTest::ConnectionEndedWithTheProgram()
{
    if (WaitUntil(EndLimitSeconds,
                  [this] { return !ProcessIsConnected(server->connection, programPid); })) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << "the program's connection to the X server outlived it by " << EndLimitSeconds << " s";
}

std::string NewProgramMark()
{
    static unsigned starts = 0;
    // The process number tells test processes running side by side apart, the counter the starts
    // within one: 4242.1, then 4242.2.
    return "GRADIENT_WINDOW_TEST_RUN=" + std::to_string(getpid()) + "." + std::to_string(++starts);
}

testing::AssertionResult NothingItStartedStillRuns(const std::string &mark)
{
    std::vector<pid_t> left;
    if (WaitUntil(EndLimitSeconds, [&] {
            // Refilled at each poll, so after a time-out it holds the processes last seen, which
            // the message names.
            left = ProcessesCarrying(mark);
            return left.empty();
        })) {
        return testing::AssertionSuccess();
    }
    testing::AssertionResult failure = testing::AssertionFailure();
    failure << "processes the program started still run " << EndLimitSeconds
            << " s after it ended:";
    for (const pid_t process : left) {
        failure << " " << process << " (" << CommandLineOf(process) << ")";
    }
    return failure;
}

void ProgramTest::StartAndWaitForPicture(const std::vector<std::string> &prefix, double seconds)
{
    StartAndWaitForPicture(server, prefix, seconds);
}

void ProgramTest::StartAndWaitForPicture(XServer *on, const std::vector<std::string> &prefix,
                                         double seconds)
{
    std::vector<std::string> command = prefix;
    const std::vector<std::string> program = ProgramCommand();
    // The prefix comes first, then the runner's words, then the program, so that valgrind, say,
    // wraps all the rest.
    command.insert(command.end(), program.begin(), program.end());
    StartOptions options;
    options.environment = DisplayEnvironment(on->display);
    options.environment.insert(options.environment.end(), usersSettings.begin(),
                               usersSettings.end());
    programMark = NewProgramMark();
    options.environment.push_back(programMark);
    options.errorToFile = keepStandardError;
    ASSERT_TRUE(StartProgram(&run, command, options));
    programPid = run.pid;
    // FAIL returns from this function alone, so no case falls into the next, and callers need
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    switch (WaitForFirstFrame(on->connection, &run, seconds, &window)) {
    case FirstFrame::Shown:
        break;
    case FirstFrame::ProgramEnded:
        FAIL() << "the program ended (" << DescribeStatus(&run) << ") before showing its picture";
    case FirstFrame::NoWindow:
        FAIL() << "no window of the program's process was shown within " << seconds << " s";
    case FirstFrame::NoRepaint: {
        // The grab is saved beside the reference scene where they differ.
        Picture grab;
        GrabWindow(on->connection, window, &grab);
        const testing::AssertionResult shows = ShowsTheReferenceScene(grab);
        FAIL() << "the program's window was shown but not repainted when asked within " << seconds
               << " s: " << DescribeMissedRepaint(on->connection, window, 1.0)
               << "; what it shows: " << (shows ? "the reference scene" : shows.message());
    }
    }
    Picture picture;
    ASSERT_TRUE(GrabWindow(on->connection, window, &picture))
        << "the window's pixels cannot be read back (" << DescribeStatus(&run) << ")";
    ASSERT_TRUE(ShowsTheReferenceScene(picture));
    MovePointer(on->connection, window, picture.width / 2, picture.height / 2);
    FocusWindow(on->connection, window);
}

void ProgramTest::ExpectRepaintAfterCovering(int x, int y, int width, int height, double seconds)
{
    Display *connection = server->connection;
    int left = 0, top = 0;
    ASSERT_TRUE(WindowPosition(connection, window, &left, &top));
    // A colour the scene does not have where the cover starts, so that the
    // cover is seen to be there.
    const int seenX = std::max(x, 0), seenY = std::max(y, 0);
    const Rgb shown = PixelAt(ReferenceScene(), seenX, seenY);
    // No whole number equals 255 minus itself, so every channel differs: 100 becomes 155.
    const Rgb colour = {255 - shown.red, 255 - shown.green, 255 - shown.blue};
    const Window cover = CoverArea(connection, left + x, top + y, width, height, colour);
    const bool covered = WaitUntil(seconds, [&] {
        Rgb pixel;
        return ReadPixel(connection, window, seenX, seenY, &pixel) && pixel == colour;
    });
    // Taken away before the assertion, so that a failed test leaves no cover on the server the
    // suite shares.
    DestroyWindow(connection, cover);
    ASSERT_TRUE(covered) << "the cover never showed over the window";
    ExpectPictureBackWithin(seconds);
}

void ProgramTest::ExpectPictureBackWithin(double seconds)
{
    Picture picture;
    const bool back = WaitUntil(seconds, [&] {
        return GrabWindow(server->connection, window, &picture) && picture == ReferenceScene();
    });
    EXPECT_TRUE(back) << "the picture did not come back within " << seconds
                      << " s: " << PicturesMatch(ReferenceScene(), picture).message();
    EXPECT_FALSE(HasEnded(&run)) << "the program ended (" << DescribeStatus(&run) << ")";
}

testing::AssertionResult ProgramTest::ProgramRepaints(double seconds)
{
    if (RepaintsWhenAsked(server->connection, window, seconds, nullptr, &run)) {
        return testing::AssertionSuccess();
    }
    // Passing the run lets the wait stop early when the program ends, so that cause is ruled out
    // before the repaint is blamed.
    if (HasEnded(&run)) {
        return testing::AssertionFailure() << "the program ended (" << DescribeStatus(&run)
                                           << ") before it repainted its window";
    }
    return testing::AssertionFailure()
           << "the program did not repaint its window when asked within " << seconds
           << " s: " << DescribeMissedRepaint(server->connection, window, 1.0);
}

testing::AssertionResult ProgramTest::InputIsTakenIn(double seconds)
{
    // Events reach the program in the order they were sent, the repaint
    // request behind the rest. The classic library repaints as it reads its
    // events, before the program takes the ones queued ahead: the second
    // repaint shows that the program still polls after those.
    for (int round = 0; round < 2; ++round) {
        // The limit applies to each round, so a call with 60 seconds may take up to 120.
        const testing::AssertionResult repainted = ProgramRepaints(seconds);
        if (!repainted) {
            return repainted;
        }
    }
    return testing::AssertionSuccess();
}

void ExpectCleanExit(ProgramRun *run, double seconds)
{
    ASSERT_TRUE(WaitForExit(run, seconds))
        << "expected the program to end, and it was still running " << seconds << " s later";
    // WEXITSTATUS means something only after a normal exit, so an end by signal has to fail here
    // first.
    ASSERT_TRUE(WIFEXITED(run->status)) << "expected exit status 0, got " << DescribeStatus(run);
    EXPECT_EQ(WEXITSTATUS(run->status), 0) << "expected exit status 0, got " << DescribeStatus(run);
}

void ProgramTest::PressKey(unsigned long keysym)
{
    Key(server->connection, keysym, true);
    heldKeys.push_back(keysym);
}

void ProgramTest::ReleaseKey(unsigned long keysym)
{
    Key(server->connection, keysym, false);
    // Drops every entry of this key, so one release also settles repeated presses, and TearDown
    // does not release it again.
    heldKeys.erase(std::remove(heldKeys.begin(), heldKeys.end(), keysym), heldKeys.end());
}

void ProgramTest::TapKey(unsigned long keysym)
{
    PressKey(keysym);
    ReleaseKey(keysym);
}
