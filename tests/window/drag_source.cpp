// drag_source.cpp: an XDND source through Xlib.

#include <X11/Xlib.h>

#include "drag_source.h"

#include <X11/Xatom.h>

// Puts the source's id in the first of the message's five longs and the caller's four values in
// the rest, then waits until the server has processed the send.
static void SendDragMessage(Display *x, Window target, const char *type, Window source,
                            const long (&rest)[4])
{
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = XInternAtom(x, type, False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(source);
    for (int at = 0; at < 4; ++at) {
        event.xclient.data.l[at + 1] = rest[at];
    }
    // An empty event mask makes the server deliver the event to the client that created the target
    // window, whatever that client selected.
    XSendEvent(x, target, False, NoEventMask, &event);
    XSync(x, False);
}

bool DragFromVanishingSource(Display *x, Window target, SourceGone gone)
{
    // Protocol version 5; bit 0: more types than three.
    constexpr long VersionAndMoreTypes = (5L << 24) | 1;
    const Window source = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 10, 10, 0, 0, 0);
    if (source == 0) {
        return false;
    }
    const long uriList = static_cast<long>(XInternAtom(x, "text/uri-list", False));
    const long text = static_cast<long>(XInternAtom(x, "text/plain", False));
    const long copy = static_cast<long>(XInternAtom(x, "XdndActionCopy", False));
    int left = 0, top = 0;
    Window child = 0;
    XTranslateCoordinates(x, target, DefaultRootWindow(x), 0, 0, &left, &top, &child);
    // Root coordinates of a point 20 pixels inside the target, x in the high 16 bits and y in the
    // low: a target at (100, 50) gives 120 << 16 | 70 = 7864390.
    const long place = (static_cast<long>(left + 20) << 16) | (top + 20);

    // The id stays in use after the window is destroyed, so later messages name a window that no
    // longer exists.
    if (gone == SourceGone::BeforeTheDrag) {
        XDestroyWindow(x, source);
        XSync(x, False);
    }
    SendDragMessage(x, target, "XdndEnter", source, {VersionAndMoreTypes, uriList, text, 0});
    if (gone == SourceGone::AfterEntering) {
        XDestroyWindow(x, source);
        XSync(x, False);
    }
    // Sent without waiting for an XdndStatus reply.
    SendDragMessage(x, target, "XdndPosition", source, {0, place, CurrentTime, copy});
    SendDragMessage(x, target, "XdndDrop", source, {0, CurrentTime, 0, 0});
    SendDragMessage(x, target, "XdndLeave", source, {0, 0, 0, 0});
    return true;
}
