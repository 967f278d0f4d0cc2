#!/usr/bin/python3
"""Writes the reference data the tests hold the gradient builder to.

    tests/reference/make_reference.py READER   (scripts/remake-data runs it)

This is a second, deliberately plain account of the gradient's arithmetic
(see gradient/gradient.h), written apart from the builder and sharing no code
with it: Python's floats are IEEE 754 doubles, its int / int division rounds
once, and int() truncates toward zero. It takes the scene's size and corners
from the scene-facts reader READER (tools/scene_facts.cpp, which the build
makes) and writes, beside itself,

  scene.png           the program's scene, RGB;
  gradient_digests.h  for each case below, a digest of its pixel words
                      0xAARRGGBB, row by row.

Before it writes anything, it checks its own arithmetic against pixels worked
out by hand (KNOWN_PIXELS) and stops if one differs.

The data are committed, and the tests hold the builder to them alone. Run it
again when the scene changes or to add a case. The cases of the table have
corners of their own, so that a change of the scene changes only the scene's
two digests (its size, and one off it) and the scene's picture; every other
digest stays as it was.

    tests/reference/make_reference.py --words WIDTH HEIGHT C1 C2 C3 C4

writes nothing, and prints one case's pixel words instead, a row a line, in
hexadecimal: where a digest differs, the test names the first pixel that does.
"""

import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
# Python's cache of the modules beside this one would be written into the
# source tree, which a check leaves as it found it.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(HERE))
from scene_facts import read_facts  # noqa: E402 (beside the tests, one level up)

# One case a line: width, height, the four corners (0xRRGGBBAA, clockwise from
# the top left), and what the case shows. The red, green, blue and white
# corners are those the pixels below were worked out for by hand. The scene's
# own size and one off it follow the table, in the scene's colours.
CASE_TABLE = """
    2     2  FF0000FF 00FF00FF 0000FFFF FFFFFFFF      the corners alone
    3     3  FF0000FF 00FF00FF 0000FFFF FFFFFFFF      one step between corners
    4     4  FF0000FF 00FF00FF 0000FFFF FFFFFFFF      a square of even side
    5     7  FF0000FF 00FF00FF 0000FFFF FFFFFFFF      odd, taller than wide
    7     5  FF0000FF 00FF00FF 0000FFFF FFFFFFFF      odd, wider than tall
    2  1000  FF0000FF 00FF00FF 0000FFFF FFFFFFFF      narrow and tall
 1000     2  FF0000FF 00FF00FF 0000FFFF FFFFFFFF      wide and flat
   33    17  FF0000FF 00FF00FF 0000FFFF FFFFFFFF      a row of 33: vector groups and a remainder
  101   103  FF0000FF 00FF00FF 0000FFFF FFFFFFFF      primes
  257   509  FF0000FF 00FF00FF 0000FFFF FFFFFFFF      odd row count for the four-row groups
 3001     7  FF0000FF 00FF00FF 0000FFFF FFFFFFFF      rows of thousands
16383     3  FF0000FF 00FF00FF 0000FFFF FFFFFFFF      the widest row SDL 1.2 can hold
    7     5  80402010 80402010 80402010 80402010      four equal corners
   64    64  00000000 00000000 00000000 00000000      all black, fourth channel 0
   64    64  FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF      all white, fourth channel 255
   33    17  00000000 FFFFFFFF 00000000 FFFFFFFF      black and white crosswise
   33    17  FFFFFFFF 00000000 FFFFFFFF 00000000      white and black crosswise
  129    65  FF00FF00 00FF00FF FF00FF00 00FF00FF      alternate channels
   97    89  12345678 9ABCDEF0 0F1E2D3C C3D2E1F0      four unrelated corners
  250     3  01020304 FEFDFCFB 7F807F80 80FF0001      steps just off whole numbers
   31   255  000000FF 00000000 000000FF 00000000      the fourth channel alone
"""


def parse_cases(table):
    """(width, height, corners, what the case shows) for each line."""
    cases = []
    for line in table.strip().splitlines():
        words = line.split()
        corners = tuple(int(word, 16) for word in words[2:6])
        cases.append((int(words[0]), int(words[1]), corners, " ".join(words[6:])))
    return cases


def scene_cases(width, height, corners):
    """The scene itself, and its colours one off its size."""
    return [(width, height, corners, "the program's scene"),
            (width - 1, height + 1, corners, "the scene's colours one off its size")]


# Pixels worked out by hand for red, green, blue and white corners (clockwise
# from the top left): (width, height, x, y, (red, green, blue)).
KNOWN_CORNERS = (0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFFFFFF)
KNOWN_PIXELS = [
    (512, 512, 0, 0, (255, 0, 0)), (512, 512, 1, 0, (254, 0, 0)),
    (512, 512, 511, 0, (0, 254, 0)), (512, 512, 0, 511, (255, 254, 254)),
    (512, 512, 511, 511, (0, 0, 254)), (512, 512, 256, 256, (127, 127, 127)),
    (512, 512, 256, 511, (127, 126, 254)), (512, 512, 0, 1, (255, 0, 0)),
    (512, 512, 0, 2, (255, 0, 0)), (512, 512, 0, 3, (255, 1, 1)),
    (2, 2, 0, 0, (255, 0, 0)), (2, 2, 1, 0, (0, 255, 0)),
    (2, 2, 1, 1, (0, 0, 255)), (2, 2, 0, 1, (255, 255, 255)),
    (3, 3, 0, 0, (255, 0, 0)), (3, 3, 2, 0, (0, 255, 0)),
    (3, 3, 2, 2, (0, 0, 255)), (3, 3, 0, 2, (255, 255, 255)),
    (3, 3, 1, 1, (127, 127, 127)), (3, 3, 1, 0, (127, 127, 0)),
    (3, 3, 0, 1, (255, 127, 127)), (3, 3, 2, 1, (0, 127, 127)),
    (3, 3, 1, 2, (127, 127, 255)),
]


def channels(color):
    return [color >> 24, (color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF]


def ramp(first, last, count):
    """count entries of four channels from first to last."""
    value = [float(c) for c in first]
    step = [(b - a) / (count - 1) for a, b in zip(first, last)]
    out = []
    for _ in range(count):
        out.append([int(v) & 0xFF for v in value])
        value = [v + s for v, s in zip(value, step)]
    return out


def gradient(width, height, corners):
    """Rows of [red, green, blue, fourth] pixels."""
    top_left, top_right, bottom_right, bottom_left = (channels(c) for c in corners)
    left = ramp(top_left, bottom_left, height)
    right = ramp(top_right, bottom_right, height)
    return [ramp(left[y], right[y], width) for y in range(height)]


def words(rows):
    for row in rows:
        for red, green, blue, fourth in row:
            yield (fourth << 24) | (red << 16) | (green << 8) | blue


def digest(rows):
    """64-bit FNV-1a over each word's four bytes, least significant first."""
    value = 0xCBF29CE484222325
    for word in words(rows):
        for shift in (0, 8, 16, 24):
            value ^= (word >> shift) & 0xFF
            value = (value * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return value


def write_png(path, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = b"".join(b"\0" + bytes(c for p in row for c in p[:3]) for row in rows)
    header = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 2, 0, 0, 0)
    with open(path, "wb") as png:
        png.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                  chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def write_digests(path, cases):
    lines = [
        "// gradient_digests.h: digests of the pixel words 0xAARRGGBB of gradients,",
        "// row by row, 64-bit FNV-1a over each word's bytes, least significant first.",
        "// Written by make_reference.py beside this file, apart from the builder.",
        "",
        "#ifndef GRADIENT_DIGESTS_H",
        "#define GRADIENT_DIGESTS_H",
        "",
        "#include <cstdint>",
        "",
        "struct GradientDigest {",
        "    int width, height;",
        "    std::uint32_t corners[4];",
        "    std::uint64_t digest;",
        "    const char *shows;",
        "};",
        "",
        "// One line a case, as written out: no reflowing.",
        "// clang-format off",
        "const GradientDigest GradientDigests[] = {",
    ]
    for width, height, corners, shows in cases:
        listed = ", ".join("0x%08X" % c for c in corners)
        lines.append('    {%d, %d, {%s}, 0x%016XULL, "%s"},' %
                     (width, height, listed, digest(gradient(width, height, corners)), shows))
    lines += ["};", "// clang-format on", "", "#endif", ""]
    with open(path, "w") as header:
        header.write("\n".join(lines))


def check_known_pixels():
    """The names of the known pixels this account gets wrong."""
    wrong = []
    computed = {}
    for width, height, x, y, expected in KNOWN_PIXELS:
        if (width, height) not in computed:
            computed[width, height] = gradient(width, height, KNOWN_CORNERS)
        shown = tuple(computed[width, height][y][x][:3])
        if shown != expected:
            wrong.append("%dx%d (%d, %d): %s, not %s" % (width, height, x, y, shown, expected))
    return wrong


def print_words(arguments):
    width, height = int(arguments[0]), int(arguments[1])
    corners = tuple(int(word, 16) for word in arguments[2:6])
    for row in gradient(width, height, corners):
        print(" ".join("%08X" % word for word in words([row])))


def main():
    if sys.argv[1:2] == ["--words"]:
        if len(sys.argv) != 8:
            sys.exit("usage: make_reference.py --words WIDTH HEIGHT C1 C2 C3 C4")
        print_words(sys.argv[2:])
        return
    if len(sys.argv) != 2:
        sys.exit("usage: make_reference.py READER | --words WIDTH HEIGHT C1 C2 C3 C4")
    wrong = check_known_pixels()
    if wrong:
        sys.exit("make_reference.py: wrong known pixels:\n  " + "\n  ".join(wrong))
    scene = read_facts(sys.argv[1])
    write_png(os.path.join(HERE, "scene.png"), gradient(scene.width, scene.height, scene.corners))
    write_digests(os.path.join(HERE, "gradient_digests.h"),
                  parse_cases(CASE_TABLE) + scene_cases(scene.width, scene.height, scene.corners))


if __name__ == "__main__":
    main()
