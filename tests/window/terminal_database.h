// terminal_database.h: terminal types of the tests' own, compiled by tic
// into a terminal database in a private directory, where a program finds
// them through TERMINFO: the tests need no terminal type the machine may
// lack, and each type says exactly what its terminal can do.

#ifndef TERMINAL_DATABASE_H
#define TERMINAL_DATABASE_H

#include <string>
#include <vector>

// Compiles the terminfo description, whose first name is the type's, into a
// fresh database (a description may build on the machine's own types with
// use=). Returns the changes to a program's environment that give it that
// type, TERMINFO=DIRECTORY and TERM=NAME, or none when tic failed. The
// database is removed when the test process ends.
std::vector<std::string> OwnTerminalType(const std::string &description);

#endif
