// process.h: programs started by the tests and benchmarks, watched and ended
// by them, and the one way they wait for something to happen.
//
// Every process started here dies with the process that started it, so a
// crashed test leaves nothing running.

#ifndef PROCESS_H
#define PROCESS_H

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start);

// Asks condition again and again until it holds, for at most seconds; true
// once it held. The pauses between the questions grow from a millisecond to
// longestPause seconds: a state that comes at once is seen at once, and a
// long wait costs little. Every wait of the tests and benchmarks is this one.
bool WaitUntil(double seconds, const std::function<bool()> &condition, double longestPause = 0.02);

// Where a started program's standard output goes. The test reads it through
// CollectOutputUntilExit whichever it is.
enum class Output {
    Pipe,
    File,     // a fresh file, read once the program has ended
    Terminal, // a pseudo-terminal in raw mode (no line-end translation)
};

// Where a started program's standard input comes from.
enum class Input {
    Null,     // /dev/null
    Terminal, // a pseudo-terminal of its own, which nobody types into
};

// One started program, in a process group of its own. Its destructor ends
// the group (StopProgram).
struct ProgramRun {
    pid_t pid = -1;         // while it has not been seen to end
    pid_t group = -1;       // its process group, until StopProgram
    int output = -1;        // read end of its standard output (pipe or terminal)
    std::string outputFile; // its standard output, for Output::File
    int inputTerminal = -1; // the terminal its standard input is on, for Input::Terminal
    std::string errorFile;  // its standard error, for StartOptions::errorToFile
    int status = -1;        // wait status, once it has ended
    // When the child called exec, as it read the clock: a start timed from
    // here leaves out what forking the test process costs.
    Clock::time_point execMoment;

    ProgramRun() = default;
    ProgramRun(const ProgramRun &) = delete;
    ProgramRun &operator=(const ProgramRun &) = delete;
    ~ProgramRun();
};

// How a program is started, beyond its command.
struct StartOptions {
    // Changes to the environment every program starts with (see
    // ClientEnvironment): "NAME=VALUE" sets NAME, a bare "NAME" removes it.
    std::vector<std::string> environment;
    bool quiet = false;      // standard error to /dev/null rather than the test's
    bool newSession = false; // no controlling terminal (setsid)
    // Standard error where standard output goes.
    bool errorToOutput = false;
    // Standard error into a fresh file, read with StandardError.
    bool errorToFile = false;
    Input input = Input::Null;
    Output output = Output::Pipe;
    std::vector<int> closed; // descriptors the program starts with closed
};

// The environment a started program gets: PATH; from the test's own
// environment, LD_LIBRARY_PATH (which SDL 1.2 the program loads) and the
// sanitizers' settings; HOME, a directory of this test process's own, removed
// when it ends; LANG=C.UTF-8; then the changes. Nothing else of the
// environment the tests were started in reaches a program: no TERM, DISPLAY,
// WAYLAND_DISPLAY or XDG_RUNTIME_DIR that the machine happens to have.
std::vector<std::string> ClientEnvironment(const std::vector<std::string> &changes);

// Runs command[0] (looked up on PATH) with its arguments, standard input and
// output as the options say, in the environment
// ClientEnvironment(options.environment). Every
// signal starts with its default disposition, unblocked: a test run in the
// background by a shell must not hand the program an ignored SIGINT.
bool StartProgram(ProgramRun *run, const std::vector<std::string> &command,
                  const StartOptions &options = {});
bool StartProgram(ProgramRun *run, const std::vector<std::string> &command,
                  const std::vector<std::string> &environment, bool quiet = false);

// Whether the program has ended; once it has, its wait status is in
// run->status. Asks and reaps, and ends nothing.
bool HasEnded(ProgramRun *run);
// Waits at most seconds for the program to end; true once it has.
bool WaitForExit(ProgramRun *run, double seconds);
// Ends whatever still runs in the program's process group and reaps it.
void StopProgram(ProgramRun *run);
// Reads the program's output while waiting at most seconds for it to end (a
// program with much to say would otherwise wait for room in the pipe). True
// once it has ended; *output holds what it wrote.
bool CollectOutputUntilExit(ProgramRun *run, double seconds, std::string *output);
// Reads the program's output (a pipe or a terminal) as it comes, for at most
// seconds, until enough(*output) holds; true once it held. False when the
// time ran out or the program closed its output first.
bool CollectOutputUntil(ProgramRun *run, double seconds, std::string *output,
                        const std::function<bool(const std::string &)> &enough);
// Runs the command to its end, at most seconds, and leaves nothing of it
// running. True when it exited with status 0; its standard output goes into
// *output when that is given.
bool RunToEnd(const std::vector<std::string> &command,
              const std::vector<std::string> &environment = {}, double seconds = 10.0,
              std::string *output = nullptr, bool quiet = false);
// What the program has written to standard error so far, where it was
// started with StartOptions::errorToFile; "" otherwise.
std::string StandardError(const ProgramRun &run);
// "exit status N", "killed by signal N" or "still running", for messages.
std::string DescribeStatus(ProgramRun *run);
// The processes whose environment holds the setting (NAME=VALUE): a mark a
// program was started with reaches whatever it starts in turn, daemons too.
// Only the caller's own user's processes can be read.
std::vector<pid_t> ProcessesCarrying(const std::string &setting);
// A process's command line, its words joined by spaces; "" once it is gone.
std::string CommandLineOf(pid_t pid);

#endif
