// The installed program on Wayland, in a headless sway: sdl12-compat shows its
// window natively, the classic library through Xwayland. The pixels are read
// back through the compositor (grim), Escape comes from a virtual keyboard
// (wtype) and the close request from the compositor (swaymsg kill).
//
// sway will not run as root, so the desktop belongs to the unprivileged user
// nobody. Its Xwayland admits root's programs once told so (xhost), and the
// program runs as the test does: it and its files need not be readable by
// nobody, wherever the build lives.

#include "program_fixture.h"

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

// A headless sway with a runtime directory of its own. Its destructor stops it.
struct Compositor {
    std::string directory;
    std::string waylandDisplay;
    std::string xDisplay;
    std::string ipcSocket;
    ProgramRun process;

    ~Compositor()
    {
        StopProgram(&process);
        RemoveTree(directory);
    }
};

static bool StartCompositor(Compositor *compositor)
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
           SecondsSince(start) < 20.0 && IsRunning(&compositor->process)) {
        Pause(50);
    }
    std::istringstream(displays) >> compositor->waylandDisplay >> compositor->xDisplay;
    compositor->ipcSocket = RunToEnd({"sh", "-c", "ls \"$0\"/sway-ipc.*.sock", directory}, {}, 5.0);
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

class WaylandTest : public testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        compositor = new Compositor;
        ASSERT_TRUE(StartCompositor(compositor)) << "cannot start sway";
    }

    static void TearDownTestSuite()
    {
        delete compositor;
        compositor = nullptr;
    }

    void SetUp() override
    {
        program = Setting("GRADIENT_WINDOW_PROGRAM");
        ASSERT_FALSE(program.empty()) << "GRADIENT_WINDOW_PROGRAM is not set";
        ASSERT_NE(compositor, nullptr);
    }

    // What a client of the compositor is given. sdl12-compat is left to pick
    // Wayland by itself; the classic library knows only X, and finds Xwayland.
    static std::vector<std::string> ClientEnvironment()
    {
        return {"XDG_RUNTIME_DIR=" + compositor->directory,
                "WAYLAND_DISPLAY=" + compositor->waylandDisplay,
                "SWAYSOCK=" + compositor->ipcSocket,
                OnCompat() ? std::string("DISPLAY") : "DISPLAY=" + compositor->xDisplay};
    }

    static std::string Ask(const std::vector<std::string> &command)
    {
        return RunToEnd(command, ClientEnvironment(), 10.0);
    }

    // The screen's top-left 512 x 512, where the window is floated.
    static bool GrabCorner(Picture *picture)
    {
        const std::string area =
            "0,0 " + std::to_string(WindowWidth) + "x" + std::to_string(WindowHeight);
        return ParsePortablePixmap(Ask({"grim", "-t", "ppm", "-g", area, "-"}), picture);
    }

    // How the compositor shows the program's window: "xdg_shell" for a
    // Wayland client, "xwayland" for an X one; "" while it has none.
    std::string ShellOfTheProgram() const
    {
        const std::string tree = Ask({"swaymsg", "-t", "get_tree", "-r"});
        size_t node = tree.find("\"pid\": " + std::to_string(run.pid) + ",");
        size_t shell = tree.find("\"shell\": \"", node);
        if (node == std::string::npos || shell == std::string::npos) {
            return "";
        }
        shell += 10;
        return tree.substr(shell, tree.find('"', shell) - shell);
    }

    void StartAndWaitForPicture()
    {
        ASSERT_TRUE(StartProgram(&run, {program}, ClientEnvironment()));
        Clock::time_point start = Clock::now();
        long differing = -1;
        do {
            ASSERT_TRUE(IsRunning(&run))
                << "the program ended (" << DescribeStatus(&run) << ") before showing its picture";
            Pause(100);
            Picture picture;
            if (GrabCorner(&picture)) {
                differing = PixelsDifferingFromScene(picture);
            }
        } while (differing != 0 && SecondsSince(start) < 10.0);
        ASSERT_EQ(differing, 0) << "pixels differing from the gradient";
    }

    static Compositor *compositor;
    std::string program;
    ProgramRun run;
};

Compositor *WaylandTest::compositor = nullptr;

TEST_F(WaylandTest, ShowsTheGradientPixelForPixelThroughTheCompositor)
{
    ASSERT_NO_FATAL_FAILURE(StartAndWaitForPicture());
    EXPECT_EQ(ShellOfTheProgram(), OnCompat() ? "xdg_shell" : "xwayland");
}

TEST_F(WaylandTest, EscapeFromAVirtualKeyboardEndsTheProgram)
{
    ASSERT_NO_FATAL_FAILURE(StartAndWaitForPicture());
    // The pauses give the program time to take the new keyboard's keymap
    // before the key comes, and the key before the keyboard goes.
    Ask({"wtype", "-s", "400", "-k", "Escape", "-s", "400"});
    ASSERT_NO_FATAL_FAILURE(ExpectCleanExitWithin(&run, 2.0));
}

TEST_F(WaylandTest, CompositorCloseRequestEndsTheProgram)
{
    ASSERT_NO_FATAL_FAILURE(StartAndWaitForPicture());
    EXPECT_FALSE(Ask({"swaymsg", "[pid=" + std::to_string(run.pid) + "]", "kill"}).empty());
    ASSERT_NO_FATAL_FAILURE(ExpectCleanExitWithin(&run, 2.0));
}
