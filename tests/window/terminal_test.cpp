// The program with no display at all, in a terminal (tmux): the classic SDL
// 1.2 draws the picture as coloured text there, sdl12-compat cannot.

#include "files.h"
#include "program_fixture.h"

#include <unistd.h>

#include <algorithm>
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
        return RunToEnd(command, {}, 5.0, output);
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

// Whether the line sets a foreground or background colour of the family:
// 1 red, 4 blue (the normal and the bright forms).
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
    Clock::time_point start = Clock::now();
    while (ReadTextFile(status).empty() && SecondsSince(start) < seconds) {
        Pause(20);
    }
    return ReadTextFile(status);
}

// In a terminal with no display of any kind, the classic library draws the
// picture as coloured text, and Escape ends the program; sdl12-compat has no
// text driver, and the program says that it cannot show its window.
TEST(TerminalFallback, DrawsThePictureAsTextOrReportsThatItCannot)
{
    ASSERT_FALSE(Setting("GRADIENT_WINDOW_PROGRAM").empty())
        << "GRADIENT_WINDOW_PROGRAM is not set";
    Terminal terminal;
    ASSERT_FALSE(terminal.directory.empty());
    ASSERT_TRUE(StartProgram(&terminal.server, {"tmux", "-D", "-S", terminal.socket}, {}, true));
    // The server is up once its socket is there.
    Clock::time_point start = Clock::now();
    while (access(terminal.socket.c_str(), F_OK) != 0 && SecondsSince(start) < 5.0) {
        Pause(20);
    }
    const std::string status = terminal.directory + "/status";
    // No display of any kind: SDL has the terminal alone.
    const std::string shell = "env -u DISPLAY -u WAYLAND_DISPLAY " +
                              ShellCommand(ProgramCommand()) + "; echo $? > '" + status +
                              "'; sleep 60";
    ASSERT_TRUE(terminal.Command({"new-session", "-d", "-s", "program", "-x",
                                  std::to_string(TerminalColumns), "-y",
                                  std::to_string(TerminalRows), shell}));

    if (OnCompat()) {
        EXPECT_EQ(WaitForStatus(status, 5.0), "1\n");
        std::string plain;
        ASSERT_TRUE(terminal.Command({"capture-pane", "-p", "-t", "program"}, &plain));
        // SDL's own complaints on standard error come first (SDL 2 and 3 say
        // that XDG_RUNTIME_DIR is not set); the program's line is the last.
        const std::vector<std::string> lines = Lines(plain);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "Failed to initialize SDL video");
        return;
    }

    // The picture takes every row but the last, where the cursor stays.
    const size_t PictureRows = TerminalRows - 1;
    std::vector<std::string> screen;
    start = Clock::now();
    do {
        Pause(100);
        std::string captured;
        terminal.Command({"capture-pane", "-p", "-e", "-t", "program"}, &captured);
        screen = Lines(captured);
    } while (screen.size() < PictureRows && SecondsSince(start) < 10.0);
    ASSERT_GE(screen.size(), PictureRows) << "the picture was not drawn";

    std::string plain;
    ASSERT_TRUE(terminal.Command({"capture-pane", "-p", "-t", "program"}, &plain));
    long blank = 0, cells = 0;
    for (const std::string &line : Lines(plain)) {
        cells += TerminalColumns;
        blank += TerminalColumns - static_cast<long>(line.size()) +
                 std::count(line.begin(), line.end(), ' ');
    }
    EXPECT_LT(blank * 5, cells) << "most of the terminal should hold the picture:\n" << plain;
    // Red along the top, blue along the bottom.
    EXPECT_TRUE(HasColour(screen.front(), 1)) << screen.front();
    EXPECT_TRUE(HasColour(screen.back(), 4)) << screen.back();

    ASSERT_TRUE(terminal.Command({"send-keys", "-t", "program", "Escape"}));
    EXPECT_EQ(WaitForStatus(status, 5.0), "0\n") << "Escape did not end the program with status 0";
}
