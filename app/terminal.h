// terminal.h: whether the classic SDL 1.2's text driver could show the
// picture on standard output, and the terminal given back as it was should
// the program end while that driver holds it.

#ifndef TERMINAL_H
#define TERMINAL_H

// True when standard output is a terminal whose type (TERM) the terminal
// database knows and which can place its cursor anywhere, as a drawing needs.
// False for a pipe or a file, and for a terminal with no type, a type the
// system does not know, or a type such as "dumb". Writes nothing, and ends
// nothing however TERM is set.
bool TerminalCanShowText();

// Writes down how each terminal on the standard descriptors is set, and,
// where standard output is a terminal the database knows, what leaves a
// drawing on it: to be called before SDL starts, for GiveTerminalBack.
void KeepTerminalSettings();

// Whether the key is the character with which a terminal on the standard
// descriptors, as KeepTerminalSettings found it, sends SIGINT (Ctrl+C, or
// what stty intr made it). SDL's text driver turns the terminal's signals
// off (libcaca's -isig), and the character then reaches the program as a
// key of that number; no other SDL driver gives a key such a number.
bool IsTerminalsInterruptKey(int key);

// Where a terminal's settings differ from those KeepTerminalSettings wrote
// down (SDL's text driver took it), sets them back and, on standard output,
// leaves the drawing: attributes reset, mouse reporting and the keypad's
// mode off, the cursor shown, the main screen back. Does nothing to a
// terminal nobody took. Async-signal-safe, for a signal that ends the
// program.
void GiveTerminalBack();

#endif
