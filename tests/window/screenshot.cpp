// window_screenshot PROGRAM OUTPUT.png
//
// Runs PROGRAM in a private X server, waits until its window shows its first
// frame, and saves what the server shows of the window as a PNG.

#include "png_file.h"
#include "repaint.h"
#include "time_limits.h"

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PROGRAM OUTPUT.png\n", argv[0]);
        return 2;
    }
    XServer server;
    if (!StartXServer(&server)) {
        std::fprintf(stderr, "cannot start Xvfb\n");
        return 1;
    }
    ProgramRun run;
    if (!StartProgram(&run, {argv[1]}, {"DISPLAY=" + server.display})) {
        std::fprintf(stderr, "cannot start %s\n", argv[1]);
        return 1;
    }
    Window window = NoWindow;
    Picture picture;
    if (WaitForFirstFrame(server.connection, &run, StartLimitSeconds, &window) !=
            FirstFrame::Shown ||
        !GrabWindow(server.connection, window, &picture)) {
        std::fprintf(stderr, "the window never showed its picture\n");
        return 1;
    }
    if (!WritePng(argv[2], picture)) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
