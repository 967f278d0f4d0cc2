// gradient_digests.h: digests of the pixel words 0xAARRGGBB of gradients,
// row by row, 64-bit FNV-1a over each word's bytes, least significant first.
// Written by make_reference.py beside this file, apart from the builder.

#ifndef GRADIENT_DIGESTS_H
#define GRADIENT_DIGESTS_H

#include <cstdint>

// One case: the input of a gradient and the digest its pixels must have. Size alone does not
// identify a case, as 33 x 17 stands in the table three times with different corners, so a lookup
// or a message needs the corners or the description too. In the table neither side is less than 2,
// so each corner has a pixel of its own.
struct GradientDigest {
    int width, height;
    // The lowest byte is the fourth channel: the case that varies it alone alternates 0x000000FF
    // with 0. The digested words carry AA in the highest byte instead, so the two layouts must not
    // be compared directly.
    std::uint32_t corners[4];
    // Covers width * height * 4 bytes, 140 for the 5 x 7 case, and depends on their order. A
    // mismatch tells that some pixel differs, but not which one or by how much.
    std::uint64_t digest;
    // What the case is there to catch, in words fit for a failure message.
    const char *shows;
};

// One line a case, as written out: no reflowing.
// clang-format off
const GradientDigest GradientDigests[] = {
    {2, 2, {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFFFFFF}, 0xE706BA2AD07596EDULL, "the corners alone"},
    {3, 3, {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFFFFFF}, 0x0DE3841F8D1E08EDULL, "one step between corners"},
    {4, 4, {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFFFFFF}, 0x8065209D0F05A839ULL, "a square of even side"},
    {5, 7, {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFFFFFF}, 0x44C62C8DC7D22B70ULL, "odd, taller than wide"},
    {7, 5, {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFFFFFF}, 0x62B3E411F0CE8124ULL, "odd, wider than tall"},
    {2, 1000, {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFFFFFF}, 0x627A3C99FB6BA438ULL, "narrow and tall"},
    {1000, 2, {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFFFFFF}, 0x3D643176D4E2D624ULL, "wide and flat"},
    {33, 17, {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFFFFFF}, 0x25D11D069527F0ADULL, "a row of 33: vector groups and a remainder"},
    {101, 103, {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFFFFFF}, 0x66F8A343A29880D7ULL, "primes"},
    {257, 509, {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFFFFFF}, 0x10E1159CCB5D9A0AULL, "odd row count for the four-row groups"},
    {3001, 7, {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFFFFFF}, 0x5CEB05873EBFFC2FULL, "rows of thousands"},
    {16383, 3, {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFFFFFF}, 0x4124AE4E83F6C223ULL, "the widest row SDL 1.2 can hold"},
    {7, 5, {0x80402010, 0x80402010, 0x80402010, 0x80402010}, 0x81ADC4B2C3142B65ULL, "four equal corners"},
    {64, 64, {0x00000000, 0x00000000, 0x00000000, 0x00000000}, 0x9C1BDA7F8C872325ULL, "all black, fourth channel 0"},
    {64, 64, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}, 0x0D65B7532D396325ULL, "all white, fourth channel 255"},
    {33, 17, {0x00000000, 0xFFFFFFFF, 0x00000000, 0xFFFFFFFF}, 0xDC46A378498865D9ULL, "black and white crosswise"},
    {33, 17, {0xFFFFFFFF, 0x00000000, 0xFFFFFFFF, 0x00000000}, 0x30148E0DCF649D99ULL, "white and black crosswise"},
    {129, 65, {0xFF00FF00, 0x00FF00FF, 0xFF00FF00, 0x00FF00FF}, 0xC6EB298F3D8F0921ULL, "alternate channels"},
    {97, 89, {0x12345678, 0x9ABCDEF0, 0x0F1E2D3C, 0xC3D2E1F0}, 0xC1F6FBE2689D8793ULL, "four unrelated corners"},
    {250, 3, {0x01020304, 0xFEFDFCFB, 0x7F807F80, 0x80FF0001}, 0x7F66B0213B0E0EAFULL, "steps just off whole numbers"},
    {31, 255, {0x000000FF, 0x00000000, 0x000000FF, 0x00000000}, 0x9A6015BFC2C0AE18ULL, "the fourth channel alone"},
    {512, 512, {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFFFFFF}, 0x2B38EE0948059D1AULL, "the program's scene"},
    {511, 513, {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFFFFFF}, 0x9109976B4AE319DEULL, "the scene's colours one off its size"},
};
// clang-format on

#endif
