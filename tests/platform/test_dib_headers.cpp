// Hostile picture headers: the blits and DIB sections check every size against the memory that
// holds the picture (a resource of the program's module, as the sprite sheet is) and refuse what
// they cannot draw, and coordinates anywhere in the int range neither wrap nor draw astray.
// Run under the sanitizers, a read outside a picture fails these tests.
#include <climits>
#include <cstring>
#include <ostream>

#include "platform/windowing/window_internal.h"
#include "support.h"
#include "tests/support/dib.h"

namespace layer_test {
namespace {

using namespace win;

constexpr uint32_t SENTINEL = 0xFFABCDEFu;  // a background no blit here produces

struct Canvas {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    int width, height;
    Canvas(int w, int h) : width(w), height(h) {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(dc, w, h);
        SelectObject(dc, bitmap);
        std::fill(bitmap->pixels.begin(), bitmap->pixels.end(), SENTINEL);
    }
    bool untouched() const {
        for (uint32_t p : bitmap->pixels) {
            if (p != SENTINEL) return false;
        }
        return true;
    }
};

std::vector<uint32_t> ramp16() {
    std::vector<uint32_t> p;
    for (uint32_t i = 0; i < 16; ++i) p.push_back(i * 0x0F0B07u + 0x102030u);
    return p;
}

BITMAPINFOHEADER* header_of(Dib& d) {
    return reinterpret_cast<BITMAPINFOHEADER*>(d.header.data());
}

// A picture as the sheet holds one: header, colour table and rows in one resource, of which
// the resource keeps only the first `size` bytes (all of them: -1).
struct HeldPicture {
    std::vector<uint8_t> bytes;
    ResourceEntry entry{};
    size_t pixel_offset = 0;
    HeldPicture(const Dib& d, long size = -1) {
        bytes = d.header;
        pixel_offset = bytes.size();
        bytes.insert(bytes.end(), d.bits.begin(), d.bits.end());
        entry = {"BIN", MAKEINTRESOURCEA(102), bytes.data(),
                 DWORD(size < 0 ? bytes.size() : size_t(size))};
        platform::set_module_resources(&entry, 1);
    }
    ~HeldPicture() { platform::set_module_resources(nullptr, 0); }
    const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(bytes.data()); }
};

class DibHeaderTest : public LayerTest {};

struct HeldCase {
    const char* name;
    long cut;           // bytes the resource lacks at its end
    long pixel_offset;  // where the rows are said to start, from the header; -1: right after
    DWORD header_size;  // biSize
    bool drawn;
};
void PrintTo(const HeldCase& c, std::ostream* out) {
    *out << c.name;
}

class HeldPictureTest : public DibHeaderTest, public ::testing::WithParamInterface<HeldCase> {};

TEST_P(HeldPictureTest, IsDrawnOnlyWhenAllItsHeaderSaysLiesInsideTheResource) {
    const HeldCase& c = GetParam();
    Dib pic = make_dib(4, 29, 19, ramp16(), [](int x, int y) { return (x + y) % 16; });
    header_of(pic)->biSize = c.header_size;
    if (c.header_size > 40 && c.header_size <= 124)
        pic.header.insert(pic.header.begin() + 40, c.header_size - 40, 0);
    HeldPicture held(pic, long(pic.header.size() + pic.bits.size()) - c.cut);
    const uint8_t* bits =
        held.bytes.data() + (c.pixel_offset < 0 ? held.pixel_offset : size_t(c.pixel_offset));
    Canvas canvas(40, 30);
    const int rows = StretchDIBits(canvas.dc, 2, 3, 29, 19, 0, 0, 29, 19, bits, held.info(),
                                   DIB_RGB_COLORS, SRCCOPY);
    if (c.drawn) {
        EXPECT_EQ(rows, 19);
        EXPECT_FALSE(canvas.untouched());
    } else {
        EXPECT_EQ(rows, 0);
        EXPECT_TRUE(canvas.untouched());
    }
}

// The picture is 40 + 64 + 19 x 16 bytes; with a larger header, that much more.
INSTANTIATE_TEST_SUITE_P(
    Table, HeldPictureTest,
    ::testing::Values(HeldCase{"whole", 0, -1, 40, true},
                      HeldCase{"larger_header_whole", 0, -1, 124, true},
                      HeldCase{"last_row_byte_missing", 1, -1, 40, false},
                      HeldCase{"rows_missing", 19 * 16, -1, 40, false},
                      HeldCase{"colour_table_cut", 19 * 16 + 10, -1, 40, false},
                      HeldCase{"header_cut", 19 * 16 + 64 + 20, -1, 40, false},
                      HeldCase{"pixel_offset_one_row_late", 0, 104 + 16, 40, false},
                      HeldCase{"pixel_offset_at_the_end", 0, 104 + 19 * 16, 40, false},
                      HeldCase{"header_size_too_small", 0, -1, 39, false},
                      HeldCase{"header_size_beyond_any_version", 0, -1, 125, false},
                      HeldCase{"header_size_huge", 0, -1, 0x7FFFFFF0u, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DibHeaderTest, AColourCountBeyondTheDepthIsAFullTable) {
    Dib pic = make_dib(4, 9, 5, ramp16(), [](int x, int y) { return (x * 3 + y) % 16; });
    Canvas want(9, 5);
    ASSERT_EQ(pic.draw(want.dc, SRCCOPY, 0, 0), 5);
    for (DWORD count : {17u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
        header_of(pic)->biClrUsed = count;
        Canvas canvas(9, 5);
        EXPECT_EQ(pic.draw(canvas.dc, SRCCOPY, 0, 0), 5) << count;
        EXPECT_EQ(canvas.bitmap->pixels, want.bitmap->pixels) << count;
    }
}

// Widths whose row size does not fit an int: the rows are found with 64-bit sizes, so only
// the visible pixels at the start of the row are read; a resource too short for such a row
// refuses the picture, and rows no header could describe are refused everywhere.
TEST_F(DibHeaderTest, HugeWidthsReadOnlyTheVisiblePixels) {
    const int wide = 1 << 29;  // 4 bits: width x bpp is 2^31
    std::vector<uint32_t> palette = ramp16();
    Dib pic = make_dib(4, 16, 1, palette, [](int x, int) { return x; });
    header_of(pic)->biWidth = wide;
    Canvas canvas(16, 1);
    EXPECT_EQ(StretchDIBits(canvas.dc, 0, 0, wide, 1, 0, 0, wide, 1, pic.bits.data(), pic.info(),
                            DIB_RGB_COLORS, SRCCOPY),
              1);
    for (int x = 0; x < 16; ++x) EXPECT_EQ(canvas.bitmap->pixels[x], 0xFF000000u | palette[x]);

    {
        HeldPicture held(pic);
        Canvas refused(16, 1);
        EXPECT_EQ(StretchDIBits(refused.dc, 0, 0, wide, 1, 0, 0, wide, 1,
                                held.bytes.data() + held.pixel_offset, held.info(), DIB_RGB_COLORS,
                                SRCCOPY),
                  0);
        EXPECT_TRUE(refused.untouched());
    }

    header_of(pic)->biWidth = INT32_MAX;
    header_of(pic)->biHeight = 2;
    Canvas too_big(16, 1);
    EXPECT_EQ(StretchDIBits(too_big.dc, 0, 0, 16, 1, 0, 0, 16, 1, pic.bits.data(), pic.info(),
                            DIB_RGB_COLORS, SRCCOPY),
              0);
    EXPECT_TRUE(too_big.untouched());
}

struct LimitCase {
    const char* name;
    int dx, dy, w, h, sx, sy;
};
void PrintTo(const LimitCase& c, std::ostream* out) {
    *out << c.name;
}

class IntLimitTest : public DibHeaderTest, public ::testing::WithParamInterface<LimitCase> {};

// Each case lies wholly outside the canvas or the picture once worked out without wrapping.
TEST_P(IntLimitTest, CoordinatesNearTheIntLimitsDrawNothing) {
    const LimitCase& c = GetParam();
    Dib pic = make_dib(4, 29, 19, ramp16(), [](int x, int) { return x % 16; });
    Canvas canvas(40, 30);
    EXPECT_EQ(StretchDIBits(canvas.dc, c.dx, c.dy, c.w, c.h, c.sx, c.sy, c.w, c.h, pic.bits.data(),
                            pic.info(), DIB_RGB_COLORS, SRCPAINT),
              c.h);
    EXPECT_TRUE(canvas.untouched());

    Canvas source(29, 19);
    EXPECT_EQ(BitBlt(canvas.dc, c.dx, c.dy, c.w, c.h, source.dc, c.sx, c.sy, SRCCOPY), TRUE);
    EXPECT_TRUE(canvas.untouched());
}

INSTANTIATE_TEST_SUITE_P(
    Table, IntLimitTest,
    ::testing::Values(LimitCase{"right_of_everything", INT_MAX - 5, 0, 29, 19, 0, 0},
                      LimitCase{"below_everything", 0, INT_MAX - 5, 29, 19, 0, 0},
                      LimitCase{"far_left", INT_MIN, 0, 29, 19, 0, 0},
                      LimitCase{"far_left_and_wide", INT_MIN + 10, 0, INT_MAX, 19, 0, 0},
                      LimitCase{"source_far_left", 0, 0, 29, 19, INT_MIN, 0},
                      LimitCase{"source_far_right", 0, 0, 29, 19, INT_MAX - 5, 0},
                      LimitCase{"source_far_up", 0, 0, 29, 19, 0, INT_MIN},
                      LimitCase{"source_far_down", 0, 0, 29, 19, 0, INT_MAX - 5},
                      LimitCase{"source_and_size_huge", 0, 0, INT_MAX, INT_MAX, INT_MAX, INT_MAX},
                      LimitCase{"pulled_back_from_far_left", INT_MAX, 0, 29, 19, INT_MIN, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DibHeaderTest, DibSectionsCheckTheirHeaders) {
    std::vector<uint8_t> memory(40 + 256 * 4, 0);
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(memory.data());
    h->biSize = 40;
    h->biWidth = 8;
    h->biHeight = 4;
    h->biPlanes = 1;
    h->biBitCount = 8;
    auto* info = reinterpret_cast<const BITMAPINFO*>(memory.data());
    void* bits = nullptr;
    HBITMAP fine = CreateDIBSection(nullptr, info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(fine, nullptr);
    EXPECT_NE(bits, nullptr);
    DeleteObject(fine);

    h->biClrUsed = 0x80000000u;  // a full table, as for the blits
    fine = CreateDIBSection(nullptr, info, DIB_RGB_COLORS, &bits, nullptr, 0);
    EXPECT_NE(fine, nullptr);
    DeleteObject(fine);
    h->biClrUsed = 0;

    h->biWidth = INT32_MAX;  // rows of 2 GiB: beyond what a header describes
    EXPECT_EQ(CreateDIBSection(nullptr, info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(bits, nullptr);
    h->biWidth = 8;
    h->biSize = 0x40000000u;  // the colour table would lie a gigabyte away
    EXPECT_EQ(CreateDIBSection(nullptr, info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
}

}  // namespace
}  // namespace layer_test
