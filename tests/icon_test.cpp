// The committed icons are the scene's gradient at each icon size: a stale or
// hand-edited icon, or one missing from a size, fails here.

#include "gradient.h"
#include "icon_sizes.h"
#include "png_file.h"
#include "reference_scene.h"
#include "scene.h"
#include "surface_pixels.h"

#include <gtest/gtest.h>

#include <string>

TEST(Icons, EachSizeIsTheSceneGradient)
{
    for (int size : IconSizes) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        SCOPED_TRACE(name);
        Picture icon;
        ASSERT_TRUE(
            ReadPng(std::string(ICON_DIRECTORY) + "/" + name + "/gradient-window.png", &icon));
        SurfaceHandle gradient(CreateGradientSurface(size, size, SceneCorners));
        ASSERT_NE(gradient, nullptr);
        EXPECT_TRUE(PicturesMatch(PictureOfSurface(gradient.get()), icon));
    }
}
