// scene-facts: prints the facts a maintainer may change, as the headers hold
// them, one a line: the window's size and the corners' colours
// (app/scene_constants.h), the keys that end the program (app/quit_keys.h)
// and the icons' sizes (tools/icon_sizes.h). It is their one reader: every
// CMake rule, script and test that needs them takes them from its output,
// never from the headers' text.
//
//   width WIDTH
//   height HEIGHT
//   corner top-left RRGGBBAA      four lines, clockwise from the top left,
//   ...                           each colour 0xRRGGBBAA in hexadecimal
//   quit-key LABEL                a line a key, as keyboards label it
//   icon-size SIZE                a line a size, in pixels a side
//
// It needs nothing of SDL but its key symbols, so that the build compiles it
// for the machine it builds on, also when it cross-compiles the program
// (cmake/SceneFacts.cmake).

#include "icon_sizes.h"
#include "quit_keys.h"
#include "scene_constants.h"

#include <cstdio>

int main()
{
    std::printf("width %d\nheight %d\n", SceneWidth, SceneHeight);
    const char *const corners[] = {"top-left", "top-right", "bottom-right", "bottom-left"};
    for (unsigned i = 0; i < SceneCorners.size(); ++i) {
        std::printf("corner %s %08X\n", corners[i], static_cast<unsigned>(SceneCorners[i]));
    }
    for (const QuitKey &quit : QuitKeys) {
        std::printf("quit-key %s\n", quit.label);
    }
    for (int size : IconSizes) {
        std::printf("icon-size %d\n", size);
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
