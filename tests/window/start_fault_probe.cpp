// start_fault_probe.cpp: preloaded into the program by the tests of its start
// and its failures. It writes down, in the file GRADIENT_WINDOW_PROBE_FILE
// names, a line for each call of SDL_Quit, and makes the faults these
// settings ask for, each once:
//   GRADIENT_WINDOW_FAULT_SIGNAL=N, GRADIENT_WINDOW_FAULT_AT=CALL
//     raises signal N as the program first calls CALL: SDL_Init,
//     SDL_CreateRGBSurface (the program's own call, the scene's gradient;
//     SDL makes calls of its own inside SDL_Init and SDL_SetVideoMode),
//     SDL_SetVideoMode; once the window is open (SDL_SetVideoMode answered
//     with a surface), SDL_UpperBlit (the copy into the window), SDL_Flip,
//     SDL_PollEvent; or, for tcsetattr, as soon as a first call inside SDL's
//     start has changed a terminal's settings (the earliest moment a text
//     driver holds the terminal). A line "raised N at CALL" is written first.
//   GRADIENT_WINDOW_FAULT_INIT_FAILS=WORDS
//     the first SDL_Init fails without starting anything, with WORDS as
//     SDL's error.
//   GRADIENT_WINDOW_FAULT_INIT_EXITS=WORDS
//     the first SDL_Init writes WORDS on standard error and ends the process
//     with exit(2), as a library under SDL does where it cannot go on.
//   GRADIENT_WINDOW_FAULT_SURFACES_FAIL=1
//     every SDL_CreateRGBSurface of the program's own fails, as it does
//     short of memory, with SDL's words for that.
// And, where GRADIENT_WINDOW_NOTE_SDL_INIT=1, a line "SDL_Init began" as each
// SDL_Init is called and "SDL_Init ended" as it returns: a process that ends
// between the two ended inside SDL's start, in SDL or a library under it.
// The lines are written without the heap, so that they are written short of
// memory too.
// Every call then goes on to the real function.

#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

static void WriteDown(const char *line)
{
    const char *path = std::getenv("GRADIENT_WINDOW_PROBE_FILE");
    const int file =
        path != nullptr ? open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600) : -1;
    if (file >= 0) {
        char text[128];
        const int length = std::snprintf(text, sizeof text, "%s\n", line);
        if (length > 0) {
            // A line that could not be written is missing, which the reader sees.
            const ssize_t written = write(file, text, static_cast<size_t>(length));
            static_cast<void>(written);
        }
        close(file);
    }
}

// The real function of that name, further down the search order.
template <typename Function> static Function Real(const char *name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// Looked up as it is called: the probe is preloaded into the shell that
// starts the program too, which has no SDL to bind it to.
static void SetSdlError(const char *words)
{
    using SetError = int (*)(const char *, ...);
    if (const auto setError = reinterpret_cast<SetError>(dlsym(RTLD_DEFAULT, "SDL_SetError"))) {
        setError("%s", words);
    }
}

static bool SdlStarting = false;
static bool WindowOpening = false;
static bool WindowOpen = false;

// Raises the signal asked for if call is the one it is asked at, once.
static void RaiseIfAskedAt(const char *call)
{
    static bool raised = false;
    const char *at = std::getenv("GRADIENT_WINDOW_FAULT_AT");
    const char *number = std::getenv("GRADIENT_WINDOW_FAULT_SIGNAL");
    if (raised || at == nullptr || number == nullptr || std::strcmp(at, call) != 0) {
        return;
    }
    raised = true;
    const int signal = std::atoi(number);
    char line[64];
    std::snprintf(line, sizeof line, "raised %d at %s", signal, call);
    WriteDown(line);
    raise(signal);
}

extern "C" int SDL_Init(Uint32 flags)
{
    static bool failed = false;
    const char *words = std::getenv("GRADIENT_WINDOW_FAULT_INIT_FAILS");
    if (words != nullptr && !failed) {
        failed = true;
        SetSdlError(words);
        return -1;
    }
    if (const char *last = std::getenv("GRADIENT_WINDOW_FAULT_INIT_EXITS")) {
        std::fprintf(stderr, "%s\n", last);
        std::exit(2);
    }
    const bool noted = std::getenv("GRADIENT_WINDOW_NOTE_SDL_INIT") != nullptr;
    if (noted) {
        WriteDown("SDL_Init began");
    }
    RaiseIfAskedAt("SDL_Init");
    SdlStarting = true;
    const int started = Real<int (*)(Uint32)>("SDL_Init")(flags);
    SdlStarting = false;
    if (noted) {
        WriteDown("SDL_Init ended");
    }
    return started;
}

extern "C" SDL_Surface *SDL_SetVideoMode(int width, int height, int depth, Uint32 flags)
{
    RaiseIfAskedAt("SDL_SetVideoMode");
    using SetVideoMode = SDL_Surface *(*)(int, int, int, Uint32);
    WindowOpening = true;
    SDL_Surface *screen = Real<SetVideoMode>("SDL_SetVideoMode")(width, height, depth, flags);
    WindowOpening = false;
    WindowOpen = screen != nullptr;
    return screen;
}

extern "C" SDL_Surface *SDL_CreateRGBSurface(Uint32 flags, int width, int height, int depth,
                                             Uint32 red, Uint32 green, Uint32 blue, Uint32 alpha)
{
    if (!SdlStarting && !WindowOpening) {
        RaiseIfAskedAt("SDL_CreateRGBSurface");
        if (std::getenv("GRADIENT_WINDOW_FAULT_SURFACES_FAIL") != nullptr) {
            SetSdlError("Out of memory");
            return nullptr;
        }
    }
    using Create = SDL_Surface *(*)(Uint32, int, int, int, Uint32, Uint32, Uint32, Uint32);
    return Real<Create>("SDL_CreateRGBSurface")(flags, width, height, depth, red, green, blue,
                                                alpha);
}

extern "C" int SDL_UpperBlit(SDL_Surface *source, SDL_Rect *sourceRect, SDL_Surface *destination,
                             SDL_Rect *destinationRect)
{
    if (WindowOpen) {
        RaiseIfAskedAt("SDL_UpperBlit");
    }
    using Blit = int (*)(SDL_Surface *, SDL_Rect *, SDL_Surface *, SDL_Rect *);
    return Real<Blit>("SDL_UpperBlit")(source, sourceRect, destination, destinationRect);
}

extern "C" int SDL_Flip(SDL_Surface *screen)
{
    if (WindowOpen) {
        RaiseIfAskedAt("SDL_Flip");
    }
    return Real<int (*)(SDL_Surface *)>("SDL_Flip")(screen);
}

extern "C" int SDL_PollEvent(SDL_Event *event)
{
    if (WindowOpen) {
        RaiseIfAskedAt("SDL_PollEvent");
    }
    return Real<int (*)(SDL_Event *)>("SDL_PollEvent")(event);
}

extern "C" void SDL_Quit()
{
    WriteDown("SDL_Quit");
    Real<void (*)()>("SDL_Quit")();
}

extern "C" int tcsetattr(int descriptor, int when, const struct termios *settings)
{
    using SetAttributes = int (*)(int, int, const struct termios *);
    struct termios before;
    const bool known = tcgetattr(descriptor, &before) == 0;
    const int result = Real<SetAttributes>("tcsetattr")(descriptor, when, settings);
    struct termios after;
    if (SdlStarting && known && result == 0 && tcgetattr(descriptor, &after) == 0 &&
        std::memcmp(&before, &after, sizeof before) != 0) {
        RaiseIfAskedAt("tcsetattr");
    }
    return result;
}
