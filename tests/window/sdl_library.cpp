// sdl_library.cpp: reading a program's SDL 1.2 from /proc and the library.

#include "sdl_library.h"

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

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
