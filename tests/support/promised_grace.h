// promised_grace.h: how long the program may take to end through its loop
// after SIGINT or SIGTERM before it ends as the signal does by default, as
// its manual page promises ("for more than 3 seconds") and the guide of where
// it runs repeats ("for more than 3 s"). The tests hold the program to that
// promise, never to the constant they test.

#ifndef PROMISED_GRACE_H
#define PROMISED_GRACE_H

constexpr unsigned PromisedQuitGraceSeconds = 3;

#endif
