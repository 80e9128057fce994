// libFuzzer harness for the readers of device-independent pictures: StretchDIBits and
// CreateDIBSection (with BitBlt from the section) on a hostile BITMAPINFO and rows, and the
// sprite drawing (draw_sprite, draw_sprite_part, draw_pair) on a hostile BMP file image.
//
// Input: byte 0 chooses what runs (bit 3: the BMP file path, else the BITMAPINFO path), the
// raster operation (bits 0-1) and a clip region (bit 4); bytes 1-12 are six blit coordinates;
// bytes 13-16 the rows' offset in the picture (BITMAPINFO path); the rest is the picture. It
// lies in a heap block of exactly its size that is registered as the program's resource, as
// the sprite sheet is, so the layer knows what holds it. A BMP file image's own size
// (bfSize) is cut down to the block when it claims more. Any read outside the block is the
// address sanitizer's report; the canvas is drawn on through the layer only.
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/services/resource_table.h"
#include "platform/win/win.h"
#include "render/sprites.h"

namespace {

const int INTERESTING[] = {0,       1,           -1,          2,       7,          29,
                           64,      255,         1000,        1 << 20, 1 << 30,    INT_MAX,
                           INT_MIN, INT_MAX - 1, INT_MIN + 1, -1000,   -(1 << 29), 300};

// Two bytes as a coordinate: mostly small, sometimes one of the values above.
int coordinate(const uint8_t* p) {
    const int v = p[0] | (p[1] << 8);
    if (v & 0x8000) return INTERESTING[size_t(v & 0xFF) % (sizeof INTERESTING / sizeof(int))];
    return int16_t(v << 1) >> 1;  // -16384..16383
}

const win::DWORD ROPS[4] = {win::SRCCOPY, win::SRCPAINT, win::SRCAND, 0x00CC0021u};

struct Canvas {
    win::HDC dc;
    win::HBITMAP bitmap;
    win::HRGN clip = nullptr;
    Canvas(bool clipped) {
        dc = win::CreateCompatibleDC(nullptr);
        bitmap = win::CreateCompatibleBitmap(dc, 48, 40);
        win::SelectObject(dc, bitmap);
        if (clipped) {
            const win::POINT corners[3] = {{2, 1}, {45, 12}, {10, 38}};
            clip = win::CreatePolygonRgn(corners, 3, win::WINDING);
            win::SelectClipRgn(dc, clip);
        }
    }
    ~Canvas() {
        win::DeleteDC(dc);
        win::DeleteObject(bitmap);
        if (clip) win::DeleteObject(clip);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 17 || size > (1u << 20)) return 0;
    const uint8_t mode = data[0];
    int c[6];
    for (int i = 0; i < 6; ++i) c[i] = coordinate(data + 1 + 2 * i);
    uint32_t offset;
    std::memcpy(&offset, data + 13, 4);
    std::vector<uint8_t> picture(data + 17, data + size);
    if (picture.empty()) return 0;

    const win::ResourceEntry entry = {"BIN", win::MAKEINTRESOURCEA(102), picture.data(),
                                      win::DWORD(picture.size())};
    platform::set_module_resources(&entry, 1);
    {
        Canvas canvas((mode & 16) != 0);
        const win::DWORD rop = ROPS[mode & 3];
        if (mode & 8) {
            if (picture.size() >= 6) {  // the file's size may not claim more than the block
                uint32_t file_size;
                std::memcpy(&file_size, picture.data() + 2, 4);
                if (file_size > picture.size()) {
                    file_size = uint32_t(picture.size());
                    std::memcpy(picture.data() + 2, &file_size, 4);
                }
                const Sprite sprite{picture.data()};
                draw_sprite(canvas.dc, rop, sprite, c[0], c[1]);
                draw_sprite_part(canvas.dc, rop, sprite, c[0], c[1], c[2], c[3], c[4], c[5]);
                draw_pair(canvas.dc, SpritePair{sprite, sprite}, c[2], c[3]);
            }
        } else {
            const auto* info = reinterpret_cast<const win::BITMAPINFO*>(picture.data());
            const uint8_t* bits = picture.data() + (offset <= picture.size() ? offset : 0);
            win::StretchDIBits(canvas.dc, c[0], c[1], c[4], c[5], c[2], c[3], c[4], c[5], bits,
                               info, win::DIB_RGB_COLORS, rop);
            // A section as large as its header says: the layer allocates up to 2 GiB for one,
            // which is memory, not safety; the fuzzer keeps to 64 MiB.
            win::BITMAPINFOHEADER h = {};
            if (picture.size() >= sizeof h) std::memcpy(&h, picture.data(), sizeof h);
            const int64_t rows = h.biHeight < 0 ? -int64_t(h.biHeight) : int64_t(h.biHeight);
            const bool small = (int64_t(h.biWidth) + 3) * rows <= (int64_t(1) << 26);
            void* section_bits = nullptr;
            win::HBITMAP section = small
                                       ? win::CreateDIBSection(canvas.dc, info, win::DIB_RGB_COLORS,
                                                               &section_bits, nullptr, 0)
                                       : nullptr;
            if (section) {
                win::HDC source = win::CreateCompatibleDC(canvas.dc);
                win::SelectObject(source, section);
                win::BitBlt(canvas.dc, c[0], c[1], c[4], c[5], source, c[2], c[3], rop);
                win::DeleteDC(source);
                win::DeleteObject(section);
            }
        }
    }
    platform::set_module_resources(nullptr, 0);
    return 0;
}
