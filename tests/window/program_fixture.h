// program_fixture.h: the installed program in a private X server, for tests.
//
// GRADIENT_WINDOW_PROGRAM names the program. GRADIENT_WINDOW_SDL, when set,
// is "classic" or "compat": the SDL 1.2 the program must have loaded;
// GRADIENT_WINDOW_SDL_ROOT, when set, the root it must have loaded it from.
// GRADIENT_WINDOW_RUNNER, when set, is a command, its words split at spaces,
// that runs the program: qemu-user for a program built for another processor.
// GRADIENT_WINDOW_X_NO_SHARED_MEMORY=1 names the display as "unix/:N", which
// SDL treats as a display on another machine: it then sends its images over
// the connection rather than through shared memory.

#ifndef PROGRAM_FIXTURE_H
#define PROGRAM_FIXTURE_H

#include "reference_picture.h"
#include "x_display.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The colours at the window's top-left and bottom-right corners once the
// picture is up.
constexpr Rgb TopLeftColor = {255, 0, 0};
constexpr Rgb BottomRightColor = {0, 0, 254};

constexpr int WindowWidth = 512;
constexpr int WindowHeight = 512;

std::string Setting(const char *name);
// Whether the tests run on sdl12-compat (GRADIENT_WINDOW_SDL=compat).
bool OnCompat();

// Expects the program to end with status 0 within seconds.
void ExpectCleanExitWithin(ProgramRun *run, double seconds);

// The program's environment for a display: DISPLAY set, and no Wayland
// compositor of the machine's own for SDL 2 to pick instead.
std::vector<std::string> XEnvironment(const std::string &display);

// The program and the words of GRADIENT_WINDOW_RUNNER before it.
std::vector<std::string> ProgramCommand();

// Input that is no quit request: pointer motion, key taps, clicks, and an
// Escape key-up on its own (pressed while no window has the keyboard,
// released once the program's window has it again). Returns the number of
// input events sent.
long SendOrdinaryInput(Display *x, Window window, int round);

// One X server for every test of a suite; one program run per test, ended by
// the fixture whatever the test's outcome.
class ProgramTest : public testing::Test
{
  protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    // Ends the run and fails the test if its window is still shown 5 s later,
    // so that no test can find another test's window.
    void TearDown() override;

    // Starts the program, behind the command prefix (valgrind, say), on the
    // given X server, waits at most seconds until its window shows the
    // picture, then puts the pointer and the keyboard focus on the window.
    // Fails at once if the program ends before that.
    void StartAndWaitForPicture(const std::vector<std::string> &prefix = {}, double seconds = 10.0);
    void StartAndWaitForPicture(XServer *on, const std::vector<std::string> &prefix,
                                double seconds);
    void ExpectCleanExitWithin(double seconds)
    {
        ::ExpectCleanExitWithin(&run, seconds);
    }
    // Key presses through XTest on the suite's server. A key still held when
    // the test ends is released by TearDown, so that no test starts with a
    // key held down.
    void PressKey(unsigned long keysym);
    void ReleaseKey(unsigned long keysym);
    void TapKey(unsigned long keysym);

    static XServer *server;
    ProgramRun run;
    Window window = NoWindow;
    std::vector<unsigned long> heldKeys;
};

#endif
