// make_icons DIRECTORY
//
// Writes the program's icons, DIRECTORY/NxN/gradient-window.png at each
// size the menu entry's icon theme uses. Each icon is the scene's own
// gradient computed at that size, so it shows the same four corners the
// window does.

#include "gradient.h"
#include "icon_sizes.h"
#include "png_file.h"
#include "scene.h"
#include "surface_pixels.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>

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
        SurfaceHandle gradient(CreateGradientSurface(size, size, SceneCorners));
        if (gradient == nullptr) {
            std::fprintf(stderr, "cannot build a %d x %d gradient\n", size, size);
            return 1;
        }
        const std::string path = directory + "/gradient-window.png";
        if (!WritePng(path, PictureOfSurface(gradient.get()))) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
