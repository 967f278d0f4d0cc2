// standard_streams.cpp: descriptors opened, hidden and restored.

#include "standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

void OpenClosedStandardDescriptors()
{
    for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) {
            continue;
        }
        // open takes the lowest free number and the passes go upwards, so null is normally
        // descriptor itself: with 0 and 2 closed, they open 0, then 2.
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0 && null != descriptor) {
            dup2(null, descriptor);
            close(null);
        }
    }
}

// The descriptor HideStandardOutput saved, while standard output is hidden.
static int Hidden = -1;

int HideStandardOutput()
{
    // Text still in stdio's buffer would otherwise go to /dev/null after the switch.
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    // dup2 is tried last, so a failed step leaves standard output as it was.
    if (saved < 0 || null < 0 || dup2(null, STDOUT_FILENO) < 0) {
        if (saved >= 0) {
            close(saved);
        }
        if (null >= 0) {
            close(null);
        }
        return -1;
    }
    close(null);
    Hidden = saved;
    return saved;
}

void RestoreStandardOutput(int saved)
{
    if (saved >= 0) {
        dup2(saved, STDOUT_FILENO);
        close(saved);
    }
    // Forgets the closed number, so a later RestoreHiddenStandardOutput passes -1 and cannot close
    // a descriptor that has since reused it.
    if (saved == Hidden) {
        Hidden = -1;
    }
}

void RestoreHiddenStandardOutput()
{
    RestoreStandardOutput(Hidden);
}
