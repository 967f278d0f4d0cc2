// icon_sizes.h: the sizes of the program's icons, in pixels a side. The
// install rules and the package test read them through the scene-facts
// reader (tools/scene_facts.cpp).

#ifndef ICON_SIZES_H
#define ICON_SIZES_H

constexpr int IconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

#endif
