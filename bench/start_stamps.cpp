// start_stamps: preloaded into a program (LD_PRELOAD), it writes to standard
// error when each phase of an SDL 1.2 start begins and ends, in milliseconds
// since the first stamp: SDL_Init, SDL_SetVideoMode, SDL_Flip and the
// first SDL_PollEvent, the X connections and input method SDL opens, the
// windows it maps and destroys, and each library it loads later (dlopen),
// with how long that took. Where the start-up benchmark says how long a
// start takes, this says where the time goes.
//
// Each stamp is one line, "[start] MILLISECONDS WHAT". SDL 2 and 3 load Xlib
// privately (dlopen without RTLD_GLOBAL): its functions are then found in
// the library already loaded, by name.

#include <dlfcn.h>
#include <sys/resource.h>

#include <cstdio>
#include <ctime>

namespace
{

double Milliseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Each stamp is taken from the first, which comes as the library is loaded
// or sooner: sdl12-compat loads SDL as it is itself loaded, which may be
// before this library's own initialisation.
void Stamp(const char *what, const char *detail = "")
{
    static const double first = Milliseconds();
    std::fprintf(stderr, "[start] %9.2f %s%s\n", Milliseconds() - first, what, detail);
}

const bool LoadedStamp = (Stamp("loaded"), true);

using LoadFunction = void *(const char *, int);

// The loader's own dlopen, which the stamped one below calls; found when
// first asked for, which may be before this library's initialisation.
void *LoadLibrary(const char *file, int mode)
{
    static LoadFunction *const load = reinterpret_cast<LoadFunction *>(dlsym(RTLD_NEXT, "dlopen"));
    return load(file, mode);
}

// The next definition of the function, or the one in the Xlib SDL loaded
// privately; null when there is neither.
template <typename Function> Function *Next(const char *name)
{
    void *found = dlsym(RTLD_NEXT, name);
    if (found == nullptr) {
        void *xlib = LoadLibrary("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
        found = xlib != nullptr ? dlsym(xlib, name) : nullptr;
    }
    return reinterpret_cast<Function *>(found);
}

// Calls next between two stamps.
template <typename Function, typename... Arguments>
auto Timed(const char *name, Function *next, Arguments... arguments)
{
    Stamp("> ", name);
    auto result = next(arguments...);
    Stamp("< ", name);
    return result;
}

} // namespace

// SDL's and Xlib's types, as far as the stamps need them.
struct SDL_Surface;
struct _XDisplay;
struct _XrmHashBucketRec;
struct _XIM;

extern "C" {

int SDL_Init(unsigned flags)
{
    static auto *next = Next<int(unsigned)>("SDL_Init");
    return Timed("SDL_Init", next, flags);
}

SDL_Surface *SDL_SetVideoMode(int width, int height, int bits, unsigned flags)
{
    static auto *next = Next<SDL_Surface *(int, int, int, unsigned)>("SDL_SetVideoMode");
    return Timed("SDL_SetVideoMode", next, width, height, bits, flags);
}

int SDL_Flip(SDL_Surface *screen)
{
    static auto *next = Next<int(SDL_Surface *)>("SDL_Flip");
    return Timed("SDL_Flip", next, screen);
}

int SDL_PollEvent(void *event)
{
    static auto *next = Next<int(void *)>("SDL_PollEvent");
    static bool polled = false;
    if (!polled) {
        polled = true;
        // What the start took of the processor since exec, and how many
        // pages it touched first: the rest of its time it waited.
        rusage usage;
        getrusage(RUSAGE_SELF, &usage);
        char detail[128];
        std::snprintf(detail, sizeof detail, " (%.2f ms on the processor, %ld page faults)",
                      (static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e6 +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec)) /
                          1e3,
                      usage.ru_minflt + usage.ru_majflt);
        Stamp("first SDL_PollEvent", detail);
    }
    return next(event);
}

_XDisplay *XOpenDisplay(const char *name)
{
    static auto *next = Next<_XDisplay *(const char *)>("XOpenDisplay");
    return Timed("XOpenDisplay", next, name);
}

_XIM *XOpenIM(_XDisplay *display, _XrmHashBucketRec *database, char *name, char *className)
{
    static auto *next = Next<_XIM *(_XDisplay *, _XrmHashBucketRec *, char *, char *)>("XOpenIM");
    return Timed("XOpenIM", next, display, database, name, className);
}

int XMapWindow(_XDisplay *display, unsigned long window)
{
    static auto *next = Next<int(_XDisplay *, unsigned long)>("XMapWindow");
    return Timed("XMapWindow", next, display, window);
}

int XMapRaised(_XDisplay *display, unsigned long window)
{
    static auto *next = Next<int(_XDisplay *, unsigned long)>("XMapRaised");
    return Timed("XMapRaised", next, display, window);
}

int XDestroyWindow(_XDisplay *display, unsigned long window)
{
    static auto *next = Next<int(_XDisplay *, unsigned long)>("XDestroyWindow");
    return Timed("XDestroyWindow", next, display, window);
}

void *dlopen(const char *file, int mode)
{
    const double start = Milliseconds();
    void *library = LoadLibrary(file, mode);
    if (file != nullptr) {
        char detail[512];
        std::snprintf(detail, sizeof detail, "%s (%.2f ms)%s", file, Milliseconds() - start,
                      library != nullptr ? "" : ", not found");
        Stamp("dlopen ", detail);
    }
    return library;
}
}
