// failure_causes.cpp: the environment and the process's limits, as a failed
// start's reason names them.

#include "failure_causes.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Less room than this is named. A start that shows the picture takes a few
// MiB of address space beyond the loaded libraries on X11 (more through
// OpenGL or EGL), and at least three files beyond the standard ones (the
// display's connection among them): no SDL started with fewer than six open
// files at most.
constexpr long long LittleAddressSpace = 128LL << 20;
constexpr long LittleFiles = 8;
constexpr long long Kibibyte = 1LL << 10;

static bool Named(const char *setting)
{
    const char *value = std::getenv(setting);
    return value != nullptr && value[0] != '\0';
}

static void Append(char *text, size_t size, const char *words)
{
    const size_t length = std::strlen(text);
    if (length + 1 < size) {
        std::snprintf(text + length, size - length, "; %s", words);
    }
}

// The address space the process takes now (/proc/self/statm), or -1.
static long long AddressSpaceTaken()
{
    const int statm = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (statm < 0) {
        return -1;
    }
    char pages[32] = "";
    const ssize_t count = read(statm, pages, sizeof pages - 1);
    close(statm);
    if (count <= 0) {
        return -1;
    }
    pages[count] = '\0';
    return std::atoll(pages) * sysconf(_SC_PAGESIZE);
}

// Open files are counted one descriptor at a time, where the limit is small
// enough for that.
static long OpenFiles(long below)
{
    long open = 0;
    for (int descriptor = 0; descriptor < below; ++descriptor) {
        open += fcntl(descriptor, F_GETFD) != -1 ? 1 : 0;
    }
    return open;
}

void AddCausesToMend(char *text, size_t size)
{
    char words[128];
    if (!Named("DISPLAY") && !Named("WAYLAND_DISPLAY") && !Named("SDL_VIDEODRIVER")) {
        Append(text, size,
               "the environment names no display (DISPLAY and WAYLAND_DISPLAY are unset)");
    }
    rlimit limit = {};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        const long long allowed = static_cast<long long>(limit.rlim_cur);
        const long long taken = AddressSpaceTaken();
        if (taken >= 0 && allowed - taken < LittleAddressSpace) {
            std::snprintf(
                words, sizeof words,
                "the address space is limited to %lld KiB (ulimit -v), %lld KiB of it free",
                allowed / Kibibyte, (allowed > taken ? allowed - taken : 0) / Kibibyte);
            Append(text, size, words);
        }
    }
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        limit.rlim_cur < static_cast<rlim_t>(4 * LittleFiles)) {
        const long allowed = static_cast<long>(limit.rlim_cur);
        const long free = allowed - OpenFiles(allowed);
        if (free < LittleFiles) {
            std::snprintf(words, sizeof words,
                          "open files are limited to %ld (ulimit -n), %ld of them free", allowed,
                          free);
            Append(text, size, words);
        }
    }
}
