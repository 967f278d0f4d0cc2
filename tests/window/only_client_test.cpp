// The installed program as an X server's only client, started again and
// again on a bare Xvfb that resets whenever its last client leaves (no
// -noreset), with every processor the test runs on kept busy: each start
// shows the window. A server that resets as a connection closes drops what
// connected meanwhile, and a start that opens the display, closes it and
// opens it again (the classic library) meets that reset.
//
// The test is no client of the server while the program starts: it reads the
// screen from the file Xvfb keeps it in (-fbdir), and ends the program with
// SIGTERM, a quit request once its window is up. The screen has no pointer
// drawn on it, which the file would show over the window.

#include "program_fixture.h"

#include "files.h"

#include <dirent.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// Enough starts that a program failing one in ten of them, as the classic
// library did without a mend on a busy machine, fails here all but never.
constexpr int Starts = 40;
// The processors the test, its server and the program run on: each is kept
// busy by a loop of the test's own.
constexpr int Processors = 2;

// The first of the processors this process may run on, up to count; the test
// and all it starts are held to them.
static bool HoldToProcessors(int count, int *held)
{
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) {
        return false;
    }
    cpu_set_t chosen;
    CPU_ZERO(&chosen);
    *held = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && *held < count; ++cpu) {
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &chosen);
            ++*held;
        }
    }
    return sched_setaffinity(0, sizeof chosen, &chosen) == 0;
}

static uint32_t BigEndianWord(const unsigned char *bytes)
{
    return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) |
           bytes[3];
}

// The screen's pixels, 8 bits a channel, from a screen of 32 bits a pixel in
// this machine's byte order (Xvfb's own), as Xvfb's file of it (XWD) holds
// them: a header of big-endian 32-bit words, then the colour map, then the
// pixels. Opened anew each time, as a reset makes the file again. False while
// the file is not there or holds another format.
static bool ReadScreen(const std::string &path, Picture *screen)
{
    std::unique_ptr<FILE, int (*)(FILE *)> file(std::fopen(path.c_str(), "rbe"), std::fclose);
    if (!file) {
        return false;
    }
    const int fd = fileno(file.get());
    constexpr int HeaderWords = 25;
    unsigned char header[HeaderWords * 4];
    if (pread(fd, header, sizeof header, 0) != static_cast<ssize_t>(sizeof header)) {
        return false;
    }
    auto word = [&header](int index) { return BigEndianWord(header + 4 * index); };
    const uint32_t headerSize = word(0), width = word(4), height = word(5);
    const uint32_t bitsPerPixel = word(11), bytesPerLine = word(12), colours = word(19);
    const uint32_t redMask = word(14), greenMask = word(15), blueMask = word(16);
    constexpr uint32_t ColourEntryBytes = 12;
    if (bitsPerPixel != 32 || redMask != 0xFF0000 || greenMask != 0xFF00 || blueMask != 0xFF ||
        width == 0 || height == 0 || bytesPerLine < width * 4) {
        return false;
    }
    std::vector<uint32_t> row(width);
    screen->width = static_cast<int>(width);
    screen->height = static_cast<int>(height);
    screen->pixels.resize(static_cast<size_t>(width) * height);
    const off_t pixels = headerSize + colours * ColourEntryBytes;
    for (uint32_t y = 0; y < height; ++y) {
        const ssize_t length = static_cast<ssize_t>(width * 4);
        if (pread(fd, row.data(), length, pixels + off_t{y} * bytesPerLine) != length) {
            return false;
        }
        for (uint32_t x = 0; x < width; ++x) {
            screen->pixels[y * width + x] = {static_cast<int>((row[x] >> 16) & 0xFF),
                                             static_cast<int>((row[x] >> 8) & 0xFF),
                                             static_cast<int>(row[x] & 0xFF)};
        }
    }
    return true;
}

// Whether the screen shows the reference scene: the part of the screen from
// the first pixel of the scene's top-left colour on, the window's place on a
// screen that shows nothing else.
static testing::AssertionResult ShowsScene(const Picture &screen)
{
    const Picture &scene = ReferenceScene();
    const Rgb corner = PixelAt(scene, 0, 0);
    for (int y = 0; y + scene.height <= screen.height; ++y) {
        for (int x = 0; x + scene.width <= screen.width; ++x) {
            if (PixelAt(screen, x, y) != corner) {
                continue;
            }
            Picture part;
            part.width = scene.width;
            part.height = scene.height;
            for (int row = 0; row < scene.height; ++row) {
                for (int column = 0; column < scene.width; ++column) {
                    part.pixels.push_back(PixelAt(screen, x + column, y + row));
                }
            }
            return PicturesMatch(scene, part)
                   << " (the window's place taken as " << x << ", " << y << ")";
        }
    }
    return testing::AssertionFailure() << "no pixel on the screen has the scene's top-left colour";
}

// How many sockets the process holds open: the server's listening ones and
// one for each client it has not yet let go.
static int OpenSockets(pid_t pid)
{
    const std::string directory = "/proc/" + std::to_string(pid) + "/fd";
    std::unique_ptr<DIR, int (*)(DIR *)> entries(opendir(directory.c_str()), closedir);
    int sockets = 0;
    for (const dirent *entry = entries ? readdir(entries.get()) : nullptr; entry != nullptr;
         entry = readdir(entries.get())) {
        char target[64] = "";
        const std::string link = directory + "/" + entry->d_name;
        if (readlink(link.c_str(), target, sizeof target - 1) > 0 &&
            std::string(target).rfind("socket:", 0) == 0) {
            ++sockets;
        }
    }
    return sockets;
}

// A directory of the test's own, removed with what it holds whatever the
// test's outcome.
struct OwnDirectory {
    std::string path = MakeTemporaryDirectory("only-client");
    ~OwnDirectory()
    {
        RemoveTree(path);
    }
};

TEST(OnlyClientTest, EveryStartOnAResettingServerShowsTheWindow)
{
    ASSERT_FALSE(TestSetting("GRADIENT_WINDOW_PROGRAM").empty())
        << "GRADIENT_WINDOW_PROGRAM is not set";
    ASSERT_FALSE(ReferenceScene().pixels.empty()) << "cannot read the reference scene";
    int held = 0;
    ASSERT_TRUE(HoldToProcessors(Processors, &held)) << "cannot choose the processors to run on";

    const OwnDirectory directory;
    ProgramRun server;
    ASSERT_TRUE(StartProgram(&server,
                             {"Xvfb", "-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten",
                              "tcp", "-reset", "-nocursor", "-fbdir", directory.path},
                             {}, true))
        << "cannot start Xvfb";
    std::string number;
    ASSERT_TRUE(CollectOutputUntil(&server, StartLimitSeconds, &number, [](const std::string &out) {
        return out.find('\n') != std::string::npos;
    })) << "Xvfb named no display";
    const std::string display = ":" + number.substr(0, number.find('\n'));
    // Its listening sockets, with no client yet.
    const int idle = OpenSockets(server.pid);

    std::vector<std::unique_ptr<ProgramRun>> loops;
    for (int loop = 0; loop < held; ++loop) {
        loops.push_back(std::make_unique<ProgramRun>());
        ASSERT_TRUE(StartProgram(loops.back().get(), {"sh", "-c", "while :; do :; done"}, {}, true))
            << "cannot start a busy loop";
    }

    const std::string screenFile = directory.path + "/Xvfb_screen0";
    Picture screen;
    for (int start = 1; start <= Starts; ++start) {
        SCOPED_TRACE("start " + std::to_string(start) + " of " + std::to_string(Starts));
        // The last program's connection let go, so that the server resets
        // before this start rather than dropping its connection.
        ASSERT_TRUE(WaitUntil(AnswerLimitSeconds, [&] { return OpenSockets(server.pid) <= idle; }))
            << "Xvfb still holds a connection of the program before";
        ASSERT_TRUE(WaitUntil(AnswerLimitSeconds, [&] {
            return ReadScreen(screenFile, &screen) && !ShowsScene(screen);
        })) << "the window of the program before still shows";
        ProgramRun run;
        StartOptions options;
        options.environment = DisplayEnvironment(display);
        options.errorToFile = true;
        ASSERT_TRUE(StartProgram(&run, ProgramCommand(), options)) << "cannot start the program";
        const bool shown = WaitUntil(StartLimitSeconds, [&] {
            return HasEnded(&run) || (ReadScreen(screenFile, &screen) && ShowsScene(screen));
        });
        if (!shown || HasEnded(&run)) {
            std::string output;
            CollectOutputUntilExit(&run, EndLimitSeconds, &output);
            FAIL() << "expected the window, got "
                   << (shown ? DescribeStatus(&run)
                             : "no window: " + std::string(ShowsScene(screen).message()))
                   << "; standard output: \"" << output << "\", standard error: \""
                   << StandardError(run) << "\"";
        }
        kill(run.pid, SIGTERM);
        ExpectCleanExit(&run);
    }
    for (auto &loop : loops) {
        StopProgram(loop.get());
    }
    kill(server.pid, SIGTERM);
    WaitForExit(&server, EndLimitSeconds);
}
