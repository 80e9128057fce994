// The program's icon as the PNG files of a desktop icon theme (hicolor), made at build time
// from the icon resource (resources/vornik.ico).
//
// Callers: the build step of packaging/ (icon_png_main.cpp) and its test. Plain functions over
// byte buffers; no game code, no platform layer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace icon_png {

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // straight alpha, rows from the top
};

// The largest 32-bit image of an .ico file. False, with `error` set, when the file is not an
// icon or holds no 32-bit bitmap image (PNG-compressed entries are not read).
bool read_ico(const std::vector<uint8_t>& file, Image* out, std::string* error);

// `source` scaled to size x size by area averaging in premultiplied alpha: every target
// pixel is the mean of the source area it covers, so whole-number enlargements keep the
// pixels crisp and reductions stay smooth.
Image resample(const Image& source, int size);

// A PNG file of `image`: 8-bit RGBA, not interlaced, with stored (uncompressed) deflate blocks.
std::vector<uint8_t> encode_png(const Image& image);

}  // namespace icon_png
