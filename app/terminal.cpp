// terminal.cpp: asks the terminal database about standard output, and gives
// a taken terminal back. The database's header defines a macro for every
// terminal capability, so it is kept to this file.

#include "terminal.h"

#include <curses.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>

// A capability that is no string comes back as the address -1.
static bool IsString(const char *capability)
{
    return capability != nullptr && reinterpret_cast<std::intptr_t>(capability) != -1;
}

bool TerminalCanShowText()
{
    if (isatty(STDOUT_FILENO) != 1) {
        return false;
    }
    // With an error code to fill in, setupterm reports an unknown type rather
    // than ending the process, as the terminal library's initscr does.
    int error = 0;
    if (setupterm(nullptr, STDOUT_FILENO, &error) != OK) {
        return false;
    }
    const bool addressable = IsString(tigetstr("cup"));
    del_curterm(cur_term);
    return addressable;
}

// The settings of the terminals on standard input, output and error. A
// signal handler reads them: each is marked kept only once written whole.
struct KeptSettings {
    std::atomic<bool> kept{false};
    termios settings{};
};
static KeptSettings Kept[STDERR_FILENO + 1];

// What leaves a drawing on standard output's terminal, in the order
// ncurses' endwin leaves it: attributes, keypad, cursor, screen.
constexpr const char *LeavingCapabilities[] = {"sgr0", "rmkx", "cnorm", "rmcup"};
// libcaca's terminal drivers report every mouse motion where the terminal
// has an xterm mouse (the database names its key "kmous"); these turn each
// xterm mouse mode off.
constexpr const char *XtermMouseOff = "\033[?1006l\033[?1003l\033[?1002l\033[?1000l";
static char Leaving[256];
static std::atomic<size_t> LeavingLength{0};

// Appends the sequence to Leaving, the first length bytes of which are
// written; returns the new length.
static size_t AddToLeaving(size_t length, const char *sequence)
{
    const size_t added = std::strlen(sequence);
    if (length + added >= sizeof Leaving) {
        return length;
    }
    std::memcpy(Leaving + length, sequence, added);
    return length + added;
}

void KeepTerminalSettings()
{
    for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
        Kept[descriptor].kept = false;
        Kept[descriptor].kept = tcgetattr(descriptor, &Kept[descriptor].settings) == 0;
    }
    LeavingLength = 0;
    int error = 0;
    if (!Kept[STDOUT_FILENO].kept || setupterm(nullptr, STDOUT_FILENO, &error) != OK) {
        return;
    }
    size_t length = 0;
    if (IsString(tigetstr("kmous"))) {
        length = AddToLeaving(length, XtermMouseOff);
    }
    for (const char *name : LeavingCapabilities) {
        const char *capability = tigetstr(name);
        if (IsString(capability)) {
            length = AddToLeaving(length, capability);
        }
    }
    LeavingLength = length;
    del_curterm(cur_term);
}

bool IsTerminalsInterruptKey(int key)
{
    for (const KeptSettings &terminal : Kept) {
        const termios &settings = terminal.settings;
        if (terminal.kept && (settings.c_lflag & ISIG) != 0 &&
            settings.c_cc[VINTR] != _POSIX_VDISABLE && settings.c_cc[VINTR] == key) {
            return true;
        }
    }
    return false;
}

static bool SameSettings(const termios &one, const termios &other)
{
    return one.c_iflag == other.c_iflag && one.c_oflag == other.c_oflag &&
           one.c_cflag == other.c_cflag && one.c_lflag == other.c_lflag &&
           std::memcmp(one.c_cc, other.c_cc, sizeof one.c_cc) == 0;
}

// tcgetattr, tcsetattr and write are async-signal-safe; so are the loops and
// comparisons around them.
void GiveTerminalBack()
{
    bool taken = false;
    for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
        termios now;
        if (Kept[descriptor].kept && tcgetattr(descriptor, &now) == 0 &&
            !SameSettings(now, Kept[descriptor].settings)) {
            taken = true;
        }
    }
    if (!taken) {
        return;
    }
    const size_t length = LeavingLength;
    for (size_t written = 0; written < length;) {
        const ssize_t count = write(STDOUT_FILENO, Leaving + written, length - written);
        if (count <= 0) {
            break;
        }
        written += static_cast<size_t>(count);
    }
    for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
        if (Kept[descriptor].kept) {
            tcsetattr(descriptor, TCSANOW, &Kept[descriptor].settings);
        }
    }
}
