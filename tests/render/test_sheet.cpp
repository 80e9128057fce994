// The made-up sheet: the program's slot table with plain coloured rectangles.
#include "tests/render/test_sheet.h"

#include <strings.h>

#include <cstring>
#include <vector>

#include "platform/services/resource_table.h"
#include "render/sprites.h"
#include "tests/support/test_bytes.h"

namespace test_sheet {
namespace {

// One picture to write into the sheet. The offsets count bytes from the start of the sheet, and
// the slot chooses the colour through colour().
struct Picture {
    int slot;
    int width, height;
    int white_offset;  // or the only copy's offset
    // The sign decides in sheet() whether a second copy is written and whether the copies get a
    // transparent edge.
    int black_offset;  // -1 for a single picture
};

std::vector<Picture> pictures() {
    std::vector<Picture> list = {
        {FIELD_GRID, 140, 198, SHEET_FIELD_GRID, -1},
        {BACKDROP, 179, 263, SHEET_BACKDROP, -1},
        {CURSOR_CELL, 28, 18, SHEET_CURSOR_CELL[0], SHEET_CURSOR_CELL[1]},
        {START_BANNER, 135, 20, SHEET_START_BANNER[0], SHEET_START_BANNER[1]},
        {PANEL_FRAME, 29, 19, SHEET_PANEL_FRAME[0], SHEET_PANEL_FRAME[1]},
        {COVER_TILE, 29, 19, SHEET_COVER_TILE, -1},
        {PAUSE_BANNER, 66, 20, SHEET_PAUSE_BANNER[0], SHEET_PAUSE_BANNER[1]},
        {CONTINUE_BOX, 120, 85, SHEET_CONTINUE_BOX[0], SHEET_CONTINUE_BOX[1]},
        {GAMEOVER_BANNER, 122, 20, SHEET_GAMEOVER_BANNER[0], SHEET_GAMEOVER_BANNER[1]},
        {MENU_POINTER, 20, 16, SHEET_MENU_POINTER[0], SHEET_MENU_POINTER[1]},
        {LAMP_0, 10, 10, SHEET_LAMP_FRAMES[0][0], SHEET_LAMP_FRAMES[0][1]},
        {LAMP_1, 9, 10, SHEET_LAMP_FRAMES[1][0], SHEET_LAMP_FRAMES[1][1]},
        {MOUSE_POINTER, 14, 14, SHEET_MOUSE_POINTER[0], SHEET_MOUSE_POINTER[1]},
    };
    // The shape table is indexed from 1 while the slots start at SHAPE_1, so s = 3 fills slot
    // SHAPE_1 + 2.
    for (int s = 1; s <= 4; ++s)
        list.push_back(
            {SHAPE_1 + s - 1, 29, 19, SHEET_PANEL_SHAPES[s][0], SHEET_PANEL_SHAPES[s][1]});
    for (int f = 0; f < 3; ++f)
        list.push_back({CLEAR_0 + f, 29, 19, SHEET_CLEAR_FRAMES[f][0], SHEET_CLEAR_FRAMES[f][1]});
    // The digits lie at an even spacing in both copies, so digit 3 starts 3 * SHEET_DIGIT_STEP
    // bytes after digit 0.
    for (int d = 0; d < 10; ++d)
        list.push_back({DIGIT_0 + d, 15, 15, SHEET_DIGITS[0] + SHEET_DIGIT_STEP * d,
                        SHEET_DIGITS[1] + SHEET_DIGIT_STEP * d});
    return list;
}

using test_bytes::put16;
using test_bytes::put32;

// One 4-bit BMP image: index 1 is the picture's colour (1..13 its shades), index 15 the
// ground.
void write_image(uint8_t* at, int width, int height, uint32_t rgb, bool transparent_edge,
                 uint32_t ground, bool shaded = false) {
    // BMP rows are padded to a multiple of 4 bytes: a width of 29 takes 116 bits, rounded up to
    // 128, which is 16 bytes.
    int stride = (width * 4 + 31) / 32 * 4;
    // The pixels start at 118: 14 bytes of file header, 40 of info header and 16 colours of 4
    // bytes. Clearing matters because the pixel loop ORs its nibbles in.
    std::memset(at, 0, 118 + size_t(stride) * height);
    at[0] = 'B';
    at[1] = 'M';
    put32(at + 2, 118 + stride * height);
    put32(at + 10, 118);
    put32(at + 14, 40);
    put32(at + 18, uint32_t(width));
    put32(at + 22, uint32_t(height));
    put16(at + 26, 1);
    put16(at + 28, 4);
    put32(at + 34, uint32_t(stride * height));
    auto entry = [&](int index, uint32_t c) {
        uint8_t* q = at + 54 + 4 * index;
        q[0] = uint8_t(c);
        q[1] = uint8_t(c >> 8);
        q[2] = uint8_t(c >> 16);
        q[3] = 0;
    };
    // Shades differ only in blue. colour() keeps blue at 0xCF or below, so adding up to 12 never
    // carries into green, and slot_of() can test a simple range.
    for (int i = 0; i < 13; ++i) entry(1 + i, rgb + uint32_t(i));
    entry(15, ground);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = at + 118 + size_t(height - 1 - y) * stride;  // bottom-up
        for (int x = 0; x < width; ++x) {
            // In a paired picture the last column and the bottom row take the ground colour, white
            // in one copy and black in the other, while all other pixels are equal in both.
            bool edge = transparent_edge && (x == width - 1 || y == height - 1);
            int index = edge ? 15 : shaded ? 1 + shade(x, y) : 1;
            // Two pixels share a byte, with the even x in the high nibble.
            row[x / 2] |= uint8_t(x % 2 == 0 ? index << 4 : index);
        }
    }
}

// Holds the table that table() returns. The next call clears it, so a caller that needs the
// entries for longer has to copy them.
std::vector<win::ResourceEntry> entries;

}  // namespace

// Slot 2, for example, gives red 0x2C, green 0xD6 and blue 0x7A, so 0x2CD67A. Slots must not
// exceed 37, where red is 0xFE; one more would overflow its 8 bits.
uint32_t colour(int slot) {
    // Distinct, never pure black or white, and no two alike.
    uint32_t r = 0x20 + uint32_t(slot) * 6;
    uint32_t g = 0xE0 - uint32_t(slot) * 5;
    uint32_t b = 0x30 + (uint32_t(slot) * 37) % 0xA0;
    return (r << 16) | (g << 8) | b;
}

// Undoes colour() by trying each slot in turn; the top byte is ignored, and a colour that belongs
// to no picture gives -1.
int slot_of(uint32_t rgb) {
    rgb &= 0xFFFFFF;
    for (int s = 0; s < SLOT_COUNT; ++s) {
        if (colour(s) == rgb) return s;
        bool shaded = s == BACKDROP || s == FIELD_GRID;
        // Accepts the twelve shades above the base colour, matching the 13 entries write_image()
        // puts in the palette.
        if (shaded && rgb > colour(s) && rgb < colour(s) + 13) return s;
    }
    return -1;
}

// Builds the sheet on the first call and returns the same bytes afterwards, so pointers to it stay
// valid between calls. Bytes that no picture covers stay zero.
const uint8_t* sheet() {
    static std::vector<uint8_t> bytes;
    if (bytes.empty()) {
        bytes.assign(SHEET_BYTES, 0);
        for (const Picture& p : pictures()) {
            bool pair = p.black_offset >= 0;
            bool shaded = p.slot == BACKDROP || p.slot == FIELD_GRID;
            write_image(bytes.data() + p.white_offset, p.width, p.height, colour(p.slot), pair,
                        0xFFFFFF, shaded);
            if (pair)
                write_image(bytes.data() + p.black_offset, p.width, p.height, colour(p.slot), true,
                            0x000000);
        }
    }
    return bytes.data();
}

// A square tone of `samples` samples that changes sign every `period` samples.
std::vector<uint8_t> tone(int samples, int period) {
    return test_bytes::square_wave(size_t(samples), period, 6000);
}

// Copies the base entries except their sheet, then appends the made-up resources asked for. The
// base's sheet is dropped even with `without_sheet`, so that none is left in the result.
const win::ResourceEntry* table(const win::ResourceEntry* base, int base_count, int* count,
                                bool without_sheet, bool with_sounds, bool with_skin) {
    entries.clear();
    for (int i = 0; i < base_count; ++i) {
        const win::ResourceEntry& e = base[i];
        // The integer check has to come first, as an integer type is no string that strcasecmp
        // could read. The name is compared as a pointer value, which suits integer ids.
        bool is_sheet = !win::IS_INTRESOURCE(e.type) && strcasecmp(e.type, "BIN") == 0 &&
                        e.name == win::MAKEINTRESOURCEA(SHEET_RESOURCE_ID);
        if (!is_sheet) entries.push_back(e);
    }
    if (!without_sheet)
        entries.push_back(
            {"BIN", win::MAKEINTRESOURCEA(SHEET_RESOURCE_ID), sheet(), win::DWORD(SHEET_BYTES)});
    if (with_sounds) {
        // Static because the entries keep bare pointers into these buffers, which must outlive the
        // call.
        static std::vector<std::vector<uint8_t>> sounds;
        const int ids[8] = {140, 141, 142, 144, 146, 147, 149, 151};
        if (sounds.empty())
            for (int i = 0; i < 8; ++i) sounds.push_back(tone(5512, 10 + i));  // half a second
        for (int i = 0; i < 8; ++i)
            entries.push_back({"WAV", win::MAKEINTRESOURCEA(ids[i]), sounds[size_t(i)].data(),
                               win::DWORD(sounds[size_t(i)].size())});
    }
    if (with_skin) {
        // 8 bits per pixel, 236 colours, pixels at 998: the stock picture's layout.
        static std::vector<uint8_t> skin;
        if (skin.empty()) {
            // At 8 bits per pixel a row of 356 pixels is already a multiple of 4 bytes, so the
            // size needs no padding.
            const int w = 356, h = 627, colours = 236, offset = 14 + 40 + 4 * colours;
            skin.assign(size_t(offset) + size_t(w) * h, 0);
            skin[0] = 'B';
            skin[1] = 'M';
            put32(&skin[2], uint32_t(skin.size()));
            put32(&skin[10], uint32_t(offset));
            put32(&skin[14], 40);
            put32(&skin[18], w);
            put32(&skin[22], h);
            put16(&skin[26], 1);
            put16(&skin[28], 8);
            put32(&skin[34], uint32_t(w * h));
            put32(&skin[46], colours);
            // Sets colour 0 in blue, green, red order. Every pixel byte is zero and so uses it,
            // which makes the whole picture SKIN_COLOUR.
            skin[54] = uint8_t(SKIN_COLOUR);
            skin[55] = uint8_t(SKIN_COLOUR >> 8);
            skin[56] = uint8_t(SKIN_COLOUR >> 16);
        }
        entries.push_back(
            {"VORNIK", win::MAKEINTRESOURCEA(101), skin.data(), win::DWORD(skin.size())});
    }
    *count = int(entries.size());
    return entries.data();
}

}  // namespace test_sheet
