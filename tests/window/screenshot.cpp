// window_screenshot PROGRAM OUTPUT.png
//
// Runs PROGRAM in a private X server, waits until its window shows the
// picture, and saves what the server shows of the window as a PNG.

#include "x_display.h"

#include <png.h>

#include <cstdio>
#include <vector>

constexpr int WindowWidth = 512;
constexpr int WindowHeight = 512;

static bool SavePng(const Picture &picture, const char *path)
{
    std::vector<unsigned char> rgb;
    for (const Rgb &pixel : picture.pixels) {
        rgb.push_back(static_cast<unsigned char>(pixel.red));
        rgb.push_back(static_cast<unsigned char>(pixel.green));
        rgb.push_back(static_cast<unsigned char>(pixel.blue));
    }
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&image, path, 0, rgb.data(), 0, nullptr) != 0;
}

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
    int status = 1;
    if (!StartProgram(&run, {argv[1]}, {"DISPLAY=" + server.display, "WAYLAND_DISPLAY"})) {
        std::fprintf(stderr, "cannot start %s\n", argv[1]);
    } else {
        // The picture is up once the top-left pixel is no longer the black of
        // a freshly mapped window.
        Window window =
            WaitForPixel(server.connection, WindowWidth, WindowHeight, 0, 0, Rgb{255, 0, 0}, 10.0);
        Picture picture;
        if (window == NoWindow || !GrabWindow(server.connection, window, &picture)) {
            std::fprintf(stderr, "the window never showed its picture\n");
        } else if (!SavePng(picture, argv[2])) {
            std::fprintf(stderr, "cannot write %s\n", argv[2]);
        } else {
            status = 0;
        }
    }
    StopProgram(&run);
    StopXServer(&server);
    return status;
}
