// terminal.cpp: asks the terminal database about standard output. Its header
// defines a macro for every terminal capability, so it is kept to this file.

#include "terminal.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <cstdint>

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
    const char *moveCursor = tigetstr("cup");
    // A capability that is no string comes back as the address -1.
    const bool addressable =
        moveCursor != nullptr && reinterpret_cast<std::intptr_t>(moveCursor) != -1;
    del_curterm(cur_term);
    return addressable;
}
