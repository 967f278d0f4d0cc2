// reference_picture.cpp: the reference scene, read from its PNG.

#include "reference_picture.h"

#include <png.h>

// Decodes the reference PNG on first use, keeps it for the life of the process, and counts the
// pixels in which another picture differs from it.
static Picture ReadPicture(const char *path)
{
    Picture picture;
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path) == 0) {
        return picture;
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) {
        return picture;
    }
    // The size is set only after the whole image is decoded, so a failure at either step returns
    // an empty picture, which the comparison turns into -1.
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    for (size_t at = 0; at + 2 < rgb.size(); at += 3) {
        picture.pixels.push_back({rgb[at], rgb[at + 1], rgb[at + 2]});
    }
    return picture;
}

const Picture &ReferencePicture()
{
    static const Picture reference = ReadPicture(REFERENCE_SCENE);
    return reference;
}

long PixelsDifferingFromReference(const Picture &picture)
{
    const Picture &reference = ReferencePicture();
    if (reference.pixels.empty() || picture.width != reference.width ||
        picture.height != reference.height) {
        return -1;
    }
    long differing = 0;
    for (size_t at = 0; at < reference.pixels.size(); ++at) {
        // Equal sizes, checked above, make the same index mean the same place in both pictures.
        differing += !(picture.pixels[at] == reference.pixels[at]);
    }
    return differing;
}
