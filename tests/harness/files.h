// files.h: what the tests and benchmarks read from files and /proc, the
// private directories they work in, and the sockets servers listen on.

#ifndef FILES_H
#define FILES_H

#include <sys/types.h>

#include <string>
#include <vector>

// The whole file, or "" when it cannot be read.
std::string ReadTextFile(const std::string &path);
// The lines of a text without their line ends: the words of a command written
// one a line, so that a word may hold spaces.
std::vector<std::string> LinesOf(const std::string &text);
// Writes the text to the file, making the directories it lies in; true when
// every byte was written.
bool WriteTextFile(const std::string &path, const std::string &text);
// A fresh directory under /tmp, removed with its contents by RemoveTree.
std::string MakeTemporaryDirectory(const char *purpose);
void RemoveTree(const std::string &path);
// A size from /proc/PID/status in KiB ("VmRSS" resident, "VmHWM" peak
// resident), or -1.
long StatusKibibytes(pid_t pid, const char *field);
// The paths of the shared libraries mapped into the process, each once, in
// the order of their first mapping.
std::vector<std::string> MappedLibraries(pid_t pid);
// Those of them that implement OpenGL, EGL or Vulkan, or that such an
// implementation loads (Mesa's drivers, LLVM).
std::vector<std::string> MappedGraphicsLibraries(pid_t pid);
// Whether a server listens on the Unix socket at the path.
bool Listens(const std::string &socketPath);
// A Unix socket bound at the path, on which nobody listens: its descriptor,
// which the caller closes, or -1.
int BindUnixSocket(const std::string &socketPath);

#endif
