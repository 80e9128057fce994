// A 16-colour picture being drawn for the sprite sheet, and its BMP file image.
//
// Called by the sheet maker. Pixels are palette indices, top row first.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "tools/assetgen/assets.h"
#include "tools/assetgen/shapes.h"

struct rgb {
    uint8_t r, g, b;
};

struct picture {
    int w = 0, h = 0;         // pixels
    std::vector<uint8_t> px;  // palette index of each pixel, row after row from the top

    picture(int width, int height, uint8_t fill) : w(width), h(height), px(size_t(w * h), fill) {}
    uint8_t at(int x, int y) const { return px[size_t(y * w + x)]; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    void set(int x, int y, uint8_t v) {
        if (inside(x, y)) px[size_t(y * w + x)] = v;
    }
    void rect(int x0, int y0, int x1, int y1, uint8_t v) {  // inclusive corners
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) set(x, y, v);
    }
    void frame(int x0, int y0, int x1, int y1, uint8_t v) {
        for (int x = x0; x <= x1; ++x) set(x, y0, v), set(x, y1, v);
        for (int y = y0; y <= y1; ++y) set(x0, y, v), set(x1, y, v);
    }
};

// The complete 4-bit BMP image of `p` with `palette`: 118-byte header, bottom row first,
// left pixel in the high nibble, rows padded to 4 bytes.
bytes bmp4(const picture& p, const rgb palette[16]);
