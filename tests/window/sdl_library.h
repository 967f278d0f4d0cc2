// sdl_library.h: which SDL 1.2 a running program has loaded.

#ifndef SDL_LIBRARY_H
#define SDL_LIBRARY_H

#include <sys/types.h>

#include <string>
#include <vector>

// The path of the SDL 1.2 library mapped into the process, or "".
std::string LoadedSdlLibrary(pid_t pid);
// What SDL_Linked_Version of that library reports, as {major, minor, patch},
// or {} when it cannot be loaded.
std::vector<int> SdlLibraryVersion(const std::string &library);
// sdl12-compat reports 1.2.50 or later; the classic library stopped at 1.2.15.
bool IsSdl12Compat(const std::vector<int> &version);

#endif
