// Pixels of four-corner gradients, sizes the routine refuses, and its
// behaviour when SDL or the allocator fails.

#include "gradient.h"
#include "gradient_digests.h"
#include "scene.h"
#include "sdl_faults.h"
#include "surface_pixels.h"

#include <gtest/gtest.h>

#include <climits>

static int UnwrittenPixels(const SDL_Surface *surface)
{
    // SDL hands out zeroed pixels and every scene corner has the fourth
    // channel at 255, so a pixel left unwritten shows up here.
    int unwritten = 0;
    for (int y = 0; y < surface->h; ++y) {
        for (int x = 0; x < surface->w; ++x) {
            unwritten += (PixelWord(surface, x, y) >> 24) != 255;
        }
    }
    return unwritten;
}

struct ListedPixel {
    int width, height;
    int x, y;
    Rgb expected;
};

// Every pixel word of each reference case, against digests made apart from
// the builder (tests/reference).
TEST(GradientPixels, EveryPixelWordMatchesTheReference)
{
    for (const GradientDigest &reference : GradientDigests) {
        SCOPED_TRACE(testing::Message()
                     << reference.width << "x" << reference.height << ", " << reference.shows);
        const CornerColors corners = {reference.corners[0], reference.corners[1],
                                      reference.corners[2], reference.corners[3]};
        SurfaceHandle surface(CreateGradientSurface(reference.width, reference.height, corners));
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(PixelWordDigest(surface.get()), reference.digest);
    }
}

// Pixels of the scene's corners, computed by hand from the arithmetic.
const ListedPixel ScenePixels[] = {
    {512, 512, 0, 0, {255, 0, 0}},
    {512, 512, 1, 0, {254, 0, 0}},
    {512, 512, 511, 0, {0, 254, 0}},
    {512, 512, 0, 511, {255, 254, 254}},
    {512, 512, 511, 511, {0, 0, 254}},
    {512, 512, 256, 256, {127, 127, 127}},
    {512, 512, 256, 511, {127, 126, 254}},
    {512, 512, 0, 1, {255, 0, 0}},
    {512, 512, 0, 2, {255, 0, 0}},
    {512, 512, 0, 3, {255, 1, 1}},
    {2, 2, 0, 0, {255, 0, 0}},
    {2, 2, 1, 0, {0, 255, 0}},
    {2, 2, 1, 1, {0, 0, 255}},
    {2, 2, 0, 1, {255, 255, 255}},
    {3, 3, 0, 0, {255, 0, 0}},
    {3, 3, 2, 0, {0, 255, 0}},
    {3, 3, 2, 2, {0, 0, 255}},
    {3, 3, 0, 2, {255, 255, 255}},
    {3, 3, 1, 1, {127, 127, 127}},
    {3, 3, 1, 0, {127, 127, 0}},
    {3, 3, 0, 1, {255, 127, 127}},
    {3, 3, 2, 1, {0, 127, 127}},
    {3, 3, 1, 2, {127, 127, 255}},
};

TEST(GradientPixels, SceneCornersGiveTheListedColours)
{
    for (const ListedPixel &listed : ScenePixels) {
        SCOPED_TRACE(testing::Message() << listed.width << "x" << listed.height << " at ("
                                        << listed.x << ", " << listed.y << ")");
        SurfaceHandle surface(CreateGradientSurface(listed.width, listed.height, SceneCorners));
        ASSERT_NE(surface, nullptr);
        const Rgb actual = ColorOfWord(PixelWord(surface.get(), listed.x, listed.y));
        EXPECT_EQ(actual.red, listed.expected.red);
        EXPECT_EQ(actual.green, listed.expected.green);
        EXPECT_EQ(actual.blue, listed.expected.blue);
    }
}

TEST(GradientPixels, SurfaceHasTheStandardLayoutAndEveryPixelIsWritten)
{
    SurfaceHandle surface(CreateGradientSurface(512, 512, SceneCorners));
    ASSERT_NE(surface, nullptr);
    const SDL_PixelFormat *format = surface->format;
    EXPECT_EQ(format->BitsPerPixel, 32);
    EXPECT_EQ(format->Rmask, 0x00FF0000u);
    EXPECT_EQ(format->Gmask, 0x0000FF00u);
    EXPECT_EQ(format->Bmask, 0x000000FFu);
    EXPECT_EQ(format->Amask, 0u);
    EXPECT_EQ(UnwrittenPixels(surface.get()), 0);
}

TEST(GradientPixels, EqualCornersFillTheSurfaceWithTheirPixelWord)
{
    const PackedColor color = 0x80402010; // red 128, green 64, blue 32, fourth 16
    SurfaceHandle surface(CreateGradientSurface(7, 5, {color, color, color, color}));
    ASSERT_NE(surface, nullptr);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 7; ++x) {
            ASSERT_EQ(PixelWord(surface.get(), x, y), 0x10804020u) << x << "," << y;
        }
    }
}

enum class Answer {
    Null,         // refused before SDL is asked for a surface
    Filled,       // a surface, every pixel written inside its bounds
    NullOrFilled, // at SDL's own limits: classic SDL 1.2 refuses heights
                  // of 65536 and more, other implementations may build them
};

struct HostileSize {
    int width, height;
    Answer answer;
};

const HostileSize HostileSizes[] = {
    {0, 0, Answer::Null},
    {1, 1, Answer::Null},
    {1, 512, Answer::Null},
    {512, 1, Answer::Null},
    {0, 512, Answer::Null},
    {-1, 512, Answer::Null},
    {512, -1, Answer::Null},
    {-2, -2, Answer::Null},
    {INT_MIN, 2, Answer::Null},
    {2, INT_MIN, Answer::Null},
    {INT_MAX, 2, Answer::Null},
    {2, INT_MAX, Answer::Null},
    {INT_MAX, INT_MAX, Answer::Null},
    {GradientMaximumWidth, 2, Answer::Filled}, // the widest row a 16-bit pitch holds
    {GradientMaximumWidth + 1, 2, Answer::Null},
    {65536, 2, Answer::Null},
    {1 << 20, 2, Answer::Null},
    {2, 2, Answer::Filled},
    {2, 65535, Answer::Filled},
    {2, 1 << 20, Answer::NullOrFilled},     // very tall and narrow
    {2, INT_MAX / 8, Answer::NullOrFilled}, // the tallest whose pixels SDL 1.2 can size
    {2, INT_MAX / 8 + 1, Answer::Null},     // one row more than INT_MAX bytes of pixels
    {GradientMaximumWidth, INT_MAX / (GradientMaximumWidth * 4) + 1, Answer::Null},
};

TEST(GradientSizes, HostileSizesGiveNullOrAFullyFilledSurface)
{
    for (const HostileSize &hostile : HostileSizes) {
        SCOPED_TRACE(testing::Message() << hostile.width << "x" << hostile.height);
        ResetSdlFaults();
        SurfaceHandle surface(CreateGradientSurface(hostile.width, hostile.height, SceneCorners));
        if (surface == nullptr) {
            EXPECT_NE(hostile.answer, Answer::Filled);
            if (hostile.answer == Answer::Null) {
                // The routine's own guard, not SDL's refusal.
                EXPECT_EQ(Faults.surfaceRequests, 0);
            }
            continue;
        }
        ASSERT_NE(hostile.answer, Answer::Null);
        ASSERT_EQ(surface->w, hostile.width);
        ASSERT_EQ(surface->h, hostile.height);
        ASSERT_GE(surface->pitch, hostile.width * 4);
        EXPECT_EQ(UnwrittenPixels(surface.get()), 0);
        const Rgb bottomRight =
            ColorOfWord(PixelWord(surface.get(), hostile.width - 1, hostile.height - 1));
        EXPECT_EQ(bottomRight.red, 0);
        EXPECT_EQ(bottomRight.green, 0);
        EXPECT_GE(bottomRight.blue, 254);
    }
}

class GradientFailures : public testing::Test
{
  protected:
    void SetUp() override
    {
        ResetSdlFaults();
    }
    void TearDown() override
    {
        ResetSdlFaults();
    }
};

TEST_F(GradientFailures, FailedSurfaceCreationReturnsNull)
{
    Faults.failSurfaceCreation = true;
    EXPECT_EQ(CreateGradientSurface(64, 64, SceneCorners), nullptr);
}

TEST_F(GradientFailures, FailedTableAllocationReturnsNullAndFreesTheSurface)
{
    // The routine allocates the left table, then the right one.
    for (int failing = 1; failing <= 2; ++failing) {
        SCOPED_TRACE(testing::Message() << "allocation " << failing << " fails");
        ResetSdlFaults();
        Faults.failAllocation = failing;
        EXPECT_EQ(CreateGradientSurface(64, 64, SceneCorners), nullptr);
        EXPECT_EQ(Faults.surfacesCreated, 1);
        EXPECT_EQ(Faults.surfacesFreed, 1);
    }
}
