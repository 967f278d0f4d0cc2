// compositor.cpp: sway, headless, and what its clients ask of it.

#include <X11/Xlib.h>

#include "compositor.h"

#include "files.h"
#include "time_limits.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

// Debian's nobody and nogroup, who run sway where the tests run as root.
constexpr uid_t DesktopUserId = 65534;
constexpr gid_t DesktopGroupId = 65534;

// How the compositor is started: as nobody where the tests run as root, and
// as their own user otherwise. The parent-death signal is set again after a
// change of user, which clears it.
static std::vector<std::string> AsDesktopUser()
{
    if (geteuid() == 0) {
        return {"setpriv",        "--reuid=nobody", "--regid=nogroup",
                "--clear-groups", "--pdeathsig",    "KILL"};
    }
    return {"setpriv", "--pdeathsig", "KILL"};
}

// The name of the user who runs the tests, whom Xwayland must admit.
static std::string TestsUser()
{
    const passwd *user = getpwuid(geteuid());
    return user != nullptr ? user->pw_name : std::to_string(geteuid());
}

// The settings of every layout: a black screen of a known size, no borders or
// title bars (the tree then says where the contents are while sway is still
// drawing a window's decorations), Xwayland at once. Once sway runs, it lets
// the tests' user onto Xwayland and writes out where its Wayland and X
// displays are.
static std::string CommonConfiguration()
{
    return R"(output * bg #000000 solid_color
output HEADLESS-1 resolution 1024x768
default_border none
default_floating_border none
xwayland force
exec sh -c 'xhost +si:localuser:)" +
           TestsUser() +
           R"( > /dev/null && echo "$WAYLAND_DISPLAY $DISPLAY" > "$XDG_RUNTIME_DIR/displays.new" && mv "$XDG_RUNTIME_DIR/displays.new" "$XDG_RUNTIME_DIR/displays"'
)";
}

constexpr const char *FloatingConfiguration =
    R"(for_window [app_id=".*"] floating enable, move position 0 0
for_window [class=".*"] floating enable, move position 0 0
)";

Compositor::~Compositor()
{
    StopProgram(&keyboard);
    StopProgram(&process);
    RemoveTree(directory);
}

// Where sway said its displays are; empty until it has said so.
static void ReadDisplays(Compositor *compositor)
{
    std::istringstream(ReadTextFile(compositor->directory + "/displays")) >>
        compositor->waylandDisplay >> compositor->xDisplay;
    // Quiet: until sway has made its socket, ls says there is none.
    RunToEnd({"sh", "-c", "ls \"$0\"/sway-ipc.*.sock", compositor->directory}, {},
             AnswerLimitSeconds, &compositor->ipcSocket, true);
    if (!compositor->ipcSocket.empty() && compositor->ipcSocket.back() == '\n') {
        compositor->ipcSocket.pop_back();
    }
}

// Whether sway shows its screen and Xwayland takes the tests' connections.
static bool CompositorIsUp(const Compositor &compositor)
{
    const std::string active = RunCompositorClient(
        compositor,
        {"sh", "-c", "swaymsg -t get_outputs -r | jq -r '.[] | select(.active) | .name'"});
    if (active.find("HEADLESS-1") == std::string::npos) {
        return false;
    }
    Display *x = XOpenDisplay(compositor.xDisplay.c_str());
    if (x == nullptr) {
        return false;
    }
    XCloseDisplay(x);
    return true;
}

// Whether the compositor's seat has a keyboard.
static bool SeatHasKeyboard(const Compositor &compositor)
{
    constexpr int KeyboardCapability = 2;
    const std::string capabilities = RunCompositorClient(
        compositor, {"sh", "-c", "swaymsg -t get_seats -r | jq '.[0].capabilities'"});
    return !capabilities.empty() && (std::atoi(capabilities.c_str()) & KeyboardCapability) != 0;
}

// A virtual keyboard that types nothing for as long as the compositor runs.
static bool AddKeyboard(Compositor *compositor)
{
    constexpr const char *LongestPauseMilliseconds = "86400000";
    return StartProgram(&compositor->keyboard, {"wtype", "-s", LongestPauseMilliseconds},
                        CompositorClientEnvironment(*compositor, false), true) &&
           WaitUntil(StartLimitSeconds,
                     [compositor] {
                         return HasEnded(&compositor->keyboard) || SeatHasKeyboard(*compositor);
                     }) &&
           !HasEnded(&compositor->keyboard);
}

bool StartCompositor(Compositor *compositor, Layout layout)
{
    compositor->directory = MakeTemporaryDirectory("wayland");
    const std::string &directory = compositor->directory;
    if (directory.empty()) {
        return false;
    }
    // The runtime directory belongs to the desktop's user alone.
    const std::string configuration = directory + "/sway.config";
    std::ofstream(configuration) << CommonConfiguration()
                                 << (layout == Layout::Floating ? FloatingConfiguration : "");
    if ((geteuid() == 0 && chown(directory.c_str(), DesktopUserId, DesktopGroupId) != 0) ||
        chmod(directory.c_str(), 0700) != 0 || chmod(configuration.c_str(), 0644) != 0) {
        return false;
    }
    std::vector<std::string> command = AsDesktopUser();
    command.insert(command.end(), {"sway", "-c", configuration});
    if (!StartProgram(&compositor->process, command,
                      {"HOME=" + directory, "XDG_RUNTIME_DIR=" + directory, "WLR_BACKENDS=headless",
                       "WLR_LIBINPUT_NO_DEVICES=1", "WLR_RENDERER=pixman"},
                      true)) {
        return false;
    }
    return WaitUntil(
               StartLimitSeconds,
               [compositor] {
                   if (HasEnded(&compositor->process)) {
                       return true;
                   }
                   if (compositor->xDisplay.empty() || compositor->ipcSocket.empty()) {
                       ReadDisplays(compositor);
                   }
                   return !compositor->ipcSocket.empty() && !compositor->xDisplay.empty() &&
                          CompositorIsUp(*compositor);
               },
               0.05) &&
           !HasEnded(&compositor->process) && AddKeyboard(compositor);
}

// Reads a binary PPM (P6, maxval 255), as grim writes it.
static bool ParsePortablePixmap(const std::string &data, Picture *picture)
{
    std::istringstream stream(data);
    std::string magic;
    int maximum = 0;
    stream >> magic >> picture->width >> picture->height >> maximum;
    stream.get();
    const size_t count = static_cast<size_t>(picture->width) * picture->height;
    if (magic != "P6" || maximum != 255 || !stream ||
        data.size() - static_cast<size_t>(stream.tellg()) != count * 3) {
        return false;
    }
    picture->pixels.clear();
    for (size_t i = 0, at = static_cast<size_t>(stream.tellg()); i < count; ++i, at += 3) {
        picture->pixels.push_back({static_cast<unsigned char>(data[at]),
                                   static_cast<unsigned char>(data[at + 1]),
                                   static_cast<unsigned char>(data[at + 2])});
    }
    return true;
}

std::vector<std::string> CompositorClientEnvironment(const Compositor &compositor, bool x11)
{
    std::vector<std::string> environment = {"XDG_RUNTIME_DIR=" + compositor.directory,
                                            "WAYLAND_DISPLAY=" + compositor.waylandDisplay,
                                            "SWAYSOCK=" + compositor.ipcSocket};
    if (x11) {
        environment.push_back("DISPLAY=" + compositor.xDisplay);
    }
    return environment;
}

std::string RunCompositorClient(const Compositor &compositor,
                                const std::vector<std::string> &command)
{
    std::string output;
    RunToEnd(command, CompositorClientEnvironment(compositor, false), AnswerLimitSeconds, &output);
    return output;
}

bool ViewOfProcess(const Compositor &compositor, pid_t pid, View *view)
{
    // The first node of the tree, however deep, that belongs to the process
    // and can be seen; its contents sit at window_rect inside its rect.
    const std::string query =
        "swaymsg -t get_tree -r | jq -r --argjson pid \"$0\" "
        "'first(.. | objects | select(.pid? == $pid and .visible? == true)) | "
        "\"\\(.id) \\(.shell) \\(.app_id // .window_properties.class // \"-\") \\(.type) "
        "\\(.rect.x + .window_rect.x) \\(.rect.y + .window_rect.y) "
        "\\(.window_rect.width) \\(.window_rect.height)\"'";
    std::istringstream answer(
        RunCompositorClient(compositor, {"sh", "-c", query, std::to_string(pid)}));
    std::string type;
    if (!(answer >> view->id >> view->shell >> view->application >> type >> view->x >> view->y >>
          view->width >> view->height)) {
        return false;
    }
    view->floating = type == "floating_con";
    return true;
}

bool GrabView(const Compositor &compositor, const View &view, Picture *picture)
{
    const std::string area = std::to_string(view.x) + "," + std::to_string(view.y) + " " +
                             std::to_string(view.width) + "x" + std::to_string(view.height);
    return ParsePortablePixmap(
        RunCompositorClient(compositor, {"grim", "-t", "ppm", "-g", area, "-"}), picture);
}

bool WatchShownWindows(const Compositor &compositor, ShownWindows *shown, double seconds)
{
    // Sway sends a subscriber of tick events one at once: from then on the
    // window events reach it too.
    const std::string watch =
        "swaymsg -r -m -t subscribe '[\"window\", \"tick\"]' | jq --unbuffered -r "
        "'if .first? then \"watching\" elif .change? == \"new\" then "
        "\"\\(.container.id) \\(.container.pid)\" else empty end'";
    shown->lines.clear();
    return StartProgram(&shown->watcher, {"sh", "-c", watch},
                        CompositorClientEnvironment(compositor, false), true) &&
           CollectOutputUntil(&shown->watcher, seconds, &shown->lines,
                              [](const std::string &lines) {
                                  return lines.find("watching\n") != std::string::npos;
                              });
}

// The containers of the process among the lines "CONTAINER PID".
static std::vector<long> ContainersOf(const std::string &lines, pid_t pid)
{
    std::vector<long> containers;
    std::istringstream stream(lines);
    std::string line;
    while (std::getline(stream, line)) {
        long container = 0, owner = 0;
        if (std::istringstream(line) >> container >> owner && owner == pid) {
            containers.push_back(container);
        }
    }
    return containers;
}

std::vector<long> ShownWindowsOfProcess(ShownWindows *shown, pid_t pid, long last, double seconds)
{
    CollectOutputUntil(&shown->watcher, seconds, &shown->lines, [&](const std::string &lines) {
        const std::vector<long> containers = ContainersOf(lines, pid);
        return std::find(containers.begin(), containers.end(), last) != containers.end();
    });
    return ContainersOf(shown->lines, pid);
}

bool WaitForShownWindowOfProcess(ShownWindows *shown, pid_t pid, double seconds)
{
    return CollectOutputUntil(
        &shown->watcher, seconds, &shown->lines,
        [pid](const std::string &lines) { return !ContainersOf(lines, pid).empty(); });
}

void ForgetShownWindows(ShownWindows *shown)
{
    // A line not yet whole is kept for the rest of it to join.
    shown->lines.erase(0, shown->lines.rfind('\n') + 1);
}
