// sdl_library.cpp: reading a program's SDL 1.2 from /proc and the library.

#include "sdl_library.h"

#include "program_fixture.h"

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iterator>

// Finds the SDL files a live process has loaded by searching its mapped libraries by name, and
// learns the SDL 1.2 version by calling into that library from a forked child. The path from
// LoadedSdlLibrary suits SdlLibraryVersion, whose result suits IsSdl12Compat. Failure travels
// along as an empty path, then an empty version, which counts as not compat.
std::vector<std::string> LibrariesFromOutsideTheStacksRoot(pid_t pid)
{
    const std::string root = TestSetting("GRADIENT_WINDOW_SDL_ROOT");
    std::vector<std::string> outside;
    // An empty result can therefore also mean that a setting was missing and nothing was compared.
    if (root.empty() || TestSetting("GRADIENT_WINDOW_RUNNER").empty()) {
        return outside;
    }
    const std::vector<std::string> mapped = MappedLibraries(pid);
    // The added slash keeps siblings out: for the root /opt/sdl, /opt/sdl2/libX.so counts as
    // outside.
    std::copy_if(mapped.begin(), mapped.end(), std::back_inserter(outside),
                 [&root](const std::string &library) { return library.rfind(root + "/", 0) != 0; });
    return outside;
}

// The path of the first library mapped into the process whose name holds
// the given text, or "".
static std::string LoadedLibrary(pid_t pid, const std::string &name)
{
    const std::vector<std::string> libraries = MappedLibraries(pid);
    const auto named =
        std::find_if(libraries.begin(), libraries.end(), [&name](const std::string &library) {
            // The search starts at the last slash, so a directory with a matching name does not
            // count.
            return library.find(name, library.rfind('/')) != std::string::npos;
        });
    return named != libraries.end() ? *named : "";
}

std::string LoadedSdlLibrary(pid_t pid)
{
    return LoadedLibrary(pid, "libSDL-1.2.so");
}

std::vector<int> LoadedSdl2Version(pid_t pid)
{
    const std::string prefix = "libSDL2-2.0.so.0.";
    const std::string library = LoadedLibrary(pid, prefix);
    int minorTimesHundred = 0, patch = 0;
    // For libSDL2-2.0.so.0.3000.2 this reads 3000 and 2, which gives {2, 30, 2}; a name without
    // both numbers gives {}.
    if (library.empty() || std::sscanf(library.c_str() + library.rfind(prefix) + prefix.size(),
                                       "%d.%d", &minorTimesHundred, &patch) != 2) {
        return {};
    }
    return {2, minorTimesHundred / 100, patch};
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
            // _exit skips the exit handlers and buffered output that the child copied from the
            // test process.
            _exit(written == sizeof version ? 0 : 1);
        }
        _exit(1);
    }
    // With this end left open, the read below would wait for ever when the child ends without
    // writing.
    close(resultPipe[1]);
    LinkedVersion version = {};
    ssize_t count = pid > 0 ? read(resultPipe[0], &version, sizeof version) : 0;
    close(resultPipe[0]);
    if (pid > 0) {
        waitpid(pid, nullptr, 0);
    }
    // Covers a failed fork (0), a child that wrote nothing (0) and a failed read (-1).
    if (count != sizeof version) {
        return {};
    }
    return {version.major, version.minor, version.patch};
}

bool IsSdl12Compat(const std::vector<int> &version)
{
    return version.size() == 3 && version[0] == 1 && version[1] == 2 && version[2] >= 50;
}
