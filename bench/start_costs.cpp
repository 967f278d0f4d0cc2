// start_costs: preloaded into a program (LD_PRELOAD) by the start-up
// benchmark, it counts what a start costs in work that no load on the
// machine changes, and ends the program at its first frame: the first return
// of SDL_Flip, or of XPutImage in a program that never started SDL (the
// Xlib floor). There it appends one line to the file START_COSTS_FILE names,
//
//   requests 312 round-trips 121 objects 52 page-faults 1610
//
// and ends the process at once (_exit), so that a tool around it
// (valgrind --tool=callgrind) counts the start's instructions alone:
// - requests: X requests sent on every display connection, closed ones too,
//   as libxcb is handed them (Xlib's buffer through xcb_writev, with its
//   count of requests, and each xcb_send_request);
// - round-trips: the waits for a reply from the X server with requests sent
//   since the last (xcb_wait_for_reply, xcb_wait_for_reply64 and
//   xcb_request_check, through which Xlib and SDL wait), beside each
//   connection's set-up: Xlib waits in turn for every reply it has asked
//   for up to the one it needs, and a client may send several requests
//   before it waits for their replies, which one trip brings;
// - objects: the shared objects mapped, the loader's and the C library's
//   among them, the kernel's vDSO and this library not;
// - page-faults: the pages touched first since exec (getrusage).
//
// libxcb is asked at the calls of the libraries above it, which the loader
// binds to this library first, also in an Xlib that SDL loads privately
// (dlopen without RTLD_GLOBAL); the next definition is then found in the
// library already loaded, by name.

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <link.h>
#include <sys/resource.h>
#include <sys/uio.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

// What the start has cost so far.
unsigned long Requests = 0;
unsigned long RoundTrips = 0;
unsigned long RequestsAtLastTrip = 0;
bool SdlStarted = false;

// libxcb calls its own functions through the loader too (xcb_send_request
// through xcb_send_request_with_fds64): only the outermost call counts.
int Depth = 0;
struct Outermost {
    const bool counts = Depth++ == 0;
    ~Outermost()
    {
        --Depth;
    }
};

void CountRoundTrip(const Outermost &call)
{
    if (call.counts && Requests != RequestsAtLastTrip) {
        ++RoundTrips;
        RequestsAtLastTrip = Requests;
    }
}

// The next definition of the function, or the one in a library SDL loaded
// privately; null when there is neither.
template <typename Function> Function *Next(const char *name, const char *library)
{
    void *found = dlsym(RTLD_NEXT, name);
    if (found == nullptr) {
        void *loaded = dlopen(library, RTLD_LAZY | RTLD_NOLOAD);
        found = loaded != nullptr ? dlsym(loaded, name) : nullptr;
    }
    return reinterpret_cast<Function *>(found);
}

constexpr const char *Xlib = "libX11.so.6";
constexpr const char *Xcb = "libxcb.so.1";

int CountObject(dl_phdr_info *info, size_t, void *count)
{
    static Dl_info own;
    static const bool found = dladdr(reinterpret_cast<void *>(&CountObject), &own) != 0;
    const char *name = info->dlpi_name;
    if (name != nullptr && name[0] != '\0' && std::strstr(name, "linux-vdso") == nullptr &&
        !(found && own.dli_fname != nullptr && std::strcmp(name, own.dli_fname) == 0)) {
        ++*static_cast<int *>(count);
    }
    return 0;
}

// Writes the start's costs and ends the process.
[[noreturn]] void EndAtFirstFrame()
{
    int objects = 0;
    dl_iterate_phdr(CountObject, &objects);
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    const char *path = std::getenv("START_COSTS_FILE");
    if (FILE *file = path != nullptr ? std::fopen(path, "a") : nullptr) {
        std::fprintf(file, "requests %lu round-trips %lu objects %d page-faults %ld\n", Requests,
                     RoundTrips, objects, usage.ru_minflt + usage.ru_majflt);
        std::fclose(file);
    }
    _exit(0);
}

} // namespace

// SDL's screen, as far as the counts need it.
struct SDL_Surface;

extern "C" {

int SDL_Init(unsigned flags)
{
    static auto *next = Next<int(unsigned)>("SDL_Init", "libSDL-1.2.so.0");
    SdlStarted = true;
    return next(flags);
}

int SDL_Flip(SDL_Surface *screen)
{
    static auto *next = Next<int(SDL_Surface *)>("SDL_Flip", "libSDL-1.2.so.0");
    next(screen);
    EndAtFirstFrame();
}

int XPutImage(Display *display, Drawable drawable, GC context, XImage *image, int fromX, int fromY,
              int toX, int toY, unsigned width, unsigned height)
{
    static auto *next =
        Next<int(Display *, Drawable, GC, XImage *, int, int, int, int, unsigned, unsigned)>(
            "XPutImage", Xlib);
    const int result =
        next(display, drawable, context, image, fromX, fromY, toX, toY, width, height);
    if (!SdlStarted) {
        EndAtFirstFrame();
    }
    return result;
}

int xcb_writev(xcb_connection_t *connection, iovec *vector, int count, uint64_t requests)
{
    static auto *next = Next<int(xcb_connection_t *, iovec *, int, uint64_t)>("xcb_writev", Xcb);
    const Outermost call;
    Requests += call.counts ? requests : 0;
    return next(connection, vector, count, requests);
}

unsigned int xcb_send_request(xcb_connection_t *connection, int flags, iovec *vector,
                              const xcb_protocol_request_t *request)
{
    static auto *next =
        Next<unsigned int(xcb_connection_t *, int, iovec *, const xcb_protocol_request_t *)>(
            "xcb_send_request", Xcb);
    const Outermost call;
    Requests += call.counts ? 1 : 0;
    return next(connection, flags, vector, request);
}

uint64_t xcb_send_request64(xcb_connection_t *connection, int flags, iovec *vector,
                            const xcb_protocol_request_t *request)
{
    static auto *next =
        Next<uint64_t(xcb_connection_t *, int, iovec *, const xcb_protocol_request_t *)>(
            "xcb_send_request64", Xcb);
    const Outermost call;
    Requests += call.counts ? 1 : 0;
    return next(connection, flags, vector, request);
}

unsigned int xcb_send_request_with_fds(xcb_connection_t *connection, int flags, iovec *vector,
                                       const xcb_protocol_request_t *request, unsigned int fds,
                                       int *descriptors)
{
    static auto *next =
        Next<unsigned int(xcb_connection_t *, int, iovec *, const xcb_protocol_request_t *,
                          unsigned int, int *)>("xcb_send_request_with_fds", Xcb);
    const Outermost call;
    Requests += call.counts ? 1 : 0;
    return next(connection, flags, vector, request, fds, descriptors);
}

uint64_t xcb_send_request_with_fds64(xcb_connection_t *connection, int flags, iovec *vector,
                                     const xcb_protocol_request_t *request, unsigned int fds,
                                     int *descriptors)
{
    static auto *next =
        Next<uint64_t(xcb_connection_t *, int, iovec *, const xcb_protocol_request_t *,
                      unsigned int, int *)>("xcb_send_request_with_fds64", Xcb);
    const Outermost call;
    Requests += call.counts ? 1 : 0;
    return next(connection, flags, vector, request, fds, descriptors);
}

void *xcb_wait_for_reply(xcb_connection_t *connection, unsigned int request,
                         xcb_generic_error_t **error)
{
    static auto *next = Next<void *(xcb_connection_t *, unsigned int, xcb_generic_error_t **)>(
        "xcb_wait_for_reply", Xcb);
    const Outermost call;
    CountRoundTrip(call);
    return next(connection, request, error);
}

void *xcb_wait_for_reply64(xcb_connection_t *connection, unsigned long request,
                           xcb_generic_error_t **error)
{
    static auto *next = Next<void *(xcb_connection_t *, unsigned long, xcb_generic_error_t **)>(
        "xcb_wait_for_reply64", Xcb);
    const Outermost call;
    CountRoundTrip(call);
    return next(connection, request, error);
}

xcb_generic_error_t *xcb_request_check(xcb_connection_t *connection, xcb_void_cookie_t cookie)
{
    static auto *next = Next<xcb_generic_error_t *(xcb_connection_t *, xcb_void_cookie_t)>(
        "xcb_request_check", Xcb);
    const Outermost call;
    CountRoundTrip(call);
    return next(connection, cookie);
}
}
