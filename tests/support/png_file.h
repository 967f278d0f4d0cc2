// png_file.h: pictures read from and written to PNG files (RGB, 8 bits a
// channel), with libpng's simplified interface.

#ifndef PNG_FILE_H
#define PNG_FILE_H

#include "picture.h"

#include <string>

// False, with *picture left empty, when the file cannot be read as a PNG.
bool ReadPng(const std::string &path, Picture *picture);
// False when the file cannot be written.
bool WritePng(const std::string &path, const Picture &picture);

#endif
