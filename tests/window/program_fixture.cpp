// program_fixture.cpp: starting the program and waiting for its picture.

#include "program_fixture.h"

#include <sys/wait.h>

#include <cstdlib>

XServer ProgramTest::server;

std::string Setting(const char *name)
{
    const char *value = std::getenv(name);
    return value != nullptr ? value : "";
}

void ProgramTest::SetUpTestSuite()
{
    ASSERT_TRUE(StartXServer(&server)) << "cannot start Xvfb";
}

void ProgramTest::TearDownTestSuite()
{
    StopXServer(&server);
}

void ProgramTest::SetUp()
{
    program = Setting("GRADIENT_WINDOW_PROGRAM");
    ASSERT_FALSE(program.empty()) << "GRADIENT_WINDOW_PROGRAM is not set";
    ASSERT_NE(server.connection, nullptr);
}

void ProgramTest::TearDown()
{
    StopProgram(&run);
    // So that the next test cannot find this run's window.
    if (server.connection != nullptr) {
        WaitForNoWindows(server.connection, 5.0);
    }
}

void ProgramTest::StartAndWaitForPicture(const std::vector<std::string> &prefix, double seconds)
{
    StartAndWaitForPicture(&server, prefix, seconds);
}

void ProgramTest::StartAndWaitForPicture(XServer *on, const std::vector<std::string> &prefix,
                                         double seconds)
{
    std::vector<std::string> command = prefix;
    command.push_back(program);
    ASSERT_TRUE(StartProgram(&run, command, on->display));
    // The frame is presented in one piece: once its last pixel is there, so
    // is the rest.
    window = WaitForPixel(on->connection, WindowWidth, WindowHeight, WindowWidth - 1,
                          WindowHeight - 1, BottomRightColor, seconds);
    ASSERT_NE(window, NoWindow) << "no " << WindowWidth << " x " << WindowHeight
                                << " window showed the gradient";
    Rgb topLeft;
    ASSERT_TRUE(ReadPixel(on->connection, window, 0, 0, &topLeft));
    ASSERT_TRUE(topLeft == TopLeftColor);
    MovePointer(on->connection, window, WindowWidth / 2, WindowHeight / 2);
    FocusWindow(on->connection, window);
}

void ProgramTest::ExpectCleanExitWithin(double seconds)
{
    Clock::time_point sent = Clock::now();
    ASSERT_TRUE(WaitForExit(&run, seconds + 1)) << "the program did not end";
    EXPECT_LE(SecondsSince(sent), seconds);
    ASSERT_TRUE(WIFEXITED(run.status)) << "wait status " << run.status;
    EXPECT_EQ(WEXITSTATUS(run.status), 0);
}
