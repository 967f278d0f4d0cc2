// files.cpp: reading files, and private directories.

#include "files.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

// Moves whole text files between disk and strings, splits text into lines, manages temporary
// directories and picks one number out of a /proc status file. Failures come back as an empty
// string, false or -1, except in RemoveTree, which drops them.
std::string ReadTextFile(const std::string &path)
{
    std::ifstream file(path);
    std::stringstream contents;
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
    // Closing flushes the buffer, so a write that fails only now still shows in good() below.
    file.close();
    return !failure && file.good();
}

std::string MakeTemporaryDirectory(const char *purpose)
{
    std::string pattern = std::string("/tmp/gradient-window-") + purpose + "-XXXXXX";
    // mkdtemp overwrites the X's in place, so it needs a writable, null-terminated copy.
    std::vector<char> path(pattern.begin(), pattern.end());
    path.push_back('\0');
    return mkdtemp(path.data()) != nullptr ? std::string(path.data()) : "";
}

void RemoveTree(const std::string &path)
{
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

long StatusKibibytes(pid_t pid, const char *field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    const std::string prefix = std::string(field) + ":";
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0) {
            // strtol skips the blanks and stops at the unit: "VmRSS:   1234 kB" gives 1234.
            return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
        }
    }
    return -1;
}
