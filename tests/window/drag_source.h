// drag_source.h: a drag and drop (XDND) source of the test's own, which goes
// away in the middle of its drag, as a file manager that quits or crashes.

#ifndef DRAG_SOURCE_H
#define DRAG_SOURCE_H

#include "x_display.h"

enum class SourceGone {
    BeforeTheDrag, // gone before its first message reaches the target
    AfterEntering, // gone once the target has its XdndEnter
};

// Drags from a window of the test's own over the target, the whole way to a
// drop: XdndEnter (with more than three types, which the target then reads
// from the source's XdndTypeList), XdndPosition, XdndDrop and XdndLeave,
// each handled by the server before the next; the source's window is
// destroyed at the moment given. False where the source cannot be made.
bool DragFromVanishingSource(Display *connection, Window target, SourceGone gone);

#endif
