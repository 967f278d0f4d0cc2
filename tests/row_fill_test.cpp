// Every row fill this processor runs, the plain one and the faster ones,
// against the reference digests, naming the first pixel that differs; and
// which of them CreateGradientSurface uses.

#include "gradient_digests.h"
#include "gradient_internals.h"
#include "surface_pixels.h"

#include <gtest/gtest.h>

#if defined(__x86_64__)
#include <cpuid.h>
#endif

#include <cstdio>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>

// Where a case's digest differs: the first pixel word that is not the one the
// reference account (tests/reference/make_reference.py) gives, or why none
// can be named.
static std::string FirstDifferingPixel(const GradientDigest &reference, const SDL_Surface *surface)
{
    char command[1024];
    std::snprintf(command, sizeof command, "'%s' --words %d %d %08X %08X %08X %08X",
                  REFERENCE_ACCOUNT, reference.width, reference.height, reference.corners[0],
                  reference.corners[1], reference.corners[2], reference.corners[3]);
    FILE *account = popen(command, "r");
    if (account == nullptr) {
        return "the reference account did not run";
    }
    std::ostringstream said;
    for (int y = 0; y < surface->h && said.tellp() == 0; ++y) {
        for (int x = 0; x < surface->w && said.tellp() == 0; ++x) {
            unsigned expected = 0;
            if (std::fscanf(account, "%x", &expected) != 1) {
                said << "the reference account gave no pixel (" << x << ", " << y << ")";
            } else if (PixelWord(surface, x, y) != expected) {
                said << std::hex << std::uppercase << std::setfill('0') << "the first pixel that "
                     << "differs is (" << std::dec << x << ", " << y << "): 0x" << std::hex
                     << std::setw(8) << PixelWord(surface, x, y) << ", where the reference has 0x"
                     << std::setw(8) << expected;
            }
        }
    }
    // Read to its end, so that the account is not cut off mid-write.
    while (std::fgetc(account) != EOF) {
    }
    pclose(account);
    return said.tellp() != 0 ? said.str()
                             : "every pixel is the reference account's: the digest is out of date";
}

// Passes when the surface's pixel words have the case's digest; otherwise
// names the first pixel word that differs.
static testing::AssertionResult HasTheReferenceDigest(const GradientDigest &reference,
                                                      const SDL_Surface *surface)
{
    if (PixelWordDigest(surface) == reference.digest) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "the digest of the pixel words is not the reference's; "
                                       << FirstDifferingPixel(reference, surface);
}

// Every pixel word of each reference case, made by each form, against digests
// made apart from the builder (tests/reference). CreateGradientSurface uses
// the last form (FastestFormIsTheOneThisProcessorShouldGet).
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
            EXPECT_TRUE(HasTheReferenceDigest(reference, surface.get()));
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

// The form docs/where-it-runs.md promises for this processor, from the test's
// own look at it: on x86-64 AVX where the processor runs it, otherwise SSE2;
// SSE2 on 32-bit x86; the plain loop elsewhere.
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
