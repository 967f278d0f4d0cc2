// Every row fill this processor runs, the plain one and the faster ones,
// against the reference digests; and which of them CreateGradientSurface uses.

#include "gradient_digests.h"
#include "gradient_internals.h"
#include "surface_pixels.h"

#include <gtest/gtest.h>

#if defined(__x86_64__)
#include <cpuid.h>
#endif

#include <iostream>
#include <string>

TEST(RowFills, EveryFormMatchesTheReference)
{
    for (const NamedRowFill &fill : RowFillsForThisProcessor()) {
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

#if defined(__x86_64__)
// What the processor says of itself: AVX only where the system also saves the
// AVX registers (XGETBV's XMM and YMM bits), as a program may use it then.
static bool ProcessorRunsAvx()
{
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0 || (ecx & bit_AVX) == 0 ||
        (ecx & bit_OSXSAVE) == 0) {
        return false;
    }
    unsigned low = 0, high = 0;
    __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    return (low & 6) == 6;
}
#endif

// The form the README promises for this processor, from the test's own look
// at it: on x86-64 AVX where the processor runs it, otherwise SSE2; SSE2 on
// 32-bit x86; the plain loop elsewhere.
static std::string FormThisProcessorShouldGet()
{
#if defined(__x86_64__)
    return ProcessorRunsAvx() ? "AVX" : "SSE2";
#elif defined(__i386__)
    return "SSE2";
#else
    return "plain";
#endif
}

TEST(RowFills, FastestFormIsTheOneThisProcessorShouldGet)
{
    const RowFillList fills = RowFillsForThisProcessor();
    ASSERT_GE(fills.count, 1);
    EXPECT_STREQ(fills.forms[0].name, "plain");
    EXPECT_EQ(FastestRowFill().fill, fills.forms[fills.count - 1].fill);
    EXPECT_EQ(FastestRowFill().name, FormThisProcessorShouldGet());
    std::cout << "fastest row fill: " << FastestRowFill().name << std::endl;
}
