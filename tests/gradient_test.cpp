// Pixels of four-corner gradients, sizes the routine refuses, and its
// behaviour when SDL or the allocator fails.

#include "gradient.h"
#include "scene.h"
#include "surface_pixels.h"
#include "wrapped_calls.h"

#include <gtest/gtest.h>

#include <climits>

// Red, green, blue and white, every fourth channel at 255: SDL hands out
// zeroed pixels, so a pixel left unwritten shows up (UnwrittenPixels).
constexpr CornerColors OpaqueCorners = {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFFFFFF};

static int UnwrittenPixels(const SDL_Surface *surface)
{
    int unwritten = 0;
    for (int y = 0; y < surface->h; ++y) {
        for (int x = 0; x < surface->w; ++x) {
            unwritten += (PixelWord(surface, x, y) >> 24) != 255;
        }
    }
    return unwritten;
}

TEST(GradientPixels, SurfaceHasTheStandardLayoutAndEveryPixelIsWritten)
{
    SurfaceHandle surface(CreateGradientSurface(SceneWidth, SceneHeight, OpaqueCorners));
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

struct SizeCase {
    int width, height;
    Answer answer;
};

const SizeCase SizeCases[] = {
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

TEST(GradientSizes, EachSizeGivesNullOrAFullyFilledSurfaceAsExpected)
{
    for (const SizeCase &size : SizeCases) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        ResetWrappedCalls();
        SurfaceHandle surface(CreateGradientSurface(size.width, size.height, OpaqueCorners));
        if (surface == nullptr) {
            EXPECT_NE(size.answer, Answer::Filled);
            if (size.answer == Answer::Null) {
                // The routine's own guard, not SDL's refusal.
                EXPECT_EQ(Wrapped.surfaceRequests, 0);
            }
            continue;
        }
        ASSERT_NE(size.answer, Answer::Null);
        ASSERT_EQ(surface->w, size.width);
        ASSERT_EQ(surface->h, size.height);
        ASSERT_GE(surface->pitch, size.width * 4);
        EXPECT_EQ(UnwrittenPixels(surface.get()), 0);
        // The blue corner, or one step short of it.
        const Rgb bottomRight =
            ColorOfWord(PixelWord(surface.get(), size.width - 1, size.height - 1));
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
        ResetWrappedCalls();
    }
    void TearDown() override
    {
        ResetWrappedCalls();
    }
};

TEST_F(GradientFailures, FailedSurfaceCreationReturnsNull)
{
    Wrapped.failSurfaceCreation = true;
    EXPECT_EQ(CreateGradientSurface(64, 64, SceneCorners), nullptr);
}

TEST_F(GradientFailures, FailedTableAllocationReturnsNullAndFreesTheSurface)
{
    // The routine allocates the left table, then the right one.
    for (int failing = 1; failing <= 2; ++failing) {
        SCOPED_TRACE(testing::Message() << "allocation " << failing << " fails");
        ResetWrappedCalls();
        Wrapped.failAllocation = failing;
        EXPECT_EQ(CreateGradientSurface(64, 64, SceneCorners), nullptr);
        EXPECT_EQ(Wrapped.surfacesCreated, 1);
        EXPECT_EQ(Wrapped.surfacesFreed, 1);
    }
}
