// Device-independent pictures built in memory for the GDI tests and the benchmark.
#pragma once

#include <cstring>
#include <functional>
#include <vector>

#include "platform/win/win_gdi.h"

namespace layer_test {

// A bottom-up 4-bit or 8-bit picture with its description and palette (0xRRGGBB entries).
struct Dib {
    std::vector<uint8_t> header;  // BITMAPINFOHEADER and palette
    std::vector<uint8_t> bits;    // pixel rows, bottom row first
    int width = 0, height = 0, bpp = 0;

    const win::BITMAPINFO* info() const {
        return reinterpret_cast<const win::BITMAPINFO*>(header.data());
    }
    // Draws the whole picture 1:1 at (x, y).
    int draw(win::HDC dc, win::DWORD rop, int x, int y) const {
        return win::StretchDIBits(dc, x, y, width, height, 0, 0, width, height, bits.data(), info(),
                                  win::DIB_RGB_COLORS, rop);
    }
};

// `index(x, y)` gives the palette index of pixel (x, y), y counted from the top.
inline Dib make_dib(int bpp, int width, int height, const std::vector<uint32_t>& palette,
                    const std::function<int(int, int)>& index) {
    Dib d;
    d.width = width;
    d.height = height;
    d.bpp = bpp;
    d.header.resize(sizeof(win::BITMAPINFOHEADER) + 4 * palette.size());
    win::BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = win::WORD(bpp);
    h.biCompression = win::BI_RGB;
    h.biClrUsed = win::DWORD(palette.size() == size_t(1) << bpp ? 0 : palette.size());
    std::memcpy(d.header.data(), &h, sizeof h);
    for (size_t i = 0; i < palette.size(); ++i) {
        uint8_t* q = d.header.data() + sizeof h + 4 * i;
        q[0] = uint8_t(palette[i]);        // blue
        q[1] = uint8_t(palette[i] >> 8);   // green
        q[2] = uint8_t(palette[i] >> 16);  // red
        q[3] = 0;
    }
    const int stride = (width * bpp + 31) / 32 * 4;
    // Padding bytes get a value that would show if a blit read them.
    d.bits.assign(size_t(stride) * height, 0xFF);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = d.bits.data() + size_t(height - 1 - y) * stride;
        for (int x = 0; x < width; ++x) {
            int v = index(x, y);
            if (bpp == 8) {
                row[x] = uint8_t(v);
            } else if (x % 2 == 0) {
                row[x / 2] = uint8_t((row[x / 2] & 0x0F) | (v << 4));
            } else {
                row[x / 2] = uint8_t((row[x / 2] & 0xF0) | (v & 15));
            }
        }
    }
    return d;
}

}  // namespace layer_test
