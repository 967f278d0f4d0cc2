// make_icons DIRECTORY
//
// Writes the program's icons, DIRECTORY/NxN/gradient-window.png at each
// size the menu entry's icon theme uses. Each icon is the scene's own
// gradient computed at that size, so it shows the same four corners the
// window does.

#include "gradient.h"
#include "icon_sizes.h"
#include "scene.h"
#include "surface_pixels.h"

#include <png.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

static bool WriteIcon(int size, const std::string &path)
{
    SurfaceHandle gradient(CreateGradientSurface(size, size, SceneCorners));
    if (gradient == nullptr) {
        std::fprintf(stderr, "cannot build a %d x %d gradient\n", size, size);
        return false;
    }
    std::vector<unsigned char> rgb;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const Rgb color = ColorOfWord(PixelWord(gradient.get(), x, y));
            rgb.insert(rgb.end(), {static_cast<unsigned char>(color.red),
                                   static_cast<unsigned char>(color.green),
                                   static_cast<unsigned char>(color.blue)});
        }
    }

    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(size);
    image.height = static_cast<png_uint_32>(size);
    image.format = PNG_FORMAT_RGB;
    if (png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) == 0) {
        std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), image.message);
        return false;
    }
    return true;
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
        return 2;
    }
    for (int size : IconSizes) {
        const std::string directory =
            std::string(argv[1]) + "/" + std::to_string(size) + "x" + std::to_string(size);
        mkdir(directory.c_str(), 0755);
        if (!WriteIcon(size, directory + "/gradient-window.png")) {
            return 1;
        }
    }
    return 0;
}
