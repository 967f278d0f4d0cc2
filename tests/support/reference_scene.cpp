// reference_scene.cpp: the reference scene, and pictures compared with it.

#include "reference_scene.h"

#include "png_file.h"

#include <unistd.h>

#include <algorithm>
#include <string>

// Judges a shown picture against an expected one and words the failure for GoogleTest. The
// reference scene is read at the first call and kept for the process; a failed read leaves it
// empty, which the comparison reports as a failure of its own. A mismatch in size or pixels also
// writes both pictures as PNG files named after the running test.
const Picture &ReferenceScene()
{
    static const Picture reference = [] {
        Picture picture;
        ReadPng(REFERENCE_SCENE, &picture);
        return picture;
    }();
    return reference;
}

static std::ostream &operator<<(std::ostream &out, const Rgb &colour)
{
    return out << "(" << colour.red << ", " << colour.green << ", " << colour.blue << ")";
}

// TEST.PID: the running test's full name, made a file name, and this process,
// so that the entries of one test on each SDL 1.2 do not overwrite each other.
static std::string SavedPictureName()
{
    const testing::TestInfo *test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test != nullptr ? std::string(test->test_suite_name()) + "." + test->name()
                                       : std::string("picture");
    // A parameterized test's name has slashes, which a path would take for directories.
    std::replace(name.begin(), name.end(), '/', '_');
    return name + "." + std::to_string(getpid());
}

static std::string SaveBoth(const Picture &expected, const Picture &shown)
{
    const std::string name = SavedPictureName();
    const bool saved =
        WritePng(name + ".shown.png", shown) && WritePng(name + ".expected.png", expected);
    return saved ? "; saved as " + name + ".shown.png and " + name + ".expected.png"
                 : "; the pictures could not be saved";
}

testing::AssertionResult PicturesMatch(const Picture &expected, const Picture &shown)
{
    // Checked first: two empty pictures agree in size and have no differing pixel, so they would
    // pass below.
    if (expected.pixels.empty()) {
        return testing::AssertionFailure() << "no expected picture to compare with";
    }
    // The loop below indexes both pictures by the expected one's count, so the sizes must agree
    // before it.
    if (shown.width != expected.width || shown.height != expected.height) {
        return testing::AssertionFailure()
               << "the picture is " << shown.width << " x " << shown.height << ", not "
               << expected.width << " x " << expected.height << SaveBoth(expected, shown);
    }
    long differing = 0;
    std::size_t first = 0;
    for (std::size_t at = 0; at < expected.pixels.size(); ++at) {
        // The count goes up only at a differing pixel and is still 0 at the first, so first is set
        // once.
        if (shown.pixels[at] != expected.pixels[at] && differing++ == 0) {
            first = at;
        }
    }
    if (differing == 0) {
        return testing::AssertionSuccess();
    }
    // Rows lie end to end: at width 640, index 1290 is x 10, y 2.
    const int x = static_cast<int>(first % static_cast<std::size_t>(expected.width));
    const int y = static_cast<int>(first / static_cast<std::size_t>(expected.width));
    return testing::AssertionFailure()
           << differing << " pixels differ; the first at (" << x << ", " << y << ") shows "
           << shown.pixels[first] << " where " << expected.pixels[first] << " belongs"
           << SaveBoth(expected, shown);
}

testing::AssertionResult ShowsTheReferenceScene(const Picture &shown)
{
    return PicturesMatch(ReferenceScene(), shown);
}
