// png_file.cpp: PNG files through libpng's simplified interface.

#include "png_file.h"

#include <png.h>

// Moves pictures between PNG files and Picture through a packed buffer of three bytes a pixel, row
// by row from the top, the order Picture keeps, so both ways copy the pixels straight across.
bool ReadPng(const std::string &path, Picture *picture)
{
    *picture = Picture();
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        return false;
    }
    // Set after the header is read, which fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which goes by it: 2 x 2 pixels take 12 bytes.
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) {
        return false;
    }
    picture->width = static_cast<int>(image.width);
    picture->height = static_cast<int>(image.height);
    for (std::size_t at = 0; at + 2 < rgb.size(); at += 3) {
        picture->pixels.push_back({rgb[at], rgb[at + 1], rgb[at + 2]});
    }
    return true;
}

bool WritePng(const std::string &path, const Picture &picture)
{
    std::vector<unsigned char> rgb;
    rgb.reserve(picture.pixels.size() * 3);
    for (const Rgb &pixel : picture.pixels) {
        rgb.insert(rgb.end(),
                   {static_cast<unsigned char>(pixel.red), static_cast<unsigned char>(pixel.green),
                    static_cast<unsigned char>(pixel.blue)});
    }
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGB;
    // The call takes no buffer length, so the picture must hold width * height pixels.
    return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}
