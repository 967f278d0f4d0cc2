// process.cpp: starting, watching and ending the programs the tests drive.

#include "process.h"

#include "files.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/close_range.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <thread>

// Starts programs in process groups of their own, reads their output, waits for them and kills
// what is left. StartProgram opens the child's ends and the test's ends, forks, and records pid
// and group in the ProgramRun; the child detaches itself before exec. HasEnded and StopProgram do
// the reaping, and both then set pid to -1, so that no process is waited for twice. StopProgram
// also cleans up after a start that failed halfway, since it skips fields still at -1 or empty.
double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

bool WaitUntil(double seconds, const std::function<bool()> &condition, double longestPause)
{
    const Clock::time_point start = Clock::now();
    double pause = std::min(0.001, longestPause);
    for (;;) {
        // Asked before the time is checked, so the condition is tried at least once even with no
        // time left, and once more after the last pause.
        if (condition()) {
            return true;
        }
        const double left = seconds - SecondsSince(start);
        if (left <= 0) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(std::min(pause, left)));
        pause = std::min(pause * 2, longestPause);
    }
}

ProgramRun::~ProgramRun()
{
    StopProgram(this);
}

// The programs' home: made on first use, removed with its contents when the
// test process ends.
static const std::string &ClientHome()
{
    struct Home {
        std::string path = MakeTemporaryDirectory("home");
        ~Home()
        {
            RemoveTree(path);
        }
    };
    // Built by the first call and destroyed at the normal exit of the test process, so every
    // program started in between shares one HOME.
    static const Home home;
    return home.path;
}

// The entry of the same variable in environment, or end.
static std::vector<std::string>::iterator FindVariable(std::vector<std::string> *environment,
                                                       const std::string &name)
{
    // The "=" is part of the comparison, so that "LANG" does not match an entry "LANGUAGE=en".
    return std::find_if(environment->begin(), environment->end(), [&](const std::string &entry) {
        return entry.compare(0, name.size() + 1, name + "=") == 0;
    });
}

std::vector<std::string> ClientEnvironment(const std::vector<std::string> &changes)
{
    std::vector<std::string> environment = {"HOME=" + ClientHome(), "LANG=C.UTF-8"};
    for (const char *inherited :
         {"PATH", "LD_LIBRARY_PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
        if (const char *value = std::getenv(inherited)) {
            environment.push_back(std::string(inherited) + "=" + value);
        }
    }
    // Applied in order, so a later change to the same name wins. "HOME=/x" erases the old entry
    // and appends the new one; a bare "HOME" has no "=", so it is only erased.
    for (const std::string &change : changes) {
        const std::string name = change.substr(0, change.find('='));
        auto existing = FindVariable(&environment, name);
        if (existing != environment.end()) {
            environment.erase(existing);
        }
        if (change.find('=') != std::string::npos) {
            environment.push_back(change);
        }
    }
    return environment;
}

static std::vector<char *> PointersTo(const std::vector<std::string> &words)
{
    // The extra null element ends the list, as exec requires. The pointers lead into the words
    // themselves, which must stay alive and unchanged until exec.
    std::vector<char *> pointers(words.size() + 1, nullptr);
    std::transform(words.begin(), words.end(), pointers.begin(),
                   [](const std::string &word) { return const_cast<char *>(word.c_str()); });
    return pointers;
}

static void Redirect(const char *path, int flags, int descriptor)
{
    int file = open(path, flags);
    if (file >= 0) {
        dup2(file, descriptor);
        close(file);
    }
}

// In a freshly forked child: die with the parent, take every signal's default
// disposition, inherit no descriptor but the standard three, and keep stdin
// away unless it is to be a terminal. A test run by make or a build daemon
// holds descriptors of theirs, which would count against a program's limit
// of open files and keep their pipes open.
static void DetachChild(const StartOptions &options)
{
    // The signal comes when the thread that forked ends, not just the process, so a program must
    // be started from a thread that outlives it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // Marks the descriptors instead of closing them, because StartProgram still needs its error
    // file and the exec pipe after this returns. The loop stands in where the kernel refuses the
    // call.
    if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
        for (int descriptor = 3; descriptor < 1024; ++descriptor) {
            fcntl(descriptor, F_SETFD, FD_CLOEXEC);
        }
    }
    // exec itself resets signals that have a handler, but leaves ignored ones ignored and keeps
    // the signal mask, hence both steps.
    for (int number = 1; number < NSIG; ++number) {
        signal(number, SIG_DFL);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // Either call makes the child the leader of a group numbered like its pid, which is what
    // StopProgram kills.
    if (options.newSession) {
        setsid();
    } else {
        setpgid(0, 0);
    }
    if (options.input == Input::Null) {
        Redirect("/dev/null", O_RDWR, STDIN_FILENO);
    }
    if (options.quiet) {
        Redirect("/dev/null", O_WRONLY, STDERR_FILENO);
    }
    // Comes after quiet and so wins over it; errorToFile, applied by StartProgram once this
    // returns, wins over both.
    if (options.errorToOutput) {
        dup2(STDOUT_FILENO, STDERR_FILENO);
    }
    for (int descriptor : options.closed) {
        close(descriptor);
    }
}

// A pseudo-terminal in raw mode (no line-end translation): *controller for
// the test, *terminal for the child, both closed on exec. False when none
// could be opened.
static bool OpenTerminal(int *controller, int *terminal)
{
    termios raw;
    cfmakeraw(&raw);
    if (openpty(controller, terminal, nullptr, &raw, nullptr) != 0) {
        return false;
    }
    // openpty takes no close-on-exec flag, so it is set afterwards. The child's dup2 does not copy
    // the flag, so its standard descriptors survive exec.
    fcntl(*controller, F_SETFD, FD_CLOEXEC);
    fcntl(*terminal, F_SETFD, FD_CLOEXEC);
    return true;
}

// Opens what the child's standard output will be: *childEnd for the child,
// run->output or run->outputFile for the test. False when it cannot.
static bool OpenOutput(Output kind, ProgramRun *run, int *childEnd)
{
    switch (kind) {
    case Output::Pipe: {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) {
            return false;
        }
        run->output = ends[0];
        *childEnd = ends[1];
        return true;
    }
    case Output::File: {
        run->outputFile = MakeTemporaryDirectory("output");
        if (run->outputFile.empty()) {
            return false;
        }
        // Nothing may return while outputFile is still the bare directory: StopProgram cuts off
        // the last component and removes the rest, which would then be /tmp. The same holds for
        // errorFile.
        run->outputFile += "/standard-output";
        *childEnd = open(run->outputFile.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        return *childEnd >= 0;
    }
    case Output::Terminal:
        return OpenTerminal(&run->output, childEnd);
    }
    return false;
}

// Reads exactly size bytes unless the writers close first; true when it did.
static bool ReadWhole(int descriptor, void *into, size_t size)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t count = read(descriptor, static_cast<char *>(into) + done, size - done);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return false;
        }
        done += static_cast<size_t>(count);
    }
    return true;
}

bool StartProgram(ProgramRun *run, const std::vector<std::string> &command,
                  const StartOptions &options)
{
    StopProgram(run);
    int childOutput = -1, childInput = -1;
    if (!OpenOutput(options.output, run, &childOutput) ||
        (options.input == Input::Terminal && !OpenTerminal(&run->inputTerminal, &childInput))) {
        if (childOutput >= 0) {
            close(childOutput);
        }
        StopProgram(run);
        return false;
    }
    int childError = -1;
    if (options.errorToFile) {
        run->errorFile = MakeTemporaryDirectory("error");
        if (!run->errorFile.empty()) {
            run->errorFile += "/standard-error";
            childError = open(run->errorFile.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        }
        if (childError < 0) {
            close(childOutput);
            StopProgram(run);
            return false;
        }
    }
    // Prepared before the fork, so that the home directory belongs to the test process and the
    // child need not allocate memory, which could hang if another thread held the allocator's
    // lock.
    const std::vector<std::string> environment = ClientEnvironment(options.environment);
    std::vector<char *> arguments = PointersTo(command);
    std::vector<char *> variables = PointersTo(environment);
    // The child says through this pipe when it calls exec.
    int execMoment[2];
    if (pipe2(execMoment, O_CLOEXEC) != 0) {
        execMoment[0] = execMoment[1] = -1;
    }
    pid_t pid = fork();
    if (pid == 0) {
        // Standard output has to be in place before DetachChild, which may copy it to standard
        // error.
        dup2(childOutput, STDOUT_FILENO);
        if (childInput >= 0) {
            dup2(childInput, STDIN_FILENO);
        }
        DetachChild(options);
        if (childError >= 0) {
            dup2(childError, STDERR_FILENO);
        }
        // The steady clock reads the same in both processes, so the parent can use the raw count.
        const Clock::rep now = Clock::now().time_since_epoch().count();
        [[maybe_unused]] const ssize_t written = write(execMoment[1], &now, sizeof now);
        execvpe(arguments[0], arguments.data(), variables.data());
        // Not exit, which would run the static destructors and remove the home directory the test
        // process still uses. A command that cannot be run thus shows as exit status 127, after
        // StartProgram has returned true.
        _exit(127);
    }
    // While the parent held copies of the child's ends, reading the output would never come to its
    // end.
    close(childOutput);
    if (childError >= 0) {
        close(childError);
    }
    if (childInput >= 0) {
        close(childInput);
    }
    // Closed before the read, which would otherwise wait for ever on a child that died without
    // writing. Once the moment has arrived, the child has finished detaching.
    close(execMoment[1]);
    Clock::rep moment = 0;
    const bool told = pid > 0 && ReadWhole(execMoment[0], &moment, sizeof moment);
    close(execMoment[0]);
    if (pid < 0) {
        StopProgram(run);
        return false;
    }
    run->execMoment = told ? Clock::time_point(Clock::duration(moment)) : Clock::now();
    // Repeats what the child does, for when the pipe could not be made and the child may not have
    // got that far. With newSession it must not happen: setsid fails for a process that already
    // leads a group.
    if (!options.newSession) {
        setpgid(pid, pid);
    }
    run->pid = pid;
    run->group = pid;
    run->status = -1;
    return true;
}

bool StartProgram(ProgramRun *run, const std::vector<std::string> &command,
                  const std::vector<std::string> &environment, bool quiet)
{
    StartOptions options;
    options.environment = environment;
    options.quiet = quiet;
    return StartProgram(run, command, options);
}

bool HasEnded(ProgramRun *run)
{
    if (run->pid <= 0) {
        return true;
    }
    int status = 0;
    if (waitpid(run->pid, &status, WNOHANG) != run->pid) {
        return false;
    }
    run->status = status;
    // The kernel may give a reaped pid to another process, so it is forgotten. The group stays,
    // for StopProgram to kill what the program left behind.
    run->pid = -1;
    return true;
}

bool WaitForExit(ProgramRun *run, double seconds)
{
    const auto ended = [run] { return HasEnded(run); };
    return WaitUntil(seconds, ended, 0.002);
}

void StopProgram(ProgramRun *run)
{
    // The check matters: a group of -1 would turn the call below into kill(1, SIGKILL), and 0
    // would hit the test's own group.
    if (run->group > 0) {
        // The program, and anything it left behind in its group.
        kill(-run->group, SIGKILL);
        run->group = -1;
    }
    if (run->pid > 0) {
        int status = 0;
        // Blocks until the program is gone, so the kill has to come first. One that had already
        // ended but was not yet reaped keeps its own status.
        waitpid(run->pid, &status, 0);
        run->status = status;
        run->pid = -1;
    }
    if (run->output >= 0) {
        close(run->output);
        run->output = -1;
    }
    if (run->inputTerminal >= 0) {
        close(run->inputTerminal);
        run->inputTerminal = -1;
    }
    for (std::string *file : {&run->outputFile, &run->errorFile}) {
        if (!file->empty()) {
            RemoveTree(file->substr(0, file->rfind('/')));
            file->clear();
        }
    }
}

std::string StandardError(const ProgramRun &run)
{
    return run.errorFile.empty() ? "" : ReadTextFile(run.errorFile);
}

// What reading run->output came to.
enum class Reading { Enough, Closed, TimedOut };

// Reads run->output until enough(*output) holds or its writers have all
// closed it (a terminal then answers EIO), at most seconds.
static Reading ReadUntil(ProgramRun *run, double seconds, std::string *output,
                         const std::function<bool(const std::string &)> &enough)
{
    const Clock::time_point start = Clock::now();
    char buffer[65536];
    for (;;) {
        // Checked before reading, so text the caller already had in *output counts, and it is
        // kept: new text is appended.
        if (enough(*output)) {
            return Reading::Enough;
        }
        const double left = seconds - SecondsSince(start);
        pollfd readable = {run->output, POLLIN, 0};
        // The 1 added makes up for the cut-off fraction: 0.0004 s left waits 1 ms, where 0 would
        // make poll return at once.
        if (left <= 0 || poll(&readable, 1, static_cast<int>(left * 1000) + 1) != 1) {
            return Reading::TimedOut;
        }
        const ssize_t count = read(run->output, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return Reading::Closed;
        }
        output->append(buffer, static_cast<std::size_t>(count));
    }
}

static bool ReadToEnd(ProgramRun *run, double seconds, std::string *output)
{
    return ReadUntil(run, seconds, output, [](const std::string &) { return false; }) ==
           Reading::Closed;
}

bool CollectOutputUntil(ProgramRun *run, double seconds, std::string *output,
                        const std::function<bool(const std::string &)> &enough)
{
    return run->output >= 0 && ReadUntil(run, seconds, output, enough) == Reading::Enough;
}

bool CollectOutputUntilExit(ProgramRun *run, double seconds, std::string *output)
{
    const Clock::time_point start = Clock::now();
    // Succeeds only when every writer has closed the output, so a background process that
    // inherited it can use up the time even after the program has ended. With Output::File the
    // descriptor is -1 and this is skipped.
    if (run->output >= 0 && !ReadToEnd(run, seconds, output)) {
        return false;
    }
    // Only the rest of the time is left for this. It may be below zero, but WaitUntil still asks
    // once.
    if (!WaitForExit(run, seconds - SecondsSince(start))) {
        return false;
    }
    if (!run->outputFile.empty()) {
        *output += ReadTextFile(run->outputFile);
    }
    return true;
}

bool RunToEnd(const std::vector<std::string> &command, const std::vector<std::string> &environment,
              double seconds, std::string *output, bool quiet)
{
    ProgramRun run;
    std::string written;
    // The order counts: status means something only after the program has been reaped.
    const bool succeeded = StartProgram(&run, command, environment, quiet) &&
                           CollectOutputUntilExit(&run, seconds, &written) &&
                           WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0;
    StopProgram(&run);
    if (output != nullptr) {
        *output = succeeded ? written : "";
    }
    return succeeded;
}

std::string DescribeStatus(ProgramRun *run)
{
    // Asking also reaps, which brings the status up to date. A run that never started keeps -1,
    // neither an exit nor a signal, and gives "wait status -1".
    if (!HasEnded(run)) {
        return "still running";
    }
    if (WIFEXITED(run->status)) {
        return "exit status " + std::to_string(WEXITSTATUS(run->status));
    }
    if (WIFSIGNALED(run->status)) {
        return "killed by signal " + std::to_string(WTERMSIG(run->status));
    }
    return "wait status " + std::to_string(run->status);
}

std::vector<pid_t> ProcessesCarrying(const std::string &setting)
{
    std::vector<pid_t> found;
    DIR *processes = opendir("/proc");
    if (processes == nullptr) {
        return found;
    }
    while (const dirent *process = readdir(processes)) {
        const std::string entry = process->d_name;
        if (entry.empty() || entry.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::istringstream settings(ReadTextFile("/proc/" + entry + "/environ"));
        std::string one;
        bool carries = false;
        // Entries end in a null and are compared whole, so "A=1" does not match "A=10". The kernel
        // shows the environment as it was at exec; an unreadable one is empty and matches nothing.
        while (!carries && std::getline(settings, one, '\0')) {
            carries = one == setting;
        }
        if (carries) {
            found.push_back(static_cast<pid_t>(std::stol(entry)));
        }
    }
    closedir(processes);
    return found;
}

std::string CommandLineOf(pid_t pid)
{
    std::string command = ReadTextFile("/proc/" + std::to_string(pid) + "/cmdline");
    // Each word ends in a null, the last one too: "sleep", "5" becomes "sleep 5 ", and the loop
    // takes the final space off.
    std::replace(command.begin(), command.end(), '\0', ' ');
    while (!command.empty() && command.back() == ' ') {
        command.pop_back();
    }
    return command;
}
