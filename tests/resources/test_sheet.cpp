// The sprite sheet ("BIN" 102) against its slot table: every image where the renderer looks
// for it, with a complete 4-bit BMP header, the right size and palette, and pairs whose two
// copies differ only on transparent pixels.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/resources/resource_data.h"

namespace {

// A COPY slot is one picture; a PAIR slot is the same picture stored twice, white-backed and
// black-backed, so that comparing the copies tells transparent pixels from drawn ones.
enum kind { COPY, PAIR };
// Which colour table a slot's images must carry;
// PalettesAreTheGreenRampTheVgaColoursOrThePointersFour has one branch for each.
enum palette_kind { GREEN, VGA, POINTER };

struct slot {
    const char* name;
    kind k;
    int width, height;
    // Byte offsets from the start of the sheet to an image's BMP header. Offset 0 is a real
    // position for `white` (the field grid), while a COPY slot's 0 in `black` is a filler, so test
    // `k` before using `black`.
    uint32_t white, black;  // offsets; a single picture uses `white` only
    palette_kind palette;
};

// The slot table, in the sheet's order.
const slot SLOTS[] = {
    {"field_grid", COPY, 140, 198, 0, 0, GREEN},
    {"backdrop", COPY, 179, 263, 14376, 0, GREEN},
    {"cursor_cell", PAIR, 28, 18, 38692, 39100, GREEN},
    {"start_banner", PAIR, 135, 20, 39508, 40988, GREEN},
    {"panel_frame", PAIR, 29, 19, 42468, 42892, GREEN},
    {"panel_shapes[2]", PAIR, 29, 19, 43316, 43740, GREEN},
    {"panel_shapes[1]", PAIR, 29, 19, 44164, 44588, GREEN},
    {"panel_shapes[4]", PAIR, 29, 19, 45012, 45436, GREEN},
    {"panel_shapes[3]", PAIR, 29, 19, 45860, 46284, GREEN},
    {"cover_tile", COPY, 29, 19, 46708, 0, GREEN},
    {"clear_frames[0]", PAIR, 29, 19, 47132, 47556, VGA},
    {"clear_frames[1]", PAIR, 29, 19, 47980, 48404, VGA},
    {"clear_frames[2]", PAIR, 29, 19, 48828, 49252, VGA},
    {"pause_banner", PAIR, 66, 20, 49676, 50516, GREEN},
    {"continue_box", PAIR, 120, 85, 51356, 56576, GREEN},
    {"gameover_banner", PAIR, 122, 20, 61796, 63196, GREEN},
    {"menu_pointer", PAIR, 20, 16, 64596, 64908, GREEN},
    {"lamp_frames[0]", PAIR, 10, 10, 65220, 65420, GREEN},
    {"lamp_frames[1]", PAIR, 9, 10, 65620, 65820, GREEN},
    {"mouse_pointer", PAIR, 14, 14, 66020, 66252, POINTER},
    {"digits[0]", PAIR, 15, 15, 66484, 66724, GREEN},
    {"digits[1]", PAIR, 15, 15, 66964, 67204, GREEN},
    {"digits[2]", PAIR, 15, 15, 67444, 67684, GREEN},
    {"digits[3]", PAIR, 15, 15, 67924, 68164, GREEN},
    {"digits[4]", PAIR, 15, 15, 68404, 68644, GREEN},
    {"digits[5]", PAIR, 15, 15, 68884, 69124, GREEN},
    {"digits[6]", PAIR, 15, 15, 69364, 69604, GREEN},
    {"digits[7]", PAIR, 15, 15, 69844, 70084, GREEN},
    {"digits[8]", PAIR, 15, 15, 70324, 70564, GREEN},
    {"digits[9]", PAIR, 15, 15, 70804, 71044, GREEN},
};

struct colour {
    uint8_t r, g, b;
    bool operator==(const colour& o) const { return r == o.r && g == o.g && b == o.b; }
};
const colour WHITE = {255, 255, 255}, BLACK = {0, 0, 0};

// Entries 0 to 14 only. Entry 15 is the transparent index, and its colour depends on the copy, so
// the palette test checks it apart from these.
const colour GREENS[15] = {
    {17, 24, 16},    {39, 55, 42},    {54, 69, 57},    {64, 79, 66},    {69, 94, 70},
    {78, 103, 80},   {83, 112, 89},   {90, 119, 96},   {104, 129, 108}, {113, 139, 117},
    {122, 148, 124}, {131, 156, 134}, {140, 163, 142}, {155, 177, 157}, {176, 194, 178},
};
// Both copies of a VGA pair carry this same table, so their transparent pixels must differ by
// index instead: 15 (white) in one copy and 0 (black) in the other. Index 8 is the grey of the
// clear frames.
const colour VGA_COLOURS[16] = {
    {0, 0, 0},     {0, 0, 128},     {0, 128, 0},     {0, 128, 128},   {128, 0, 0}, {128, 0, 128},
    {128, 128, 0}, {192, 192, 192}, {128, 128, 128}, {0, 0, 255},     {0, 255, 0}, {0, 255, 255},
    {255, 0, 0},   {255, 0, 255},   {255, 255, 0},   {255, 255, 255},
};

// One image of the sheet, read as the renderer reads it.
struct image {
    // First byte of the image's BMP header, pointing into the resource. The methods below check no
    // ranges: x, y and the palette index must already be valid.
    const uint8_t* p;
    int width() const { return sle32(p + 18); }
    int height() const { return sle32(p + 22); }
    // Bytes in a row, padded to a multiple of four as BMP requires. A width of 29 needs 116 bits:
    // (116 + 31) / 32 = 4 words, so 16 bytes.
    int stride() const { return (width() * 4 + 31) / 32 * 4; }
    // The colour table follows the 14-byte file header and 40-byte info header, hence 54. Entries
    // are stored blue, green, red, reserved, so the bytes are picked in reverse.
    colour palette(int i) const { return {p[54 + 4 * i + 2], p[54 + 4 * i + 1], p[54 + 4 * i]}; }
    int index(int x, int y) const {  // y from the top
        // Rows are stored bottom-up: in a picture 19 high, y = 0 is stored row 18 and y = 18 is
        // stored row 0.
        const uint8_t* row = p + le32(p + 10) + size_t(height() - 1 - y) * size_t(stride());
        // Two pixels share a byte, the left one in the high four bits: x = 4 is the high half of
        // byte 2, x = 5 its low half.
        return x % 2 ? row[x / 2] & 15 : row[x / 2] >> 4;
    }
    colour at(int x, int y) const { return palette(index(x, y)); }
};

// Fixture that looks the sheet up anew for each test. Every test first asserts that the data is
// not null, because at() adds its offset to the pointer without checking it.
class Sheet : public ::testing::Test {
   protected:
    resource_bytes sheet = find_resource(102, "BIN");
    image at(uint32_t offset) const { return {sheet.data + offset}; }
};

TEST_F(Sheet, IsEmbeddedAsBin102AndHoldsTheLastDigit) {
    ASSERT_NE(sheet.data, nullptr);
    // The black-backed copy of digit 9 is the last image: 118 bytes of headers and palette, then
    // 15 rows of 8 bytes, ending at 71282.
    const uint32_t last_end = 71044 + 118 + 15 * 8;
    EXPECT_GE(sheet.size, last_end);
    EXPECT_LE(sheet.size, last_end + 3);  // at most the padding to 4 bytes
}

TEST_F(Sheet, EverySlotHasACompleteHeaderAtItsOffset) {
    ASSERT_NE(sheet.data, nullptr);
    for (const slot& s : SLOTS) {
        std::vector<uint32_t> offsets = {s.white};
        if (s.k == PAIR) offsets.push_back(s.black);
        for (uint32_t off : offsets) {
            SCOPED_TRACE(std::string(s.name) + " at " + std::to_string(off));
            // The tests read these headers at fixed positions, and the images are packed on
            // four-byte boundaries, so an offset off that grid means a mistyped table entry or a
            // shifted sheet.
            ASSERT_EQ(off % 4, 0u);
            const uint8_t* p = sheet.data + off;
            // Computed from the table's width, not the header's, so that a header with the wrong
            // size cannot vouch for itself.
            const uint32_t stride = uint32_t((s.width * 4 + 31) / 32 * 4);
            const uint32_t rows = stride * uint32_t(s.height);
            // Must come before the header reads below, and must be an ASSERT: it ends the test
            // before anything past the end of the sheet is read. The 118 is 14 + 40 + 16 palette
            // entries of 4 bytes.
            ASSERT_LE(off + 118 + rows, sheet.size);
            EXPECT_EQ(p[0], 'B');
            EXPECT_EQ(p[1], 'M');
            // The file size counts the headers and rows but not the padding up to the next image.
            EXPECT_EQ(le32(p + 2), 118 + rows);
            EXPECT_EQ(le16(p + 6), 0u);
            EXPECT_EQ(le16(p + 8), 0u);
            EXPECT_EQ(le32(p + 10), 118u);
            EXPECT_EQ(le32(p + 14), 40u);
            EXPECT_EQ(sle32(p + 18), s.width);
            EXPECT_EQ(sle32(p + 22), s.height);  // positive: bottom-up
            EXPECT_EQ(le16(p + 26), 1u);
            EXPECT_EQ(le16(p + 28), 4u);
            // Compression 0 means plain rows; image::index() depends on it, since it takes pixels
            // straight from their computed position.
            EXPECT_EQ(le32(p + 30), 0u);
            EXPECT_EQ(le32(p + 34), rows);
            // Zero colours used stands for the full 16 of a 4-bit picture, which agrees with pixel
            // data starting at 118.
            EXPECT_EQ(le32(p + 46), 0u);
            EXPECT_EQ(le32(p + 50), 0u);
            for (int i = 0; i < 16; ++i) EXPECT_EQ(p[54 + 4 * i + 3], 0) << "palette " << i;
        }
    }
}

// Walks the images in table order, so SLOTS must stay sorted by offset with each white-backed copy
// before its black-backed one.
TEST_F(Sheet, ImagesLieEndToEndOnFourByteBoundaries) {
    ASSERT_NE(sheet.data, nullptr);
    std::vector<uint32_t> starts;
    for (const slot& s : SLOTS) {
        starts.push_back(s.white);
        if (s.k == PAIR) starts.push_back(s.black);
    }
    for (size_t i = 0; i + 1 < starts.size(); ++i) {
        // The end comes from the image's own size field. For the cursor cell, 38692 + 406 = 39098,
        // which rounds up to 39100, where its black-backed copy starts. The last image has no
        // successor and is left to the first test.
        uint32_t end = starts[i] + le32(sheet.data + starts[i] + 2);
        EXPECT_EQ((end + 3) / 4 * 4, starts[i + 1]) << "image at " << starts[i];
    }
}

TEST_F(Sheet, PalettesAreTheGreenRampTheVgaColoursOrThePointersFour) {
    ASSERT_NE(sheet.data, nullptr);
    for (const slot& s : SLOTS) {
        for (int copy = 0; copy < (s.k == PAIR ? 2 : 1); ++copy) {
            SCOPED_TRACE(std::string(s.name) + (copy ? " black-backed" : " white-backed"));
            image im = at(copy ? s.black : s.white);
            if (s.palette == GREEN) {
                for (int i = 0; i < 15; ++i) EXPECT_EQ(im.palette(i), GREENS[i]) << i;
                // Only pairs have a fixed colour for entry 15. Single pictures are skipped here,
                // and SinglePicturesDoNotUseTheTransparentIndex checks that no pixel of theirs
                // uses it.
                if (s.k == PAIR) {
                    EXPECT_EQ(im.palette(15), copy ? BLACK : WHITE);
                }
            } else if (s.palette == VGA) {
                for (int i = 0; i < 16; ++i) EXPECT_EQ(im.palette(i), VGA_COLOURS[i]) << i;
            } else {
                // The pointer's table is checked only in its first four entries; the fourth is the
                // one that changes with the copy.
                EXPECT_EQ(im.palette(0), BLACK);
                EXPECT_EQ(im.palette(1), (colour{51, 51, 51}));
                EXPECT_EQ(im.palette(2), (colour{152, 152, 152}));
                EXPECT_EQ(im.palette(3), copy ? BLACK : WHITE);
            }
        }
    }
}

// A single picture has no second copy to show which pixels are transparent, so all of its pixels
// must be drawn ones.
TEST_F(Sheet, SinglePicturesDoNotUseTheTransparentIndex) {
    ASSERT_NE(sheet.data, nullptr);
    for (const slot& s : SLOTS) {
        if (s.k != COPY) continue;
        image im = at(s.white);
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x)
                ASSERT_NE(im.index(x, y), 15) << s.name << " at " << x << "," << y;
    }
}

// The two copies of a pair: the same colour, or white in the white-backed copy where the
// black-backed one is black. Both kinds of pixel must occur.
TEST_F(Sheet, PairsDifferOnlyOnTransparentPixels) {
    ASSERT_NE(sheet.data, nullptr);
    for (const slot& s : SLOTS) {
        if (s.k != PAIR) continue;
        SCOPED_TRACE(s.name);
        image w = at(s.white), b = at(s.black);
        int transparent = 0, picture = 0;
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x) {
                // Colours are compared, not indices: a transparent pixel of a clear frame has
                // index 15 in one copy and 0 in the other, under one shared palette.
                colour cw = w.at(x, y), cb = b.at(x, y);
                if (cw == cb) {
                    ++picture;
                } else {
                    // A pixel that is black or white in both copies has already been counted as
                    // picture, so only a true white-against-black difference reaches this.
                    ASSERT_TRUE(cw == WHITE && cb == BLACK) << "pixel " << x << "," << y;
                    ++transparent;
                }
            }
        EXPECT_GT(transparent, 0);
        EXPECT_GT(picture, 0);
    }
}

TEST_F(Sheet, ClearFramesAreGreyOnTheirGroundAndGrow) {
    ASSERT_NE(sheet.data, nullptr);
    int previous = 0;
    for (uint32_t off : {47132u, 47980u, 48828u}) {
        // The black-backed copy follows 424 bytes on: 118 + 19 rows of 16 bytes = 422, padded to
        // 424.
        image w = at(off), b = at(off + 424);
        int grey = 0;
        for (int y = 0; y < 19; ++y)
            for (int x = 0; x < 29; ++x) {
                int iw = w.index(x, y), ib = b.index(x, y);
                // Grey has index 8 in both copies; the ground is white (15) in one and black (0)
                // in the other. No other combination may occur.
                ASSERT_TRUE((iw == 8 && ib == 8) || (iw == 15 && ib == 0))
                    << "frame at " << off << " pixel " << x << "," << y;
                grey += iw == 8;
            }
        // Starting from 0, this also requires the first frame to contain some grey.
        EXPECT_GT(grey, previous) << "frame at " << off;
        previous = grey;
    }
}

TEST_F(Sheet, CursorIsACheckerOfIndicesThreeAndFour) {
    ASSERT_NE(sheet.data, nullptr);
    image im = at(38692);
    std::set<int> used;
    // Either phase of the checker is accepted: a transparent top-left pixel puts the coloured
    // squares where x + y is odd, a coloured one where it is even.
    int parity = im.index(0, 0) == 15 ? 1 : 0;  // which squares of the checker are coloured
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 28; ++x) {
            int i = im.index(x, y);
            if ((x + y) % 2 == parity) {
                EXPECT_TRUE(i == 3 || i == 4) << x << "," << y;
                used.insert(i);
            } else {
                EXPECT_EQ(i, 15) << x << "," << y;
            }
        }
    // Both indices have to appear; a checker in just one of them would pass the loop above.
    EXPECT_EQ(used, (std::set<int>{3, 4}));
}

// A panel's line ends exactly on two corner pixels of the 29 x 19 picture, the points it
// shares with its neighbours, and leaves the other two corners clear.
TEST_F(Sheet, PanelLinesRunFromCornerToCorner) {
    ASSERT_NE(sheet.data, nullptr);
    struct shape_case {
        uint32_t offset;
        const char* name;
        bool tl, tr, bl, br;  // corner pixels that carry the line
    };
    // These are the white-backed copies of panel_shapes[1] to [4] in that order, whereas the sheet
    // stores them as 2, 1, 4, 3.
    const shape_case CASES[] = {
        {44164, "slash", false, true, true, false},
        {43316, "backslash", true, false, false, true},
        {45860, "caret", false, false, true, true},
        {45012, "vee", true, true, false, false},
    };
    for (const shape_case& c : CASES) {
        SCOPED_TRACE(c.name);
        image im = at(c.offset);
        // In these copies index 15 is the transparent ground, so any other index counts as part of
        // the line.
        auto ink = [&](int x, int y) { return im.index(x, y) != 15; };
        EXPECT_EQ(ink(0, 0), c.tl);
        EXPECT_EQ(ink(28, 0), c.tr);
        EXPECT_EQ(ink(0, 18), c.bl);
        EXPECT_EQ(ink(28, 18), c.br);
        // The line is unbroken: every column carries ink.
        for (int x = 0; x < 29; ++x) {
            bool any = false;
            for (int y = 0; y < 19; ++y) any = any || ink(x, y);
            EXPECT_TRUE(any) << "column " << x;
        }
    }
}

TEST_F(Sheet, TheTenDigitsDifferFromEachOther) {
    ASSERT_NE(sheet.data, nullptr);
    for (int a = 0; a < 10; ++a)
        for (int b = a + 1; b < 10; ++b) {
            // Successive digits lie 480 bytes apart, two copies of 238 bytes each padded to 240:
            // digit 3 is at 66484 + 1440 = 67924. Only the white-backed copies are compared.
            image da = at(66484 + 480 * uint32_t(a)), db = at(66484 + 480 * uint32_t(b));
            int differ = 0;
            for (int y = 0; y < 15; ++y)
                for (int x = 0; x < 15; ++x) differ += da.index(x, y) != db.index(x, y);
            // Each of the 45 pairs of digits must differ in at least 8 of the 225 pixels, so one
            // stray pixel does not make two digits count as different.
            EXPECT_GE(differ, 8) << a << " and " << b;
        }
}

}  // namespace
