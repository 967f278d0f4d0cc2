// compositor.cpp: sway, headless, and what its clients ask of it.

#include "compositor.h"

#include "files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

// Debian's nobody and nogroup.
constexpr uid_t DesktopUserId = 65534;
constexpr gid_t DesktopGroupId = 65534;

// How the compositor becomes the desktop's user. The parent-death signal is
// set again after the change of user, which clears it.
const std::vector<std::string> AsDesktopUser = {
    "setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--pdeathsig", "KILL"};

// The compositor's settings: a black screen, no borders, and every window
// floated into the top-left corner, where the tests look for the picture. Once
// it runs, it lets root onto Xwayland and writes out where its Wayland and X
// displays are.
constexpr const char *SwayConfiguration = R"(output * bg #000000 solid_color
output HEADLESS-1 resolution 1024x768
default_border none
default_floating_border none
xwayland force
for_window [app_id=".*"] floating enable, move position 0 0
for_window [class=".*"] floating enable, move position 0 0
exec sh -c 'xhost +si:localuser:root > /dev/null && echo "$WAYLAND_DISPLAY $DISPLAY" > "$XDG_RUNTIME_DIR/displays.new" && mv "$XDG_RUNTIME_DIR/displays.new" "$XDG_RUNTIME_DIR/displays"'
)";

Compositor::~Compositor()
{
    StopProgram(&process);
    RemoveTree(directory);
}

bool StartCompositor(Compositor *compositor)
{
    compositor->directory = MakeTemporaryDirectory("wayland");
    const std::string &directory = compositor->directory;
    if (directory.empty()) {
        return false;
    }
    // The runtime directory belongs to the desktop's user alone.
    const std::string configuration = directory + "/sway.config";
    std::ofstream(configuration) << SwayConfiguration;
    if (chown(directory.c_str(), DesktopUserId, DesktopGroupId) != 0 ||
        chmod(directory.c_str(), 0700) != 0 || chmod(configuration.c_str(), 0644) != 0) {
        return false;
    }
    std::vector<std::string> command = AsDesktopUser;
    command.insert(command.end(), {"sway", "-c", configuration});
    if (!StartProgram(&compositor->process, command,
                      {"DISPLAY", "WAYLAND_DISPLAY", "HOME=" + directory,
                       "XDG_RUNTIME_DIR=" + directory, "WLR_BACKENDS=headless",
                       "WLR_LIBINPUT_NO_DEVICES=1", "WLR_RENDERER=pixman"},
                      true)) {
        return false;
    }
    Clock::time_point start = Clock::now();
    std::string displays;
    while ((displays = ReadTextFile(directory + "/displays")).empty() &&
           SecondsSince(start) < 20.0 && !HasEnded(&compositor->process)) {
        Pause(50);
    }
    std::istringstream(displays) >> compositor->waylandDisplay >> compositor->xDisplay;
    RunToEnd({"sh", "-c", "ls \"$0\"/sway-ipc.*.sock", directory}, {}, 5.0, &compositor->ipcSocket);
    if (!compositor->ipcSocket.empty() && compositor->ipcSocket.back() == '\n') {
        compositor->ipcSocket.pop_back();
    }
    return !compositor->waylandDisplay.empty() && !compositor->xDisplay.empty() &&
           !compositor->ipcSocket.empty();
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

std::vector<std::string> ClientEnvironment(const Compositor &compositor, bool x11)
{
    return {"XDG_RUNTIME_DIR=" + compositor.directory,
            "WAYLAND_DISPLAY=" + compositor.waylandDisplay, "SWAYSOCK=" + compositor.ipcSocket,
            x11 ? "DISPLAY=" + compositor.xDisplay : std::string("DISPLAY")};
}

std::string AskCompositor(const Compositor &compositor, const std::vector<std::string> &command)
{
    std::string output;
    RunToEnd(command, ClientEnvironment(compositor, false), 10.0, &output);
    return output;
}

bool GrabScreenCorner(const Compositor &compositor, int width, int height, Picture *picture)
{
    const std::string area = "0,0 " + std::to_string(width) + "x" + std::to_string(height);
    return ParsePortablePixmap(AskCompositor(compositor, {"grim", "-t", "ppm", "-g", area, "-"}),
                               picture);
}

std::string ShellOfProcess(const Compositor &compositor, pid_t pid)
{
    // The first node of the tree, however deep, that belongs to the process.
    const std::string query = "swaymsg -t get_tree -r | jq -r --argjson pid \"$0\" "
                              "'first(.. | objects | select(.pid? == $pid) | .shell) // \"\"'";
    std::string shell = AskCompositor(compositor, {"sh", "-c", query, std::to_string(pid)});
    while (!shell.empty() && shell.back() == '\n') {
        shell.pop_back();
    }
    return shell;
}
