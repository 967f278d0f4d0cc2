// program_fixture.h: the installed program in a private X server, for tests.
//
// Each ctest entry says what to run through its environment (TestSetting):
// GRADIENT_WINDOW_PROGRAM names the program. GRADIENT_WINDOW_SDL, when set,
// is "classic" or "compat": the SDL 1.2 the program must have loaded;
// GRADIENT_WINDOW_SDL_ROOT, when set, where it must have loaded it from: a
// stack's root, or the directory of a library loaded beside this machine's.
// GRADIENT_WINDOW_RUNNER, when set, is a command, one word a line (a word may
// hold spaces), that runs the program: a root's loader, or qemu-user for a
// program built for another processor.
// GRADIENT_WINDOW_X_NO_SHARED_MEMORY=1 starts the suite's X server without
// shared-memory images, as a display on another machine is (x_display.h).
// GRADIENT_WINDOW_MENU_ENTRY names the installed menu entry of the program.

#ifndef PROGRAM_FIXTURE_H
#define PROGRAM_FIXTURE_H

#include "reference_scene.h"
#include "repaint.h"
#include "time_limits.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

// The ctest entry's setting of that name, or "" where it has none.
std::string TestSetting(const char *name);
// Whether the tests run on sdl12-compat (GRADIENT_WINDOW_SDL=compat).
bool OnCompat();

// The value of the key in the installed menu entry, or "" where it has none.
std::string MenuEntryValue(const std::string &key);

// What a program wrote to standard error without the words of the libraries
// under SDL, which SDL's defaults draw from them too: libwayland's as SDL
// 2.32 and SDL 3 end on Wayland, "warning: queue 0x... destroyed while
// proxies still attached:" with each proxy on a line of its own after it;
// Mesa's, "MESA...: " and "libEGL warning: " lines (each of the latter with
// an empty line after it), as SDL makes its EGL surface on a machine without
// a graphics processor.
std::string WithoutTheLibrariesWords(const std::string &errors);

// Waits at most seconds for the program to end, and expects it to have ended
// with status 0; fails naming what it saw: that it still runs, or how it
// ended.
void ExpectCleanExit(ProgramRun *run, double seconds = EndLimitSeconds);

// The one change to the program's environment that points it at an X
// display: DISPLAY (ClientEnvironment passes on none of the machine's own).
std::vector<std::string> DisplayEnvironment(const std::string &display);

// The program and the words of GRADIENT_WINDOW_RUNNER before it.
std::vector<std::string> ProgramCommand();

// The settings that preload a probe (a module of the suite's own) into the
// program, the probe writing to file. LD_PRELOAD splits at spaces: the probe
// is preloaded through a link beside the file, in the test's private
// directory, whatever the build's path.
std::vector<std::string> ProbeEnvironment(const char *probe, const std::string &file);

// A setting (NAME=VALUE) of its own for each start of the program, which
// every process the program starts inherits (a bus daemon that libdbus
// autolaunches for the display, say), so that those are known by it.
std::string NewProgramMark();
// Waits at most EndLimitSeconds, once the program has ended, until no process
// carries its mark in its environment; names those that do otherwise.
testing::AssertionResult NothingItStartedStillRuns(const std::string &mark);

// A command that runs the command after it with core dumps off, so that a
// signal that dumps one leaves no file behind.
const std::vector<std::string> &WithoutCoreDumps();

// Input that is no quit request: pointer motion, key taps, clicks, and an
// Escape key-up on its own (pressed while no window has the keyboard,
// released once the program's window has it again). Returns the number of
// input events sent.
long SendOrdinaryInput(Display *x, Window window, int round);

// The window tests' tables of cases: each case is a struct whose member name
// says which it is, in GoogleTest's messages and in the test's own name
// (CaseName<Case> as the table's name generator).
template <typename Case, typename = decltype(Case::name)>
std::ostream &operator<<(std::ostream &out, const Case &testCase)
{
    return out << testCase.name;
}

template <typename Case> std::string CaseName(const testing::TestParamInfo<Case> &info)
{
    return std::string(info.param.name);
}

// One X server for every test of a suite; one program run per test, ended by
// the fixture whatever the test's outcome.
class ProgramTest : public testing::Test
{
  protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    // Ends the run and fails the test if the program is still connected to
    // the server EndLimitSeconds later, or a process it started (one that
    // carries the run's mark, programMark, in its environment) still runs.
    void TearDown() override;

    // Waits at most EndLimitSeconds, once the program has ended, until the X
    // server no longer counts a connection of its process; says how long it
    // outlived it otherwise.
    testing::AssertionResult ConnectionEndedWithTheProgram();

    // Starts the program, behind the command prefix (valgrind, say), on the
    // given X server, waits for its first frame (WaitForFirstFrame) and fails
    // at once unless that frame is the reference scene; then puts the pointer
    // and the keyboard focus on the window.
    void StartAndWaitForPicture(const std::vector<std::string> &prefix = {},
                                double seconds = StartLimitSeconds);
    void StartAndWaitForPicture(XServer *on, const std::vector<std::string> &prefix = {},
                                double seconds = StartLimitSeconds);
    void ExpectCleanExit()
    {
        ::ExpectCleanExit(&run);
    }
    // Waits at most seconds until the program's window shows the reference
    // scene (again), and fails naming the difference if it does not.
    void ExpectPictureBackWithin(double seconds);
    // Covers the given part of the program's window (in its coordinates) with
    // a window of the test's own, waits at most seconds until the cover
    // shows, and takes it away again, so that the window system asks the
    // program to repaint that part; then expects the reference scene back
    // within seconds.
    void ExpectRepaintAfterCovering(int x, int y, int width, int height, double seconds);
    // Asks the program to repaint its window and waits at most seconds until
    // it has (RepaintsWhenAsked), or until it has ended. Otherwise it says
    // what it saw: that the program ended and how, or how much of the window
    // the server drew and what lies over it.
    testing::AssertionResult ProgramRepaints(double seconds);
    // Waits at most seconds until the program has taken in every event sent
    // so far and still polls: twice a repaint asked for and seen to be made
    // (ProgramRepaints), the failure of the first that was not.
    testing::AssertionResult InputIsTakenIn(double seconds = AnswerLimitSeconds);
    // Key presses through XTest on the suite's server. A key still held when
    // the test ends is released by TearDown, so that no test starts with a
    // key held down.
    void PressKey(unsigned long keysym);
    void ReleaseKey(unsigned long keysym);
    void TapKey(unsigned long keysym);

    static XServer *server;
    // Settings of a user's own (NAME=VALUE), added to the environment that
    // StartAndWaitForPicture gives the program.
    std::vector<std::string> usersSettings;
    // Whether StartAndWaitForPicture keeps the program's standard error for
    // StandardError(run), rather than passing it on to the test's.
    bool keepStandardError = false;
    ProgramRun run;
    pid_t programPid = -1;
    // The setting (NAME=VALUE) StartAndWaitForPicture adds to the program's
    // environment, its own at each start, by which the processes it starts
    // are known.
    std::string programMark;
    Window window = NoWindow;
    std::vector<unsigned long> heldKeys;
};

#endif
