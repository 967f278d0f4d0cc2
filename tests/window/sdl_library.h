// sdl_library.h: which SDL 1.2, and which other libraries, a running program
// has loaded.

#ifndef SDL_LIBRARY_H
#define SDL_LIBRARY_H

#include "files.h"

#include <sys/types.h>

#include <string>
#include <vector>

// Of the libraries mapped into the process (MappedLibraries, files.h), those
// that lie outside the root of the stack the test runs on
// (GRADIENT_WINDOW_SDL_ROOT, run through its loader): whatever the root
// lacks, its loader takes from this machine. None on a stack that is loaded
// beside this machine's own libraries.
std::vector<std::string> LibrariesFromOutsideTheStacksRoot(pid_t pid);
// The path of the SDL 1.2 library mapped into the process, or "".
std::string LoadedSdlLibrary(pid_t pid);
// What SDL_Linked_Version of that library reports, as {major, minor, patch},
// or {} when it cannot be loaded.
std::vector<int> SdlLibraryVersion(const std::string &library);
// The version of the SDL 2 library mapped into the process, read from its
// file name (libSDL2-2.0.so.0.MMNN.P is 2.MM.P; sdl2-compat names itself so
// too), or {} when it has none.
std::vector<int> LoadedSdl2Version(pid_t pid);
// sdl12-compat reports 1.2.50 or later; the classic library stopped at 1.2.15.
bool IsSdl12Compat(const std::vector<int> &version);

#endif
