// files.cpp: reading files and /proc, private directories, and sockets.

#include "files.h"

#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

// Reads text files and /proc entries, makes and removes scratch directories, and probes or binds
// Unix sockets. What cannot be opened, made or connected to comes back as an empty result, -1 or
// false; RemoveTree drops its errors. The functions share no state, so none needs another called
// first, though MappedGraphicsLibraries filters what MappedLibraries returns.
std::string ReadTextFile(const std::string &path)
{
    std::ifstream file(path);
    std::stringstream contents;
    // Copies to the end of the file rather than by its size, which /proc gives as 0.
    contents << file.rdbuf();
    return contents.str();
}

std::vector<std::string> LinesOf(const std::string &text)
{
    std::istringstream lines(text);
    std::vector<std::string> all;
    for (std::string line; std::getline(lines, line);) {
        all.push_back(line);
    }
    return all;
}

bool WriteTextFile(const std::string &path, const std::string &text)
{
    std::error_code failure;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), failure);
    std::ofstream file(path);
    file << text;
    // Closing flushes the buffer, so that a full disk shows in good() below.
    file.close();
    return !failure && file.good();
}

std::string MakeTemporaryDirectory(const char *purpose)
{
    std::string pattern = std::string("/tmp/gradient-window-") + purpose + "-XXXXXX";
    // mkdtemp writes over the six X's in place, so it needs a writable copy with its own
    // terminating null.
    std::vector<char> path(pattern.begin(), pattern.end());
    path.push_back('\0');
    return mkdtemp(path.data()) != nullptr ? std::string(path.data()) : "";
}

void RemoveTree(const std::string &path)
{
    std::error_code ignored;
    // Given an error code, a failed removal does not throw, which matters to the destructors that
    // end up here.
    std::filesystem::remove_all(path, ignored);
}

long StatusKibibytes(pid_t pid, const char *field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    // The colon keeps a field from matching a longer name; strtol skips the blanks and stops at
    // the unit, so "VmRSS:   5120 kB" gives 5120.
    const std::string prefix = std::string(field) + ":";
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0) {
            return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
        }
    }
    return -1;
}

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
        // Looks for ".so" after the last slash only, so a directory's name cannot match; a library
        // is usually mapped in several pieces.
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
                break;
            }
        }
    }
    return graphics;
}

bool Listens(const std::string &socketPath)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    // Equality is refused too: the path needs a null after it, which copy does not write and the
    // zeroed address supplies. Linux has 108 bytes here, so 107 fit.
    if (socketPath.size() >= sizeof address.sun_path) {
        return false;
    }
    socketPath.copy(address.sun_path, socketPath.size());
    const int client = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool connected =
        client >= 0 &&
        connect(client, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    if (client >= 0) {
        close(client);
    }
    return connected;
}

int BindUnixSocket(const std::string &socketPath)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (socketPath.size() >= sizeof address.sun_path) {
        return -1;
    }
    socketPath.copy(address.sun_path, socketPath.size());
    const int bound = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Without a listen call, connecting is refused and Listens answers false. Closing the
    // descriptor leaves the socket file in place.
    if (bound >= 0 &&
        bind(bound, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        close(bound);
        return -1;
    }
    return bound;
}
