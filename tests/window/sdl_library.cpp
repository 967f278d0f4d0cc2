// sdl_library.cpp: reading a program's SDL 1.2 from /proc and the library.

#include "sdl_library.h"

#include "program_fixture.h"

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

// Learns what a running process has loaded by parsing its maps under /proc, then narrows that list
// by file name or by root directory. The SDL 2 version comes from the file name alone, while the
// SDL 1.2 version comes from calling the library in a forked child. Each query on a process reads
// the maps anew, and one whose maps cannot be opened yields an empty result.
std::vector<std::string> MappedLibraries(pid_t pid)
{
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::vector<std::string> libraries;
    std::string line;
    while (std::getline(maps, line)) {
        const size_t start = line.find('/');
        if (start == std::string::npos) {
            continue;
        }
        const std::string path = line.substr(start);
        // The search starts at the last slash, so a directory with .so in its name does not count.
        // A library has a line for each of its mappings, hence the check for duplicates.
        if (path.find(".so", path.rfind('/')) != std::string::npos &&
            std::find(libraries.begin(), libraries.end(), path) == libraries.end()) {
            libraries.push_back(path);
        }
    }
    return libraries;
}

std::vector<std::string> MappedGraphicsLibraries(pid_t pid)
{
    // Names as libglvnd, Mesa, the Vulkan loader and LLVM give them (libGL
    // also begins libGLX, libGLdispatch and libGLESv2). libdrm and libgbm are
    // not among them: SDL links those itself.
    const char *const graphicsNames[] = {"libGL",   "libEGL",     "libOSMesa", "libvulkan",
                                         "libLLVM", "libgallium", "_dri.so"};
    std::vector<std::string> graphics;
    for (const std::string &library : MappedLibraries(pid)) {
        const std::string name = library.substr(library.rfind('/') + 1);
        for (const char *graphicsName : graphicsNames) {
            if (name.find(graphicsName) != std::string::npos) {
                graphics.push_back(library);
                // One match is enough; going on could list the same library twice.
                break;
            }
        }
    }
    return graphics;
}

std::vector<std::string> LibrariesFromOutsideTheStacksRoot(pid_t pid)
{
    const std::string root = TestSetting("GRADIENT_WINDOW_SDL_ROOT");
    std::vector<std::string> outside;
    if (root.empty() || TestSetting("GRADIENT_WINDOW_RUNNER").empty()) {
        return outside;
    }
    const std::vector<std::string> mapped = MappedLibraries(pid);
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
    // Both numbers must be there: libSDL2-2.0.so.0.2800.5 gives 2800 and 5, and so {2, 28, 5}.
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
            // _exit skips the exit handlers and the buffered output that the child inherited from
            // the test process.
            _exit(written == sizeof version ? 0 : 1);
        }
        _exit(1);
    }
    // The parent's write end must be closed before the read. Otherwise a child that ends without
    // writing would leave the read waiting for an end of file that never comes.
    close(resultPipe[1]);
    LinkedVersion version = {};
    ssize_t count = pid > 0 ? read(resultPipe[0], &version, sizeof version) : 0;
    close(resultPipe[0]);
    if (pid > 0) {
        waitpid(pid, nullptr, 0);
    }
    // A failed fork, a library that could not be loaded and a child that crashed all end here, as
    // fewer than three bytes arrived.
    if (count != sizeof version) {
        return {};
    }
    return {version.major, version.minor, version.patch};
}

bool IsSdl12Compat(const std::vector<int> &version)
{
    // The size is tested first, so an empty version gives false without being indexed; {1, 2, 15}
    // gives false and {1, 2, 50} true.
    return version.size() == 3 && version[0] == 1 && version[1] == 2 && version[2] >= 50;
}
