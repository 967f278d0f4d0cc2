// The program with no display at all, in a terminal (tmux): the classic SDL
// 1.2 draws the picture as coloured text there, sdl12-compat cannot; and
// with standard input and output on different kinds of file, where only
// standard output decides whether the text can be seen.

#include "ending_signals.h"
#include "files.h"
#include "program_fixture.h"
#include "terminal_database.h"

#include <dlfcn.h>
#include <signal.h>
#include <strings.h>
#include <unistd.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <sstream>

constexpr int TerminalColumns = 100;
constexpr int TerminalRows = 40;

// A tmux server of the test's own, in the foreground so that it ends with
// the test; the sessions in it are started by tmux commands.
struct Terminal {
    std::string directory = MakeTemporaryDirectory("terminal");
    std::string socket = directory + "/tmux";
    ProgramRun server;

    // Runs a tmux command against the server; true when it succeeded.
    bool Command(const std::vector<std::string> &arguments, std::string *output = nullptr) const
    {
        std::vector<std::string> command = {"tmux", "-S", socket};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return RunToEnd(command, {}, AnswerLimitSeconds, output);
    }

    ~Terminal()
    {
        Command({"kill-server"});
        StopProgram(&server);
        RemoveTree(directory);
    }
};

// The text's lines, without the empty ones at its end.
static std::vector<std::string> Lines(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line)) {
        lines.push_back(line);
    }
    while (!lines.empty() && lines.back().empty()) {
        lines.pop_back();
    }
    return lines;
}

// The terminal colour nearest to a colour: 0 black, 1 red, 2 green, 4 blue
// and their sums.
static int TerminalColourOf(Rgb colour)
{
    return (colour.red > 127 ? 1 : 0) | (colour.green > 127 ? 2 : 0) | (colour.blue > 127 ? 4 : 0);
}

// Whether the line sets a foreground or background colour of the terminal
// colour (its normal or bright form).
static bool HasColour(const std::string &line, int colour)
{
    const int bases[] = {30, 40, 90, 100};
    return std::any_of(std::begin(bases), std::end(bases), [&](int base) {
        return line.find("\x1b[" + std::to_string(base + colour) + "m") != std::string::npos;
    });
}

// The program's command for a shell, each word quoted.
static std::string ShellCommand(const std::vector<std::string> &words)
{
    std::string command;
    for (const std::string &word : words) {
        command += (command.empty() ? "'" : " '") + word + "'";
    }
    return command;
}

// Waits at most seconds for the status file the shell writes once the
// program has ended; its contents, or "" if it did not end.
static std::string WaitForStatus(const std::string &status, double seconds)
{
    WaitUntil(seconds, [&] { return !ReadTextFile(status).empty(); });
    return ReadTextFile(status);
}

// What a terminal shows, and the modes it is in: the alternate screen, the
// cursor's visibility and place, the keypad's and the mouse's modes.
static std::string TerminalState(const Terminal &terminal)
{
    std::string plain, modes;
    terminal.Command({"capture-pane", "-p", "-t", "program"}, &plain);
    terminal.Command({"display-message", "-p", "-t", "program",
                      "alternate screen #{alternate_on}, cursor shown #{cursor_flag} at "
                      "#{cursor_x},#{cursor_y}, insert #{insert_flag}, keypad #{keypad_flag} "
                      "#{keypad_cursor_flag}, mouse #{mouse_any_flag}, origin #{origin_flag}, "
                      "wrap #{wrap_flag}"},
                     &modes);
    return plain + modes;
}

// Starts a terminal server with a session whose shell, once the test has
// seen the terminal before it (*stateBefore), runs the program with core
// dumps off, behind the settings (NAME=VALUE), writing its process id into
// DIRECTORY/program-id and its exit status, as the shell reports it, into
// DIRECTORY/status; the terminal's settings before and after the program go
// into DIRECTORY/settings-before and -after (SettingsGivenBack).
static void StartInTerminal(Terminal *terminal, const std::vector<std::string> &settings,
                            std::string *stateBefore)
{
    ASSERT_FALSE(terminal->directory.empty());
    // No display of any kind (the harness passes none on): SDL has the
    // terminal alone. Inside it the terminal type is tmux's own.
    ASSERT_TRUE(StartProgram(&terminal->server, {"tmux", "-D", "-S", terminal->socket}, {}, true));
    ASSERT_TRUE(WaitUntil(StartLimitSeconds, [&] { return Listens(terminal->socket); }))
        << "the terminal server did not listen within " << StartLimitSeconds << " s ("
        << DescribeStatus(&terminal->server) << ")";
    const std::string status = terminal->directory + "/status";
    const std::string before = "before the program";
    // The program is started by a shell that writes down its process id and
    // becomes the program.
    const std::string programId = terminal->directory + "/program-id";
    std::vector<std::string> program = {
        "sh", "-c", "ulimit -c 0; echo $$ > \"" + programId + "\"; exec \"$@\"", "sh"};
    if (!settings.empty()) {
        program.push_back("env");
        program.insert(program.end(), settings.begin(), settings.end());
    }
    const std::vector<std::string> command = ProgramCommand();
    program.insert(program.end(), command.begin(), command.end());
    // The program's standard error goes to the terminal; the shell's own
    // report of a program a signal ended ("Terminated") goes nowhere.
    // The terminal's settings (stty) are written down before and after.
    const std::string shell =
        "echo '" + before + "'; stty -g > '" + terminal->directory +
        "/settings-before'; tmux -S '" + terminal->socket + "' wait-for started; { " +
        ShellCommand(program) + " 2>&3 3>&-; } 3>&2 2>/dev/null; ended=$?; stty -g > '" +
        terminal->directory + "/settings-after'; echo $ended > '" + status + "'; sleep 60";
    ASSERT_TRUE(terminal->Command({"new-session", "-d", "-s", "program", "-x",
                                   std::to_string(TerminalColumns), "-y",
                                   std::to_string(TerminalRows), shell}));
    ASSERT_TRUE(WaitUntil(StartLimitSeconds,
                          [&] {
                              *stateBefore = TerminalState(*terminal);
                              return stateBefore->rfind(before + "\n", 0) == 0;
                          }))
        << "the shell did not start within " << StartLimitSeconds << " s; the terminal shows:\n"
        << *stateBefore;
    ASSERT_TRUE(terminal->Command({"wait-for", "-S", "started"}));
}

// Whether the terminal's settings (stty) after the program are those before
// it; says both where they differ.
static testing::AssertionResult SettingsGivenBack(const Terminal &terminal)
{
    const std::string before = ReadTextFile(terminal.directory + "/settings-before");
    const std::string after = ReadTextFile(terminal.directory + "/settings-after");
    if (!before.empty() && before == after) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << "the terminal's settings before the program: " << before << "after it: " << after;
}

// Waits for the text picture the classic library draws: it takes every row
// but the last, where the cursor stays, with the top-left corner's colour
// along the top and the bottom-right one's along the bottom. There is no
// exact picture to compare with, so the wait is for those; what is drawn on
// the way there is not the picture. Fails at once where the program ended.
static void WaitForTextPicture(const Terminal &terminal, const Picture &scene)
{
    const std::string status = terminal.directory + "/status";
    const size_t PictureRows = TerminalRows - 1;
    const int topColour = TerminalColourOf(PixelAt(scene, 0, 0));
    const int bottomColour = TerminalColourOf(PixelAt(scene, scene.width - 1, scene.height - 1));
    std::vector<std::string> screen;
    long blank = 0, cells = 0;
    std::string plain;
    const auto drawn = [&] {
        std::string coloured;
        terminal.Command({"capture-pane", "-p", "-e", "-t", "program"}, &coloured);
        terminal.Command({"capture-pane", "-p", "-t", "program"}, &plain);
        screen = Lines(coloured);
        blank = 0;
        cells = 0;
        for (const std::string &line : Lines(plain)) {
            cells += TerminalColumns;
            blank += TerminalColumns - static_cast<long>(line.size()) +
                     std::count(line.begin(), line.end(), ' ');
        }
        return screen.size() >= PictureRows && blank * 5 < cells &&
               HasColour(screen.front(), topColour) && HasColour(screen.back(), bottomColour);
    };
    WaitUntil(StartLimitSeconds, [&] { return drawn() || !ReadTextFile(status).empty(); });
    ASSERT_EQ(ReadTextFile(status), "") << "the program ended before drawing its picture";
    ASSERT_GE(screen.size(), PictureRows)
        << "the picture was not drawn within " << StartLimitSeconds << " s:\n"
        << plain;
    ASSERT_LT(blank * 5, cells) << "most of the terminal should hold the picture:\n" << plain;
    ASSERT_TRUE(HasColour(screen.front(), topColour)) << screen.front();
    ASSERT_TRUE(HasColour(screen.back(), bottomColour)) << screen.back();
}

// How the test ends the text picture: keys typed into the terminal (tmux's
// names), or a signal (number) to the program. The one end that also runs
// on sdl12-compat sees the failure there.
struct TextPictureEnd {
    const char *name;
    int signal;
    const char *keys;
    bool onCompatToo;
};

class TerminalFallback : public testing::TestWithParam<TextPictureEnd>
{
};

// In a terminal with no display of any kind, the classic library draws the
// picture as coloured text, and Escape, Ctrl+C (which libcaca hands on as a
// key, the terminal's signals off), SIGINT or SIGTERM ends the program with
// status 0, giving the terminal back as it was; sdl12-compat has no text driver, and the
// program says that it cannot show its window.
TEST_P(TerminalFallback, DrawsThePictureAsTextOrReportsThatItCannot)
{
    ASSERT_FALSE(TestSetting("GRADIENT_WINDOW_PROGRAM").empty())
        << "GRADIENT_WINDOW_PROGRAM is not set";
    const TextPictureEnd &end = GetParam();
    if (OnCompat() && !end.onCompatToo) {
        GTEST_SKIP() << "sdl12-compat draws no text picture to end";
    }
    const Picture &scene = ReferenceScene();
    ASSERT_FALSE(scene.pixels.empty()) << "cannot read the reference scene";
    Terminal terminal;
    std::string stateBefore;
    ASSERT_NO_FATAL_FAILURE(StartInTerminal(&terminal, {}, &stateBefore));
    const std::string status = terminal.directory + "/status";
    const std::string programId = terminal.directory + "/program-id";

    if (OnCompat()) {
        EXPECT_EQ(WaitForStatus(status, EndLimitSeconds), "1\n")
            << "expected the program to end with status 1 (its status, written once it ended)";
        std::string plain;
        // Lines the terminal wrapped are joined again (-J): a reason may be
        // longer than the terminal is wide.
        ASSERT_TRUE(terminal.Command({"capture-pane", "-p", "-J", "-t", "program"}, &plain));
        // SDL's own complaints on standard error come first (SDL 2 and 3 say
        // that XDG_RUNTIME_DIR is not set); the program's two lines are the
        // last: the failure, then why on standard error.
        const std::vector<std::string> lines = Lines(plain);
        ASSERT_GE(lines.size(), 2u) << plain;
        EXPECT_EQ(lines[lines.size() - 2], "Failed to initialize SDL video") << plain;
        EXPECT_EQ(lines.back().rfind("gradient-window: ", 0), 0u) << plain;
        return;
    }

    ASSERT_NO_FATAL_FAILURE(WaitForTextPicture(terminal, scene));

    if (end.signal == 0) {
        ASSERT_TRUE(terminal.Command({"send-keys", "-t", "program", end.keys}));
    } else {
        const pid_t id = std::atoi(ReadTextFile(programId).c_str());
        ASSERT_GT(id, 0) << "the program's process id was not written down";
        ASSERT_EQ(kill(id, end.signal), 0);
    }
    ASSERT_EQ(WaitForStatus(status, EndLimitSeconds), "0\n")
        << end.name << " did not end the program with status 0";
    EXPECT_EQ(TerminalState(terminal), stateBefore) << "the terminal was not given back as it was";
    EXPECT_TRUE(SettingsGivenBack(terminal));
}

INSTANTIATE_TEST_SUITE_P(Ends, TerminalFallback,
                         testing::Values(TextPictureEnd{"Escape", 0, "Escape", true},
                                         TextPictureEnd{"CtrlC", 0, "C-c", false},
                                         TextPictureEnd{"Interrupt", SIGINT, "", false},
                                         TextPictureEnd{"Terminate", SIGTERM, "", false}),
                         CaseName<TextPictureEnd>);

// Every other signal that ends a process, sent while the text picture is up,
// ends the program as it does by default (the shell reports 128 + its
// number; core dumps are off) and gives the terminal back as it was: its
// settings, the main screen and its contents, the cursor, the keypad's and
// the mouse's modes.
// One signal of the table: a terminal of its own, the picture in it, the
// signal, then the status and the terminal.
static void EndInTheTerminalBy(const NamedSignal &ending, const Picture &scene)
{
    Terminal terminal;
    std::string stateBefore;
    ASSERT_NO_FATAL_FAILURE(StartInTerminal(&terminal, {}, &stateBefore));
    ASSERT_NO_FATAL_FAILURE(WaitForTextPicture(terminal, scene));
    const pid_t id = std::atoi(ReadTextFile(terminal.directory + "/program-id").c_str());
    ASSERT_GT(id, 0) << "the program's process id was not written down";
    ASSERT_EQ(kill(id, ending.number), 0);
    EXPECT_EQ(WaitForStatus(terminal.directory + "/status", EndLimitSeconds),
              std::to_string(128 + ending.number) + "\n")
        << "expected signal " << ending.number << " (" << strsignal(ending.number)
        << ") to end the program as by default within " << EndLimitSeconds
        << " s (the status the shell wrote)";
    EXPECT_EQ(TerminalState(terminal), stateBefore) << "the terminal was not given back as it was";
    EXPECT_TRUE(SettingsGivenBack(terminal));
}

// The table in one entry a stack, each signal named where it fails: only the
// classic library draws the text picture, and the other stacks skip it once.
TEST(EndingSignalInTheTerminal, EachEndsAsByDefaultAndGivesTheTerminalBack)
{
    ASSERT_FALSE(TestSetting("GRADIENT_WINDOW_PROGRAM").empty())
        << "GRADIENT_WINDOW_PROGRAM is not set";
    if (OnCompat()) {
        GTEST_SKIP() << "sdl12-compat draws no text picture to signal";
    }
    const Picture &scene = ReferenceScene();
    ASSERT_FALSE(scene.pixels.empty()) << "cannot read the reference scene";
    for (const NamedSignal &ending : EveryEndingSignal()) {
        SCOPED_TRACE(ending.name);
        EndInTheTerminalBy(ending, scene);
    }
}

// The classic library's text driver draws on standard output, so that alone
// decides whether the picture can be seen: a terminal on standard input says
// nothing of where the text would go, and the text must never go into a
// pipe. Where it cannot be seen the program writes nothing but its failure
// line, and its reason on standard error, whatever libcaca driver the user
// chose (ncurses writes its escape sequences as it starts; on a terminal
// type the system does not know ncurses and slang end the process with
// words of their own); where it can, the user's driver draws. No display of
// any kind, a terminal type the system knows unless the user's settings
// name another, and no controlling terminal. A terminal type that comes from
// a database of the test's own is drawn on as well: the tests of terminals
// that cannot place their cursor (window_test.cpp) give their types so.
struct StandardStreams {
    const char *name{};
    Input input{};
    Output output{};
    std::vector<std::string> users;
    // Whether the classic library draws the picture there.
    bool classicDraws{};
    // A terminal type of the test's own (terminal_database.h) to give
    // rather than xterm, where the description is not empty.
    const char *terminalType = "";
};

// The libcaca driver a user's setting names, where one does.
static std::string UsersCacaDriver(const std::vector<std::string> &users)
{
    const std::string setting = "CACA_DRIVER=";
    const auto named = std::find_if(users.begin(), users.end(), [&](const std::string &user) {
        return user.rfind(setting, 0) == 0;
    });
    return named == users.end() ? "" : named->substr(setting.size());
}

// Whether this machine's libcaca, the one the classic library loads, is
// built without the driver: Debian unstable's has no slang driver. Asked of
// libcaca itself, through its list of drivers; false where it cannot be asked.
static bool MachinesLibcacaLacks(const std::string &driver)
{
    void *library = dlopen("libcaca.so.0", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        return false;
    }
    using DriverList = const char *const *(*)();
    const auto list = reinterpret_cast<DriverList>(dlsym(library, "caca_get_display_driver_list"));
    bool lacks = false;
    if (list != nullptr && list() != nullptr) {
        lacks = true;
        for (const char *const *named = list(); named[0] != nullptr; named += 2) {
            lacks = lacks && strcasecmp(named[0], driver.c_str()) != 0;
        }
    }
    dlclose(library);
    return lacks;
}

constexpr const char *XtermOfOurOwn = "gradient-window-xterm|xterm under a name of our own,\n"
                                      "\tuse=xterm,\n";

class StandardStreamsTest : public testing::TestWithParam<StandardStreams>
{
};

TEST_P(StandardStreamsTest, OnlyStandardOutputDecidesWhetherTheTextShows)
{
    ASSERT_FALSE(TestSetting("GRADIENT_WINDOW_PROGRAM").empty())
        << "GRADIENT_WINDOW_PROGRAM is not set";
    const Picture &scene = ReferenceScene();
    ASSERT_FALSE(scene.pixels.empty()) << "cannot read the reference scene";
    const StandardStreams &streams = GetParam();
    StartOptions options;
    options.environment = {"TERM=xterm"};
    if (streams.terminalType[0] != '\0') {
        options.environment = OwnTerminalType(streams.terminalType);
        ASSERT_FALSE(options.environment.empty()) << "tic cannot compile the terminal type:\n"
                                                  << streams.terminalType;
    }
    options.environment.insert(options.environment.end(), streams.users.begin(),
                               streams.users.end());
    options.input = streams.input;
    options.output = streams.output;
    options.newSession = true;
    options.errorToFile = true;
    ProgramRun run;
    ASSERT_TRUE(StartProgram(&run, ProgramCommand(), options));
    // A driver libcaca lacks opens no display: the program refuses it, as
    // the classic library would crash stopping it.
    const std::string usersDriver = UsersCacaDriver(streams.users);
    const bool driverMissing = !usersDriver.empty() && MachinesLibcacaLacks(usersDriver);
    std::string output;
    if (streams.classicDraws && !OnCompat() && !driverMissing) {
        // The top-left corner's colour comes first in the drawing.
        const int topLeft = TerminalColourOf(PixelAt(scene, 0, 0));
        const bool drawn =
            CollectOutputUntil(&run, StartLimitSeconds, &output,
                               [&](const std::string &text) { return HasColour(text, topLeft); });
        EXPECT_TRUE(drawn) << "no picture was drawn (" << DescribeStatus(&run)
                           << "); the program wrote: " << testing::PrintToString(output);
        EXPECT_FALSE(HasEnded(&run)) << "the program ended (" << DescribeStatus(&run) << ")";
        return;
    }
    ASSERT_TRUE(CollectOutputUntilExit(&run, EndLimitSeconds, &output))
        << "the program was still running " << EndLimitSeconds
        << " s after its start, having written " << output.size() << " bytes";
    EXPECT_EQ(output, "Failed to initialize SDL video\n");
    ASSERT_TRUE(WIFEXITED(run.status)) << DescribeStatus(&run);
    EXPECT_EQ(WEXITSTATUS(run.status), 1);
    // The program's reason is the last line; no terminal library ended it.
    const std::string errors = StandardError(run);
    const std::vector<std::string> lines = Lines(errors);
    ASSERT_FALSE(lines.empty()) << "nothing on standard error";
    EXPECT_EQ(lines.back().rfind("gradient-window: ", 0), 0u) << "standard error: " << errors;
    for (const char *librarys : {"Error opening terminal", "Unknown terminal"}) {
        EXPECT_EQ(errors.find(librarys), std::string::npos) << "standard error: " << errors;
    }
    if (driverMissing && !OnCompat()) {
        EXPECT_NE(lines.back().find("CACA_DRIVER"), std::string::npos)
            << "libcaca has no " << usersDriver
            << " driver, and the reason does not say so: " << errors;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Streams, StandardStreamsTest,
    testing::Values(
        StandardStreams{"InputATerminalOutputAPipe", Input::Terminal, Output::Pipe, {}, false},
        StandardStreams{"InputNullOutputATerminal", Input::Null, Output::Terminal, {}, true},
        StandardStreams{"OwnTerminalTypeOutputATerminal",
                        Input::Null,
                        Output::Terminal,
                        {},
                        true,
                        XtermOfOurOwn},
        StandardStreams{"UsersCacaDriverOutputAPipe",
                        Input::Terminal,
                        Output::Pipe,
                        {"CACA_DRIVER=ncurses"},
                        false},
        StandardStreams{"UsersNcursesDriverOnATerminal",
                        Input::Null,
                        Output::Terminal,
                        {"CACA_DRIVER=ncurses"},
                        true},
        StandardStreams{"UsersSlangDriverOnATerminal",
                        Input::Null,
                        Output::Terminal,
                        {"CACA_DRIVER=slang"},
                        true},
        StandardStreams{"UsersNcursesDriverOnAnUnknownTerminal",
                        Input::Null,
                        Output::Terminal,
                        {"CACA_DRIVER=ncurses", "TERM=bogusterm"},
                        false},
        StandardStreams{"UsersSlangDriverOnAnUnknownTerminal",
                        Input::Null,
                        Output::Terminal,
                        {"CACA_DRIVER=slang", "TERM=bogusterm"},
                        false}),
    CaseName<StandardStreams>);

#ifdef START_FAULT_PROBE
// A signal that comes while SDL's text driver holds the terminal, from the
// earliest moment (its first change to the terminal's settings, inside
// SDL_Init) on, gives the terminal back as it was: its settings, the main
// screen and its contents, the cursor, the keypad's and the mouse's modes.
// A quit signal before the window is up and a fatal one end the program as
// they do by default; a quit signal while the picture is drawn ends it with
// status 0 through SDL_Quit. A probe preloaded into the program
// (start_fault_probe.cpp) raises each signal at its moment.
struct SignalInTheTerminal {
    const char *name;
    const char *call; // where the probe raises it
    int signal;
    const char *status; // as the shell reports it
};

class SignalWhileTheTerminalIsTaken : public testing::TestWithParam<SignalInTheTerminal>
{
};

TEST_P(SignalWhileTheTerminalIsTaken, GivesTheTerminalBackAsItWas)
{
    ASSERT_FALSE(TestSetting("GRADIENT_WINDOW_PROGRAM").empty())
        << "GRADIENT_WINDOW_PROGRAM is not set";
    const SignalInTheTerminal &signal = GetParam();
    Terminal terminal;
    const std::string calls = terminal.directory + "/calls";
    std::vector<std::string> settings = ProbeEnvironment(START_FAULT_PROBE, calls);
    // A runtime directory, as a session has: without one SDL 2 and 3 say so
    // on the terminal as they start.
    settings.push_back("XDG_RUNTIME_DIR=" + terminal.directory);
    settings.push_back("GRADIENT_WINDOW_FAULT_SIGNAL=" + std::to_string(signal.signal));
    settings.push_back(std::string("GRADIENT_WINDOW_FAULT_AT=") + signal.call);
    std::string stateBefore;
    ASSERT_NO_FATAL_FAILURE(StartInTerminal(&terminal, settings, &stateBefore));
    const std::string status = WaitForStatus(terminal.directory + "/status", EndLimitSeconds);
    const std::string written = ReadTextFile(calls);
    if (OnCompat() && written.find("raised") == std::string::npos) {
        ASSERT_EQ(status, "1\n") << "the probe wrote:\n" << written;
        GTEST_SKIP() << "sdl12-compat took no terminal and opened no window (the probe raised "
                        "nothing, the program failed to start)";
    }
    ASSERT_EQ(written.rfind("raised " + std::to_string(signal.signal) + " at " + signal.call, 0),
              0u)
        << "the probe wrote:\n"
        << written;
    EXPECT_EQ(status, signal.status) << "the probe wrote:\n" << written;
    EXPECT_EQ(TerminalState(terminal), stateBefore) << "the terminal was not given back as it was";
    EXPECT_TRUE(SettingsGivenBack(terminal));
}

INSTANTIATE_TEST_SUITE_P(
    Signals, SignalWhileTheTerminalIsTaken,
    testing::Values(
        SignalInTheTerminal{"TerminateAsTheTerminalIsTaken", "tcsetattr", SIGTERM, "143\n"},
        SignalInTheTerminal{"InterruptAsTheTerminalIsTaken", "tcsetattr", SIGINT, "130\n"},
        SignalInTheTerminal{"HangupAsTheTerminalIsTaken", "tcsetattr", SIGHUP, "129\n"},
        SignalInTheTerminal{"TerminateAsTheWindowOpens", "SDL_SetVideoMode", SIGTERM, "143\n"},
        SignalInTheTerminal{"QuitAsTheWindowOpens", "SDL_SetVideoMode", SIGQUIT, "131\n"},
        SignalInTheTerminal{"TerminateWhileDrawing", "SDL_UpperBlit", SIGTERM, "0\n"},
        SignalInTheTerminal{"SegmentationFaultWhileDrawing", "SDL_UpperBlit", SIGSEGV, "139\n"},
        SignalInTheTerminal{"AbortInTheLoop", "SDL_PollEvent", SIGABRT, "134\n"}),
    CaseName<SignalInTheTerminal>);
#endif

// The process's state letter in /proc (R, S, T for stopped...), or '?' where
// it has gone.
static char ProcessState(pid_t id)
{
    const std::string stat = ReadTextFile("/proc/" + std::to_string(id) + "/stat");
    const size_t closing = stat.rfind(") ");
    return closing == std::string::npos || closing + 2 >= stat.size() ? '?' : stat[closing + 2];
}

// The program as a background job of an interactive shell (bash, with job
// control) whose terminal stops a background process that changes its
// settings: SIGTTOU and SIGTTIN at their defaults, as a shell in a terminal
// emulator has them (tmux's children inherit them ignored, which would hide
// a stop). The shell changes the terminal's settings after the program kept
// them, so that a signal that ends the program finds the terminal taken and
// gives it back from the background. SIGHUP then ends the job as it does by
// default: it is never left stopped.
TEST(BackgroundJob, EndsOnASignalAndIsNeverLeftStopped)
{
    ASSERT_FALSE(TestSetting("GRADIENT_WINDOW_PROGRAM").empty())
        << "GRADIENT_WINDOW_PROGRAM is not set";
    XServer display;
    ASSERT_TRUE(StartXServer(&display)) << "cannot start Xvfb";
    Terminal terminal;
    ASSERT_FALSE(terminal.directory.empty());
    ASSERT_TRUE(StartProgram(&terminal.server, {"tmux", "-D", "-S", terminal.socket}, {}, true));
    ASSERT_TRUE(WaitUntil(StartLimitSeconds, [&] { return Listens(terminal.socket); }))
        << "the terminal server did not listen within " << StartLimitSeconds << " s ("
        << DescribeStatus(&terminal.server) << ")";
    const std::string programId = terminal.directory + "/program-id";
    const std::string seen = terminal.directory + "/seen";
    const std::string shell = "env --default-signal=TTOU,TTIN,TSTP PS1='$ ' bash --norc "
                              "--noprofile -i";
    ASSERT_TRUE(terminal.Command({"new-session", "-d", "-s", "program", "-x",
                                  std::to_string(TerminalColumns), "-y",
                                  std::to_string(TerminalRows), shell}));
    // The program starts with the terminal's echo off; once the test has seen
    // it connect to the display, and so keep those settings, echo comes back
    // on and cat waits in the foreground.
    std::vector<std::string> program = {"env", "DISPLAY=" + display.display};
    const std::vector<std::string> command = ProgramCommand();
    program.insert(program.end(), command.begin(), command.end());
    const std::string line = "stty -echo; " + ShellCommand(program) + " & echo $! > '" + programId +
                             "'; until [ -e '" + seen + "' ]; do sleep 0.1; done; stty echo; cat";
    ASSERT_TRUE(terminal.Command({"send-keys", "-t", "program", "-l", line}));
    ASSERT_TRUE(terminal.Command({"send-keys", "-t", "program", "Enter"}));
    pid_t id = 0;
    ASSERT_TRUE(WaitUntil(StartLimitSeconds,
                          [&] {
                              id = std::atoi(ReadTextFile(programId).c_str());
                              return id > 0 && ProcessIsConnected(display.connection, id);
                          }))
        << "the background job did not connect to the display within " << StartLimitSeconds
        << " s (its process id: " << id << ")";
    ASSERT_TRUE(WriteTextFile(seen, "seen\n"));
    // The shell has turned echo on again once cat reads the terminal in the
    // foreground.
    ASSERT_TRUE(WaitUntil(AnswerLimitSeconds,
                          [&] {
                              std::string foreground;
                              terminal.Command({"display-message", "-p", "-t", "program",
                                                "#{pane_current_command}"},
                                               &foreground);
                              return foreground == "cat\n";
                          }))
        << "the shell did not reach its foreground cat within " << AnswerLimitSeconds << " s";
    ASSERT_EQ(kill(id, SIGHUP), 0);
    char state = ProcessState(id);
    WaitUntil(EndLimitSeconds, [&] {
        state = ProcessState(id);
        return state == '?' || state == 'Z' || state == 'T' || state == 't';
    });
    EXPECT_NE(state, 'T') << "the background job was stopped (SIGTTOU, as it gave the terminal "
                             "back) rather than ended by SIGHUP";
    EXPECT_TRUE(state == '?' || state == 'Z') << "expected SIGHUP to end the background job within "
                                              << EndLimitSeconds << " s; its state: " << state;
    if (state == 'T') {
        kill(id, SIGKILL);
    }
}
