// terminal.h: whether the classic SDL 1.2's text driver could show the
// picture on standard output.

#ifndef TERMINAL_H
#define TERMINAL_H

// True when standard output is a terminal whose type (TERM) the terminal
// database knows and which can place its cursor anywhere, as a drawing needs.
// False for a pipe or a file, and for a terminal with no type, a type the
// system does not know, or a type such as "dumb". Writes nothing, and ends
// nothing however TERM is set.
bool TerminalCanShowText();

#endif
