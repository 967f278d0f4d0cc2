// process.h: programs started by the tests and benchmarks, watched and ended
// by them.
//
// Every process started here dies with the process that started it, so a
// crashed test leaves nothing running.

#ifndef PROCESS_H
#define PROCESS_H

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start);
void Pause(int milliseconds);

// One started program, in a process group of its own. Its destructor ends
// the group (StopProgram).
struct ProgramRun {
    pid_t pid = -1;   // while it has not been seen to end
    pid_t group = -1; // its process group, until StopProgram
    int output = -1;  // read end of the program's standard output
    int status = -1;  // wait status, once it has ended

    ProgramRun() = default;
    ProgramRun(const ProgramRun &) = delete;
    ProgramRun &operator=(const ProgramRun &) = delete;
    ~ProgramRun();
};

// How a program is started, beyond its command.
struct StartOptions {
    // Each entry is "NAME=VALUE", which sets NAME, or a bare "NAME", which
    // removes it; the rest of the environment is the test's.
    std::vector<std::string> environment;
    bool quiet = false;      // standard error to /dev/null rather than the test's
    bool newSession = false; // no controlling terminal (setsid)
};

// Runs command[0] (looked up on PATH) with its arguments, standard input on
// /dev/null and standard output into run->output. Every signal starts with its
// default disposition, unblocked: a test run in the background by a shell must
// not hand the program an ignored SIGINT.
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
// Runs the command to its end, at most seconds, and leaves nothing of it
// running. True when it exited with status 0; its standard output goes into
// *output when that is given.
bool RunToEnd(const std::vector<std::string> &command,
              const std::vector<std::string> &environment = {}, double seconds = 10.0,
              std::string *output = nullptr, bool quiet = false);
// "exit status N", "killed by signal N" or "still running", for messages.
std::string DescribeStatus(ProgramRun *run);

#endif
