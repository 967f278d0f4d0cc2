// repaint.cpp: repaint requests, the server's damage reports, and what lies
// over a window that was not seen repainted.

#include <X11/Xlib.h>

#include "repaint.h"

#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <utility>
#include <vector>

// The window and every window inside it.
static std::vector<Window> WindowAndInferiors(Display *connection, Window window)
{
    std::vector<Window> windows = {window};
    for (std::size_t next = 0; next < windows.size(); ++next) {
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(connection, windows[next], &root, &parent, &children, &count) == 0) {
            continue;
        }
        for (unsigned child = 0; child < count; ++child) {
            windows.push_back(children[child]);
        }
        if (children != nullptr) {
            XFree(children);
        }
    }
    return windows;
}

// What the program has drawn of one of its windows since it was asked to
// repaint, as the server reported it.
struct DrawnArea {
    Window window{};
    int width{}, height{};
    std::vector<bool> drawn;
    long left{};
};

// The damage reports the server has sent so far, at most as many as had come
// when asked: a program that draws without end must not keep the test
// reading for ever.
static std::vector<XDamageNotifyEvent> DamageReports(Display *connection, int damageEvent)
{
    XSync(connection, False);
    std::vector<XDamageNotifyEvent> reports;
    XEvent event;
    for (int queued = XEventsQueued(connection, QueuedAlready);
         queued > 0 && XCheckTypedEvent(connection, damageEvent + XDamageNotify, &event);
         --queued) {
        reports.push_back(*reinterpret_cast<const XDamageNotifyEvent *>(&event));
    }
    return reports;
}

// Marks the drawing the server has reported so far; true once all of one of
// the windows has been drawn.
static bool TakeDamageReports(Display *connection, int damageEvent, std::vector<DrawnArea> *areas)
{
    for (const XDamageNotifyEvent &report : DamageReports(connection, damageEvent)) {
        for (DrawnArea &area : *areas) {
            if (area.window != report.drawable || area.left == 0) {
                continue;
            }
            const int right = std::min<int>(report.area.x + report.area.width, area.width);
            const int bottom = std::min<int>(report.area.y + report.area.height, area.height);
            for (int y = std::max<int>(report.area.y, 0); y < bottom; ++y) {
                for (int x = std::max<int>(report.area.x, 0); x < right; ++x) {
                    std::vector<bool>::reference pixel =
                        area.drawn[static_cast<std::size_t>(y) * area.width + x];
                    area.left -= pixel ? 0 : 1;
                    pixel = true;
                }
            }
        }
    }
    return std::any_of(areas->begin(), areas->end(),
                       [](const DrawnArea &area) { return area.left == 0; });
}

// Drops every damage report the server has sent so far.
static void DiscardDamageReports(Display *connection, int damageEvent)
{
    DamageReports(connection, damageEvent);
}

// The expose event of the whole window, as a window system sends it.
static void SendExpose(Display *connection, Window window, int width, int height)
{
    XEvent expose;
    std::memset(&expose, 0, sizeof expose);
    expose.xexpose.type = Expose;
    expose.xexpose.window = window;
    expose.xexpose.width = width;
    expose.xexpose.height = height;
    XSendEvent(connection, window, False, ExposureMask, &expose);
}

void SendExposes(Display *connection, Window window, long count)
{
    std::vector<std::pair<Window, XWindowAttributes>> windows;
    for (Window inside : WindowAndInferiors(connection, window)) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(connection, inside, &attributes)) {
            windows.emplace_back(inside, attributes);
        }
    }
    for (long time = 0; time < count; ++time) {
        for (const auto &[inside, attributes] : windows) {
            SendExpose(connection, inside, attributes.width, attributes.height);
        }
    }
    XFlush(connection);
}

// The server's reports of drawing on a window and every window inside it,
// from the moment it was made; ended by StopWatchingDrawing.
struct DrawingWatch {
    int damageEvent = 0;
    std::vector<DrawnArea> areas;
    std::vector<Damage> damages;
};

static bool WatchDrawing(Display *connection, Window window, DrawingWatch *watch)
{
    int damageError = 0;
    if (!XDamageQueryExtension(connection, &watch->damageEvent, &damageError)) {
        return false;
    }
    for (Window drawn : WindowAndInferiors(connection, window)) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(connection, drawn, &attributes) && attributes.width > 0 &&
            attributes.height > 0) {
            const long pixels = static_cast<long>(attributes.width) * attributes.height;
            watch->areas.push_back({drawn, attributes.width, attributes.height,
                                    std::vector<bool>(static_cast<std::size_t>(pixels)), pixels});
            watch->damages.push_back(XDamageCreate(connection, drawn, XDamageReportRawRectangles));
        }
    }
    // What a new damage object reports at once is not the program's drawing.
    DiscardDamageReports(connection, watch->damageEvent);
    return true;
}

static void StopWatchingDrawing(Display *connection, DrawingWatch *watch)
{
    for (Damage damage : watch->damages) {
        XDamageDestroy(connection, damage);
    }
    watch->damages.clear();
    DiscardDamageReports(connection, watch->damageEvent);
}

bool RepaintsWhenAsked(Display *connection, Window window, double seconds, DrawnPixels *seen,
                       ProgramRun *run)
{
    DrawingWatch watch;
    if (!WatchDrawing(connection, window, &watch)) {
        return false;
    }
    std::vector<DrawnArea> &areas = watch.areas;
    const auto ask = [&] {
        for (const DrawnArea &area : areas) {
            SendExpose(connection, area.window, area.width, area.height);
        }
        XFlush(connection);
    };
    // A request can be lost: sdl12-compat drops events its queue of 128 has
    // no room for. It is sent again until drawing is reported.
    constexpr double AskAgainSeconds = 0.2;
    const Clock::time_point start = Clock::now();
    double nextAsk = 0;
    bool repainted = false;
    WaitUntil(seconds, [&] {
        if (SecondsSince(start) >= nextAsk) {
            ask();
            nextAsk += AskAgainSeconds;
        }
        repainted = TakeDamageReports(connection, watch.damageEvent, &areas);
        return repainted || (run != nullptr && HasEnded(run));
    });
    StopWatchingDrawing(connection, &watch);
    if (seen != nullptr) {
        *seen = {};
        for (const DrawnArea &area : areas) {
            const long pixels = static_cast<long>(area.width) * area.height;
            if (pixels - area.left > seen->drawn || seen->pixels == 0) {
                *seen = {pixels - area.left, pixels};
            }
        }
    }
    return repainted;
}

Stillness WaitUntilUndrawnFor(Display *connection, Window window, double quietSeconds,
                              double seconds)
{
    Stillness seen;
    DrawingWatch watch;
    if (!WatchDrawing(connection, window, &watch)) {
        return seen;
    }
    const Clock::time_point start = Clock::now();
    Clock::time_point lastDrawn = start;
    WaitUntil(seconds, [&] {
        const long reports = static_cast<long>(DamageReports(connection, watch.damageEvent).size());
        if (reports > 0) {
            seen.reports += reports;
            lastDrawn = Clock::now();
            seen.lastDrawnAfter = SecondsSince(start);
        }
        seen.still = SecondsSince(lastDrawn) >= quietSeconds;
        return seen.still;
    });
    StopWatchingDrawing(connection, &watch);
    return seen;
}

FirstFrame WaitForFirstFrame(Display *connection, ProgramRun *run, double seconds, Window *window)
{
    const Clock::time_point start = Clock::now();
    bool ended = false, settled = false;
    Picture previous, shown;
    WaitUntil(seconds, [&] {
        ended = HasEnded(run);
        *window = ended ? NoWindow : ShownWindowOfProcess(connection, run->pid);
        if (*window == NoWindow) {
            return ended;
        }
        // A request not answered within a second is sent again: the program
        // may not have reached its event loop yet.
        const double left = std::max(0.0, seconds - SecondsSince(start));
        if (RepaintsWhenAsked(connection, *window, std::min(1.0, left)) &&
            GrabWindow(connection, *window, &shown)) {
            settled = !previous.pixels.empty() && shown == previous;
            previous = shown;
        }
        return settled;
    });
    if (settled) {
        return FirstFrame::Shown;
    }
    return ended                 ? FirstFrame::ProgramEnded
           : *window == NoWindow ? FirstFrame::NoWindow
                                 : FirstFrame::NoRepaint;
}

// A window's place on the screen.
struct ScreenArea {
    int x = 0, y = 0, width = 0, height = 0;
};

static bool AreaOnScreen(Display *connection, Window window, ScreenArea *area)
{
    return WindowPosition(connection, window, &area->x, &area->y) &&
           WindowSize(connection, window, &area->width, &area->height);
}

static long Overlap(const ScreenArea &one, const ScreenArea &other)
{
    const long width =
        std::min(one.x + one.width, other.x + other.width) - std::max(one.x, other.x);
    const long height =
        std::min(one.y + one.height, other.y + other.height) - std::max(one.y, other.y);
    return width > 0 && height > 0 ? width * height : 0;
}

// The window's child of the root: a window manager's frame, or the window.
static Window TopLevel(Display *connection, Window window)
{
    const Window rootWindow = DefaultRootWindow(connection);
    for (;;) {
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(connection, window, &root, &parent, &children, &count) == 0) {
            return window;
        }
        if (children != nullptr) {
            XFree(children);
        }
        if (parent == rootWindow || parent == 0) {
            return window;
        }
        window = parent;
    }
}

// The class and name of the window or of the first window inside it that
// has them (a frame's client), as "class \"name\"".
static std::string NameOf(Display *connection, Window window)
{
    for (Window named : WindowAndInferiors(connection, window)) {
        XClassHint hint = {};
        if (XGetClassHint(connection, named, &hint) == 0) {
            continue;
        }
        std::string said = hint.res_class != nullptr ? hint.res_class : "";
        XFree(hint.res_name);
        XFree(hint.res_class);
        char *title = nullptr;
        if (XFetchName(connection, named, &title) != 0 && title != nullptr) {
            said += std::string(" \"") + title + "\"";
            XFree(title);
        }
        return said;
    }
    return "(no class)";
}

std::string DescribeMissedRepaint(Display *connection, Window window, double seconds)
{
    std::ostringstream said;
    DrawnPixels seen;
    const bool repainted = RepaintsWhenAsked(connection, window, seconds, &seen);
    said << "asked once more, the server " << (repainted ? "drew" : "reported drawing") << " "
         << seen.drawn << " of the window's " << seen.pixels << " pixels within " << seconds
         << " s";
    ScreenArea shown;
    if (!AreaOnScreen(connection, window, &shown)) {
        return said.str() + "; the window is gone";
    }
    // The root's children from the bottom of the stacking order up: those
    // after the window's own lie over it.
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(connection, DefaultRootWindow(connection), &root, &parent, &children, &count) ==
        0) {
        return said.str();
    }
    const Window own = TopLevel(connection, window);
    bool above = false, covered = false;
    for (unsigned index = 0; index < count; ++index) {
        ScreenArea area;
        const Window other = children[index];
        if (other == own) {
            above = true;
            continue;
        }
        if (!above || !WindowIsViewable(connection, other) ||
            !AreaOnScreen(connection, other, &area) || Overlap(shown, area) == 0) {
            continue;
        }
        said << (covered ? "; " : "; over it lies ") << "window 0x" << std::hex << other << std::dec
             << " (" << NameOf(connection, other) << ", " << area.width << " x " << area.height
             << " at " << area.x << ", " << area.y << "), covering " << Overlap(shown, area)
             << " of its pixels";
        covered = true;
    }
    if (children != nullptr) {
        XFree(children);
    }
    return said.str() + (covered ? "" : "; no window lies over it");
}
