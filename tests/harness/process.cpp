// process.cpp: starting, watching and ending the programs the tests drive.

#include "process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

void Pause(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

ProgramRun::~ProgramRun()
{
    StopProgram(this);
}

static std::vector<char *> ArgumentVector(const std::vector<std::string> &command)
{
    std::vector<char *> arguments;
    for (const std::string &argument : command) {
        // A plain loop reads more simply than std::transform with a lambda.
        // cppcheck-suppress useStlAlgorithm
        arguments.push_back(const_cast<char *>(argument.c_str()));
    }
    arguments.push_back(nullptr);
    return arguments;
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
// disposition, and keep stdin away.
static void DetachChild(const StartOptions &options)
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    for (int number = 1; number < NSIG; ++number) {
        signal(number, SIG_DFL);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (options.newSession) {
        setsid();
    } else {
        setpgid(0, 0);
    }
    Redirect("/dev/null", O_RDWR, STDIN_FILENO);
    if (options.quiet) {
        Redirect("/dev/null", O_WRONLY, STDERR_FILENO);
    }
}

static void ApplyEnvironment(const std::vector<std::string> &environment)
{
    for (const std::string &entry : environment) {
        size_t equals = entry.find('=');
        if (equals == std::string::npos) {
            unsetenv(entry.c_str());
        } else {
            setenv(entry.substr(0, equals).c_str(), entry.c_str() + equals + 1, 1);
        }
    }
}

bool StartProgram(ProgramRun *run, const std::vector<std::string> &command,
                  const StartOptions &options)
{
    StopProgram(run);
    int outputPipe[2];
    if (pipe2(outputPipe, O_CLOEXEC) != 0) {
        return false;
    }
    pid_t pid = fork();
    if (pid == 0) {
        dup2(outputPipe[1], STDOUT_FILENO);
        DetachChild(options);
        ApplyEnvironment(options.environment);
        execvp(command[0].c_str(), ArgumentVector(command).data());
        _exit(127);
    }
    close(outputPipe[1]);
    if (pid < 0) {
        close(outputPipe[0]);
        return false;
    }
    if (!options.newSession) {
        setpgid(pid, pid);
    }
    run->pid = pid;
    run->group = pid;
    run->output = outputPipe[0];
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
    run->pid = -1;
    return true;
}

bool WaitForExit(ProgramRun *run, double seconds)
{
    Clock::time_point start = Clock::now();
    while (!HasEnded(run)) {
        if (SecondsSince(start) >= seconds) {
            return false;
        }
        Pause(2);
    }
    return true;
}

void StopProgram(ProgramRun *run)
{
    if (run->group > 0) {
        // The program, and anything it left behind in its group.
        kill(-run->group, SIGKILL);
        run->group = -1;
    }
    if (run->pid > 0) {
        int status = 0;
        waitpid(run->pid, &status, 0);
        run->status = status;
        run->pid = -1;
    }
    if (run->output >= 0) {
        close(run->output);
        run->output = -1;
    }
}

bool CollectOutputUntilExit(ProgramRun *run, double seconds, std::string *output)
{
    Clock::time_point start = Clock::now();
    char buffer[65536];
    for (;;) {
        const double left = seconds - SecondsSince(start);
        pollfd readable = {run->output, POLLIN, 0};
        if (left <= 0 || poll(&readable, 1, static_cast<int>(left * 1000) + 1) != 1) {
            return false;
        }
        ssize_t count = read(run->output, buffer, sizeof buffer);
        if (count <= 0) {
            break; // the end of its output: it has ended or is about to
        }
        output->append(buffer, static_cast<size_t>(count));
    }
    return WaitForExit(run, seconds - SecondsSince(start));
}

bool RunToEnd(const std::vector<std::string> &command, const std::vector<std::string> &environment,
              double seconds, std::string *output, bool quiet)
{
    ProgramRun run;
    std::string written;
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
