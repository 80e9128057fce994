// 4-bit blits against a pixel-by-pixel reference: every raster operation over a patterned
// background, runs starting and ending on either nibble, clipping by rectangles and slanted
// regions, and pictures drawn with more palettes than the blit keeps tables for.
#include <ostream>
#include <string>

#include "platform/windowing/window_internal.h"
#include "support.h"
#include "tests/support/dib.h"

namespace layer_test {
namespace {

using namespace win;

// A memory DC over a 32-bit bitmap whose every pixel differs, so that an operation applied to
// the wrong destination pixel shows.
struct Patterned {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    int width, height;
    Patterned(int w, int h) : width(w), height(h) {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(dc, w, h);
        SelectObject(dc, bitmap);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) bitmap->pixels[size_t(y) * w + x] = background(x, y);
    }
    static uint32_t background(int x, int y) {
        return 0xFF000000u | (uint32_t(x * 29 + y * 7) & 0xFF) << 16 |
               (uint32_t(x * 3 + y * 53) & 0xFF) << 8 | (uint32_t(x ^ (y * 11)) & 0xFF);
    }
    uint32_t at(int x, int y) const { return bitmap->pixels[size_t(y) * width + x]; }
};

uint32_t apply(DWORD rop, uint32_t d, uint32_t s) {
    if (rop == SRCPAINT) return d | s;
    if (rop == SRCAND) return d & s;
    return s;
}

// Sixteen distinct colours, shifted by `seed` so that palettes differ from one another.
std::vector<uint32_t> palette_of(int seed) {
    std::vector<uint32_t> p;
    for (int i = 0; i < 16; ++i) p.push_back(uint32_t((seed * 16 + i) * 2654435761u) & 0xFFFFFFu);
    return p;
}

int index_at(int x, int y) {
    return (x * 5 + y * 3 + x * y) % 16;
}

class BlitRowTest : public LayerTest {};

// One blit of part of a picture (source rectangle from its top-left, so sx selects the nibble
// the first pixel comes from) at (dx, dy) on a canvas, optionally clipped by a region.
struct RowCase {
    const char* name;
    DWORD rop;
    int pic_w, pic_h;  // the picture
    int sx, sy, w, h;  // source rectangle, sy counted from the top
    int dx, dy;        // destination
    int region;        // 0 none, 1 a rectangle, 2 a slanted triangle
};
void PrintTo(const RowCase& c, std::ostream* os) {
    *os << c.name;
}

class RowTest : public BlitRowTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(RowTest, EveryPixelIsTheOperationOfItsOwnSourceAndDestination) {
    const RowCase& c = GetParam();
    std::vector<uint32_t> pal = palette_of(3);
    Dib pic = make_dib(4, c.pic_w, c.pic_h, pal, index_at);
    Patterned canvas(48, 30);
    HRGN region = nullptr;
    if (c.region == 1) {
        const POINT rect[] = {{5, 3}, {37, 3}, {37, 24}, {5, 24}};
        region = CreatePolygonRgn(rect, 4, WINDING);
    } else if (c.region == 2) {
        const POINT tri[] = {{2, 1}, {45, 14}, {9, 28}};
        region = CreatePolygonRgn(tri, 3, WINDING);
    }
    if (region) SelectClipRgn(canvas.dc, region);
    const int bottom_sy = c.pic_h - c.sy - c.h;  // the blit counts bottom-up pictures from below
    ASSERT_EQ(StretchDIBits(canvas.dc, c.dx, c.dy, c.w, c.h, c.sx, bottom_sy, c.w, c.h,
                            pic.bits.data(), pic.info(), DIB_RGB_COLORS, c.rop),
              c.h);
    int wrong = 0;
    for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x) {
            const int px = x - c.dx + c.sx, py = y - c.dy + c.sy;
            bool in = x >= c.dx && x < c.dx + c.w && y >= c.dy && y < c.dy + c.h && px >= 0 &&
                      py >= 0 && px < c.pic_w && py < c.pic_h;
            if (region) in = in && PtInRegion(region, x, y);
            uint32_t want = Patterned::background(x, y);
            if (in) want = apply(c.rop, want, 0xFF000000u | pal[index_at(px, py)]);
            if (canvas.at(x, y) != want && wrong++ < 5) {
                ADD_FAILURE() << "pixel " << x << "," << y << std::hex << " is " << canvas.at(x, y)
                              << " not " << want;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
    if (region) DeleteObject(region);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, RowTest,
    ::testing::Values(
        // Run lengths around the 8- and 4-pixel steps, from an even and an odd first pixel.
        RowCase{"copy_even_1", SRCCOPY, 29, 19, 0, 0, 1, 19, 3, 2, 0},
        RowCase{"copy_odd_1", SRCCOPY, 29, 19, 3, 0, 1, 19, 3, 2, 0},
        RowCase{"paint_even_7", SRCPAINT, 29, 19, 2, 1, 7, 15, 4, 2, 0},
        RowCase{"and_odd_8", SRCAND, 29, 19, 5, 0, 8, 19, 3, 2, 0},
        RowCase{"paint_odd_9", SRCPAINT, 29, 19, 1, 0, 9, 19, 3, 2, 0},
        RowCase{"and_even_12", SRCAND, 29, 19, 0, 2, 12, 10, 6, 5, 0},
        RowCase{"copy_odd_14", SRCCOPY, 29, 19, 7, 0, 14, 19, 1, 1, 0},
        RowCase{"paint_even_29", SRCPAINT, 29, 19, 0, 0, 29, 19, 3, 2, 0},
        RowCase{"and_even_29", SRCAND, 29, 19, 0, 0, 29, 19, 3, 2, 0},
        RowCase{"and_odd_28", SRCAND, 29, 19, 1, 0, 28, 19, 3, 2, 0},
        // Cut by the canvas edges, which moves the first source pixel onto the other nibble.
        RowCase{"paint_cut_left", SRCPAINT, 29, 19, 0, 0, 29, 19, -3, -2, 0},
        RowCase{"and_cut_right", SRCAND, 29, 19, 0, 0, 29, 19, 30, 20, 0},
        RowCase{"copy_cut_left", SRCCOPY, 40, 25, 2, 1, 38, 24, -5, 1, 0},
        // Clip regions: a rectangle, and a triangle whose spans start on every column.
        RowCase{"paint_rect_region", SRCPAINT, 40, 25, 0, 0, 40, 25, 2, 1, 1},
        RowCase{"and_rect_region", SRCAND, 40, 25, 1, 0, 39, 25, 2, 1, 1},
        RowCase{"copy_slanted", SRCCOPY, 48, 30, 0, 0, 48, 30, 0, 0, 2},
        RowCase{"paint_slanted", SRCPAINT, 48, 30, 1, 0, 47, 30, 0, 0, 2},
        RowCase{"and_slanted", SRCAND, 48, 30, 0, 0, 45, 29, 1, 1, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// More palettes than the blit keeps tables for, drawn round after round, and palettes that
// differ in one entry only: each picture shows its own colours every time.
TEST_F(BlitRowTest, ManyPalettesEachDrawTheirOwnColours) {
    constexpr int PALETTES = 150;  // well beyond the tables kept
    std::vector<std::vector<uint32_t>> palettes;
    for (int i = 0; i < PALETTES; ++i) palettes.push_back(palette_of(100 + i));
    // Near twins: only the last colour differs, or only index 0.
    palettes.push_back(palette_of(7));
    palettes.push_back(palette_of(7));
    palettes.back()[15] ^= 1;
    palettes.push_back(palette_of(7));
    palettes.back()[0] ^= 0x010000;
    std::vector<Dib> pics;
    for (const auto& p : palettes) pics.push_back(make_dib(4, 9, 3, p, index_at));
    Patterned canvas(9, 3);
    int wrong = 0;
    // Forwards, backwards (the most recently built tables first), then the twins in turn.
    std::vector<int> order;
    for (int i = 0; i < int(pics.size()); ++i) order.push_back(i);
    for (int i = int(pics.size()) - 1; i >= 0; --i) order.push_back(i);
    for (int k = 0; k < 6; ++k) order.push_back(PALETTES + k % 3);
    for (int n : order) {
        pics[size_t(n)].draw(canvas.dc, SRCCOPY, 0, 0);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 9; ++x) {
                uint32_t want = 0xFF000000u | palettes[size_t(n)][size_t(index_at(x, y))];
                if (canvas.at(x, y) != want && wrong++ < 5) {
                    ADD_FAILURE() << "palette " << n << " pixel " << x << "," << y;
                }
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace layer_test
