// The faster row fills against the plain one: the same bytes for every size
// and every set of corners.

#include "gradient_rows.h"
#include "scene.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

struct Size {
    int width, height;
};

// Narrow and flat, odd, prime, the scene's, and rows of thousands.
const Size Sizes[] = {
    {2, 2},   {2, 3},     {2, 1000},  {3, 2},     {1000, 2},  {5, 7},    {7, 5},
    {33, 17}, {101, 103}, {257, 509}, {509, 257}, {512, 512}, {3001, 7}, {GradientMaximumWidth, 3},
};

static std::vector<CornerColors> CornerSets()
{
    std::vector<CornerColors> sets = {
        SceneCorners,
        {0x00000000, 0x00000000, 0x00000000, 0x00000000},
        {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
        {0x00000000, 0xFFFFFFFF, 0x00000000, 0xFFFFFFFF},
        {0xFFFFFFFF, 0x00000000, 0xFFFFFFFF, 0x00000000},
        {0xFF00FF00, 0x00FF00FF, 0xFF00FF00, 0x00FF00FF},
    };
    std::mt19937 random(20261222);
    auto color = [&random] { return static_cast<PackedColor>(random()); };
    for (int set = 0; set < 6; ++set) {
        sets.push_back({color(), color(), color(), color()});
    }
    return sets;
}

static bool SamePixels(const SDL_Surface *a, const SDL_Surface *b)
{
    for (int y = 0; y < a->h; ++y) {
        const auto *rowA = static_cast<const unsigned char *>(a->pixels) + y * a->pitch;
        const auto *rowB = static_cast<const unsigned char *>(b->pixels) + y * b->pitch;
        if (std::memcmp(rowA, rowB, static_cast<size_t>(a->w) * BytesPerEntry) != 0) {
            return false;
        }
    }
    return true;
}

TEST(RowFills, FasterFormsMatchThePlainFormByteForByte)
{
    NamedRowFill fills[MaximumFasterRowFills];
    const int count = FasterRowFills(fills);
    if (count == 0) {
        GTEST_SKIP() << "no faster form on this processor";
    }
    const std::vector<CornerColors> cornerSets = CornerSets();
    for (const Size &size : Sizes) {
        for (size_t set = 0; set < cornerSets.size(); ++set) {
            SDL_Surface *plain =
                CreateGradientSurfaceWith(size.width, size.height, cornerSets[set], FillRowsPlain);
            ASSERT_NE(plain, nullptr);
            for (const NamedRowFill &fill : std::vector<NamedRowFill>(fills, fills + count)) {
                SCOPED_TRACE(testing::Message() << fill.name << ", " << size.width << "x"
                                                << size.height << ", corner set " << set);
                SDL_Surface *fast =
                    CreateGradientSurfaceWith(size.width, size.height, cornerSets[set], fill.fill);
                ASSERT_NE(fast, nullptr);
                EXPECT_TRUE(SamePixels(plain, fast));
                SDL_FreeSurface(fast);
            }
            SDL_FreeSurface(plain);
        }
    }
}

TEST(RowFills, TheRoutineUsesTheFastestForm)
{
    NamedRowFill fills[MaximumFasterRowFills];
    const int count = FasterRowFills(fills);
    EXPECT_EQ(FastestRowFill(), count == 0 ? FillRowsPlain : fills[count - 1].fill);
}
