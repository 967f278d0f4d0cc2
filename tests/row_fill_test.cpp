// Every row fill this processor runs, the plain one and the faster ones,
// against the reference digests; and which of them CreateGradientSurface uses.

#include "gradient_digests.h"
#include "gradient_internals.h"
#include "surface_pixels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

static std::vector<NamedRowFill> EveryRowFill()
{
    NamedRowFill faster[MaximumFasterRowFills];
    const int count = FasterRowFills(faster);
    std::vector<NamedRowFill> fills = {PlainRowFill};
    fills.insert(fills.end(), faster, faster + count);
    return fills;
}

TEST(RowFills, EveryFormMatchesTheReference)
{
    for (const NamedRowFill &fill : EveryRowFill()) {
        for (const GradientDigest &reference : GradientDigests) {
            SCOPED_TRACE(testing::Message() << fill.name << ", " << reference.width << "x"
                                            << reference.height << ", " << reference.shows);
            const CornerColors corners = {reference.corners[0], reference.corners[1],
                                          reference.corners[2], reference.corners[3]};
            SurfaceHandle surface(
                CreateGradientSurfaceWith(reference.width, reference.height, corners, fill));
            ASSERT_NE(surface, nullptr);
            EXPECT_EQ(PixelWordDigest(surface.get()), reference.digest);
        }
    }
}

// What the builder reports through its hook.
static std::vector<std::string> RowFillsUsed;

void RowFillUsed(const char *name)
{
    RowFillsUsed.emplace_back(name);
}

// The form the README promises for this processor, told apart from the
// builder's own choice: AVX where the processor has it, otherwise SSE2 on x86,
// otherwise the plain loop. A test entry on an emulated processor names the
// form it must get (GRADIENT_EXPECTED_ROW_FILL).
static std::string FormForThisProcessor()
{
    if (const char *expected = std::getenv("GRADIENT_EXPECTED_ROW_FILL")) {
        return expected;
    }
#if defined(__x86_64__)
    return __builtin_cpu_supports("avx") ? "AVX" : "SSE2";
#elif defined(__i386__)
    return "SSE2";
#else
    return "plain";
#endif
}

TEST(RowFills, CreateGradientSurfaceUsesTheFastestFormTheProcessorRuns)
{
    RowFillsUsed.clear();
    SurfaceHandle surface(CreateGradientSurface(64, 64, {0, 0, 0, 0}));
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(RowFillsUsed, std::vector<std::string>{FormForThisProcessor()});
    std::cout << "row fill used: " << FormForThisProcessor() << std::endl;
}
