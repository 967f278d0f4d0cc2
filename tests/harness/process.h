// process.h: programs started by the tests, watched and ended by them.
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

// One started program. Its destructor ends it (StopProgram).
struct ProgramRun {
    pid_t pid = -1;
    int output = -1; // read end of the program's standard output
    int status = -1; // wait status, once it has ended

    ProgramRun() = default;
    ProgramRun(const ProgramRun &) = delete;
    ProgramRun &operator=(const ProgramRun &) = delete;
    ~ProgramRun();
};

// Runs command[0] (looked up on PATH) with its arguments in a process group
// of its own, standard input on /dev/null and standard output into
// run->output. Each entry of environment is "NAME=VALUE", which sets NAME,
// or a bare "NAME", which removes it. Every signal starts with its default
// disposition, unblocked: a test run in the background by a shell must not
// hand the program an ignored SIGINT. Standard error stays the test's unless
// quiet is set.
bool StartProgram(ProgramRun *run, const std::vector<std::string> &command,
                  const std::vector<std::string> &environment = {}, bool quiet = false);
// Waits at most seconds for the program to end. True once it has ended; the
// wait status is then in run->status.
bool WaitForExit(ProgramRun *run, double seconds);
bool IsRunning(ProgramRun *run);
// Ends the program's whole process group if it still runs and reaps it.
void StopProgram(ProgramRun *run);
// Everything the program wrote to standard output; call once it has ended.
std::string ReadOutput(ProgramRun *run);
// Reads the program's output while waiting at most seconds for it to end (a
// program with much to say would otherwise wait for room in the pipe). True
// once it has ended; *output holds what it wrote.
bool CollectOutputUntilExit(ProgramRun *run, double seconds, std::string *output);
// Runs the command to its end, at most seconds; true when it exited with 0.
// Its standard output goes into *output when that is given.
bool RunSucceeds(const std::vector<std::string> &command,
                 const std::vector<std::string> &environment = {}, double seconds = 10.0,
                 std::string *output = nullptr, bool quiet = false);
// The same for a command whose output is wanted: "" if it failed to start,
// ran too long or did not exit with 0.
std::string RunToEnd(const std::vector<std::string> &command,
                     const std::vector<std::string> &environment = {}, double seconds = 10.0,
                     bool quiet = false);
// "exit status N", "killed by signal N" or "still running", for messages.
std::string DescribeStatus(ProgramRun *run);

// The path of the SDL 1.2 library mapped into the process, or "".
std::string LoadedSdlLibrary(pid_t pid);
// What SDL_Linked_Version of that library reports, as {major, minor, patch},
// or {} when it cannot be loaded. sdl12-compat reports 1.2.50 or later.
std::vector<int> SdlLibraryVersion(const std::string &library);
bool IsSdl12Compat(const std::vector<int> &version);
// A size from /proc/PID/status in KiB ("VmRSS" resident, "VmHWM" peak
// resident), or -1.
long StatusKibibytes(pid_t pid, const char *field);

// The whole file, or "" when it cannot be read.
std::string ReadTextFile(const std::string &path);
// A fresh directory under /tmp, removed with its contents by RemoveTree.
std::string MakeTemporaryDirectory(const char *purpose);
void RemoveTree(const std::string &path);

#endif
