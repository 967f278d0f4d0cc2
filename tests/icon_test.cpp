// The committed icons are the scene's gradient at each icon size: a stale or
// hand-edited icon, or one missing from a size, fails here.

#include "gradient.h"
#include "icon_sizes.h"
#include "scene.h"
#include "surface_pixels.h"

#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

TEST(Icons, EachSizeIsTheSceneGradient)
{
    for (int size : IconSizes) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        SCOPED_TRACE(name);
        const std::string path = std::string(ICON_DIRECTORY) + "/" + name + "/gradient-window.png";
        png_image image = {};
        image.version = PNG_IMAGE_VERSION;
        ASSERT_NE(png_image_begin_read_from_file(&image, path.c_str()), 0) << image.message;
        image.format = PNG_FORMAT_RGB;
        std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
        ASSERT_NE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr), 0)
            << image.message;
        ASSERT_EQ(image.width, static_cast<png_uint_32>(size));
        ASSERT_EQ(image.height, static_cast<png_uint_32>(size));

        SurfaceHandle gradient(CreateGradientSurface(size, size, SceneCorners));
        ASSERT_NE(gradient, nullptr);
        int differing = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const unsigned char *shown = &rgb[(static_cast<size_t>(y) * size + x) * 3];
                differing += !(ColorOfWord(PixelWord(gradient.get(), x, y)) ==
                               Rgb{shown[0], shown[1], shown[2]});
            }
        }
        EXPECT_EQ(differing, 0);
    }
}
