// repaint.h: the program asked to repaint its window, as the window system
// asks when the window has been covered, and the server watched drawing it
// (DAMAGE extension): how the tests know that a window shows a whole frame,
// and that the program still takes its events.

#ifndef REPAINT_H
#define REPAINT_H

#include "x_display.h"

#include <string>

// Of the window, or the window inside it, that the program drew most of
// since the last request: how many of its pixels were drawn, of how many.
struct DrawnPixels {
    long drawn = 0;
    long pixels = 0;
};

// Asks the program to repaint its window (an Expose event sent to the window
// and each window inside it), and waits at most seconds until the server has
// told of drawing over the whole of one of them since. The window then shows
// a whole frame, even where the program sends a frame in pieces: the repaint
// draws the same pixels again. And the program has taken every event sent
// before the request. *seen, when given, says how much was drawn. Gives up
// at once when the program, given as run, has ended.
bool RepaintsWhenAsked(Display *connection, Window window, double seconds,
                       DrawnPixels *seen = nullptr, ProgramRun *run = nullptr);

// Waits at most seconds until the server has reported no drawing on the
// window, or a window inside it, for quietSeconds in a row: a program that
// has answered what it was asked leaves its window alone. Says whether it
// came to that, how many reports of drawing came on the way (each update of
// the window makes at least one) and how long after the start the last one
// came.
struct Stillness {
    bool still = false;
    long reports = 0;
    double lastDrawnAfter = 0;
};
Stillness WaitUntilUndrawnFor(Display *connection, Window window, double quietSeconds,
                              double seconds);

// Sends the window and each window inside it the expose event that asks
// for a repaint (as RepaintsWhenAsked does), count times over, and waits for
// nothing.
void SendExposes(Display *connection, Window window, long count);

// Waits at most seconds until a window of the program's process shows the
// frame the program drew before its event loop: the window is found by the
// process that made it, and asked to repaint (RepaintsWhenAsked) until two
// whole drawings in a row give the same picture. SDL may show a frame of its
// own first (sdl12-compat a black one), drawn whole while the request waits;
// the program's event loop repaints only what it has shown. Gives up at once
// when the program ends. *window is the window found, looked for afresh each
// time, as SDL may replace the window it showed first.
enum class FirstFrame { Shown, ProgramEnded, NoWindow, NoRepaint };
FirstFrame WaitForFirstFrame(Display *connection, ProgramRun *run, double seconds, Window *window);

// Why a window was not seen repainted, for a failure message: how much of it
// the server drew when asked once more within seconds, and each window that
// lies over it (its class and name, where it is, how much of the window it
// covers), or that none does.
std::string DescribeMissedRepaint(Display *connection, Window window, double seconds);

#endif
