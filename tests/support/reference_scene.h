// reference_scene.h: what the program shows, pixel for pixel: the scene in
// tests/reference/scene.png, made apart from the program by
// tests/reference/make_reference.py, and the comparisons the tests make with it.

#ifndef REFERENCE_SCENE_H
#define REFERENCE_SCENE_H

#include "picture.h"

#include <gtest/gtest.h>

// The reference scene, read once; empty (0 x 0) when it cannot be read.
const Picture &ReferenceScene();

// Passes when the shown picture is the expected one, pixel for pixel. Otherwise
// it names the first differing pixel (in row order) with its expected and shown
// colours and how many pixels differ, or the two sizes, and saves both pictures
// in the working directory, the test's output directory under ctest, as
// TEST.PID.shown.png and TEST.PID.expected.png.
testing::AssertionResult PicturesMatch(const Picture &expected, const Picture &shown);
// PicturesMatch against the reference scene.
testing::AssertionResult ShowsTheReferenceScene(const Picture &shown);

#endif
