// process.cpp: starting, watching and ending the programs the tests drive.

#include "process.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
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

// In a freshly forked child: die with the parent, take every signal's default
// disposition, and keep stdin away.
static void DetachChild()
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    for (int number = 1; number < NSIG; ++number) {
        signal(number, SIG_DFL);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    close(null);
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
                  const std::vector<std::string> &environment, bool quiet)
{
    StopProgram(run);
    int outputPipe[2];
    if (pipe2(outputPipe, O_CLOEXEC) != 0) {
        return false;
    }
    pid_t pid = fork();
    if (pid == 0) {
        DetachChild();
        setpgid(0, 0);
        dup2(outputPipe[1], STDOUT_FILENO);
        if (quiet) {
            int null = open("/dev/null", O_WRONLY);
            dup2(null, STDERR_FILENO);
            close(null);
        }
        ApplyEnvironment(environment);
        execvp(command[0].c_str(), ArgumentVector(command).data());
        _exit(127);
    }
    close(outputPipe[1]);
    if (pid < 0) {
        close(outputPipe[0]);
        return false;
    }
    setpgid(pid, pid);
    run->pid = pid;
    run->output = outputPipe[0];
    run->status = -1;
    return true;
}

bool WaitForExit(ProgramRun *run, double seconds)
{
    Clock::time_point start = Clock::now();
    for (;;) {
        if (!IsRunning(run)) {
            return true;
        }
        if (SecondsSince(start) >= seconds) {
            return false;
        }
        Pause(2);
    }
}

bool IsRunning(ProgramRun *run)
{
    if (run->pid <= 0) {
        return false;
    }
    int status = 0;
    if (waitpid(run->pid, &status, WNOHANG) == run->pid) {
        run->status = status;
        // Anything it left behind in its group goes too.
        kill(-run->pid, SIGKILL);
        run->pid = -1;
        return false;
    }
    return true;
}

void StopProgram(ProgramRun *run)
{
    if (run->pid > 0) {
        kill(-run->pid, SIGKILL);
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

std::string ReadOutput(ProgramRun *run)
{
    std::string output;
    char buffer[4096];
    ssize_t count;
    while (run->output >= 0 && (count = read(run->output, buffer, sizeof buffer)) > 0) {
        output.append(buffer, static_cast<size_t>(count));
    }
    return output;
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

bool RunSucceeds(const std::vector<std::string> &command,
                 const std::vector<std::string> &environment, double seconds, std::string *output,
                 bool quiet)
{
    ProgramRun run;
    std::string written;
    if (!StartProgram(&run, command, environment, quiet) ||
        !CollectOutputUntilExit(&run, seconds, &written) || !WIFEXITED(run.status) ||
        WEXITSTATUS(run.status) != 0) {
        return false;
    }
    if (output != nullptr) {
        *output = written;
    }
    return true;
}

std::string RunToEnd(const std::vector<std::string> &command,
                     const std::vector<std::string> &environment, double seconds, bool quiet)
{
    std::string output;
    return RunSucceeds(command, environment, seconds, &output, quiet) ? output : "";
}

std::string DescribeStatus(ProgramRun *run)
{
    if (IsRunning(run)) {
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

std::string LoadedSdlLibrary(pid_t pid)
{
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::string line;
    while (std::getline(maps, line)) {
        size_t path = line.find('/');
        if (path != std::string::npos && line.find("libSDL-1.2.so", path) != std::string::npos) {
            return line.substr(path);
        }
    }
    return "";
}

// SDL_Linked_Version's result, as SDL 1.2 lays it out.
struct LinkedVersion {
    unsigned char major, minor, patch;
};

std::vector<int> SdlLibraryVersion(const std::string &library)
{
    // Loaded in a child of its own: sdl12-compat loads SDL 2 as it is loaded,
    // and neither belongs in the test process.
    int resultPipe[2];
    if (library.empty() || pipe(resultPipe) != 0) {
        return {};
    }
    pid_t pid = fork();
    if (pid == 0) {
        close(resultPipe[0]);
        void *handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
        void *symbol = handle != nullptr ? dlsym(handle, "SDL_Linked_Version") : nullptr;
        if (symbol != nullptr) {
            auto linkedVersion = reinterpret_cast<const LinkedVersion *(*)()>(symbol);
            LinkedVersion version = *linkedVersion();
            ssize_t written = write(resultPipe[1], &version, sizeof version);
            _exit(written == sizeof version ? 0 : 1);
        }
        _exit(1);
    }
    close(resultPipe[1]);
    LinkedVersion version = {};
    ssize_t count = pid > 0 ? read(resultPipe[0], &version, sizeof version) : 0;
    close(resultPipe[0]);
    if (pid > 0) {
        waitpid(pid, nullptr, 0);
    }
    if (count != sizeof version) {
        return {};
    }
    return {version.major, version.minor, version.patch};
}

bool IsSdl12Compat(const std::vector<int> &version)
{
    return version.size() == 3 && version[0] == 1 && version[1] == 2 && version[2] >= 50;
}

long StatusKibibytes(pid_t pid, const char *field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    const std::string prefix = std::string(field) + ":";
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0) {
            return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
        }
    }
    return -1;
}

std::string ReadTextFile(const std::string &path)
{
    std::ifstream file(path);
    std::stringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

std::string MakeTemporaryDirectory(const char *purpose)
{
    std::string pattern = std::string("/tmp/gradient-window-") + purpose + "-XXXXXX";
    std::vector<char> path(pattern.begin(), pattern.end());
    path.push_back('\0');
    return mkdtemp(path.data()) != nullptr ? std::string(path.data()) : "";
}

void RemoveTree(const std::string &path)
{
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}
