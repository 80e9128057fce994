// GDI: raster operations, picture widths and orientation, clipping by regions, window DCs.
#include "platform/windowing/window_internal.h"
#include "support.h"
#include "tests/support/dib.h"

namespace layer_test {
namespace {

using namespace win;

// A pixel that still holds this value counts as not drawn, so a test's pictures must not contain
// it. No ramp() colour can equal it: red 0xAB belongs to entry 171, whose green is 0x54, not 0xCD.
constexpr uint32_t SENTINEL = 0xFFABCDEFu;  // a background no blit in these tests produces

// A memory DC with a 32-bit bitmap, filled with one colour; its pixels can be read directly.
struct Canvas {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    int width, height;
    // The fill is written straight into the bitmap's pixels instead of through GDI, so the
    // starting state does not depend on the drawing calls under test.
    Canvas(int w, int h, uint32_t fill = SENTINEL) : width(w), height(h) {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(dc, w, h);
        SelectObject(dc, bitmap);
        std::fill(bitmap->pixels.begin(), bitmap->pixels.end(), fill);
    }
    // Pixels lie top row first with no padding between rows: on a 9-wide canvas (2, 1) is element
    // 11. Coordinates are not checked, and x equal to width would land on the first pixel of the
    // next row.
    uint32_t at(int x, int y) const { return bitmap->pixels[size_t(y) * width + x]; }
    void set(int x, int y, uint32_t v) { bitmap->pixels[size_t(y) * width + x] = v; }
};

// Palettes and test tables hold 0xRRGGBB, while surface pixels also carry 0xFF in the top byte;
// expected values pass through here before they are compared.
uint32_t opaque(uint32_t rgb) {
    return 0xFF000000u | rgb;
}

// A palette of distinct colours.
std::vector<uint32_t> ramp(int n) {
    std::vector<uint32_t> p;
    for (int i = 0; i < n; ++i) {
        // Red rises with i and green falls, so no two entries are equal. Entry 3 is 0x03FC7A, its
        // blue being 3 * 37 + 11 = 122. n must not exceed 256, or red would spill into the top
        // byte.
        p.push_back(uint32_t(i) << 16 | uint32_t(255 - i) << 8 | uint32_t((i * 37 + 11) & 255));
    }
    return p;
}

class GdiTest : public LayerTest {};

// ---- Raster operations --------------------------------------------------------------------
struct RopCase {
    // Becomes the suffix of the generated test's name, so it must be unique in the table and hold
    // only letters, digits and underscores.
    const char* name;
    int bpp;
    DWORD rop;
    uint32_t background;  // 0xRRGGBB
    uint32_t source;      // 0xRRGGBB, the picture's one colour
    uint32_t expected;    // 0xRRGGBB
};
// GoogleTest finds this by argument lookup and prints the case's name on failure; without it the
// struct would be dumped as raw bytes.
void PrintTo(const RopCase& c, std::ostream* os) {
    *os << c.name;
}

class RopTest : public GdiTest, public ::testing::WithParamInterface<RopCase> {};

TEST_P(RopTest, ActsBitwiseOnEachColourChannel) {
    const RopCase& c = GetParam();
    const int colours = 1 << c.bpp;
    std::vector<uint32_t> palette = ramp(colours);
    // This gives 14 for 4-bit and 254 for 8-bit pictures, so two neighbouring 4-bit pixels fill a
    // byte with 0xEE.
    const int index = colours - 2;  // a high index: both nibbles and bytes must be read right
    // The other entries keep their ramp colours, so a wrongly decoded index shows up as a wrong
    // colour.
    palette[index] = c.source;
    Dib pic = make_dib(c.bpp, 5, 3, palette, [&](int, int) { return index; });
    Canvas canvas(9, 7, opaque(c.background));
    // The result is the number of rows drawn, which is the picture's height.
    EXPECT_EQ(pic.draw(canvas.dc, c.rop, 2, 2), 3);
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 9; ++x) {
            // The 5 x 3 picture at (2, 2) covers x 2 to 6 and y 2 to 4. That leaves a border two
            // pixels wide on all four sides, where an overrun would be seen.
            bool in = x >= 2 && x < 7 && y >= 2 && y < 5;
            EXPECT_EQ(canvas.at(x, y), opaque(in ? c.expected : c.background)) << x << "," << y;
        }
    }
}

// The mixed rows can be worked out byte by byte: 0x123456 | 0x0FF081 is 0x1FF4D7, and with & it is
// 0x023000. The black and white rows check the identities that transparent pairs rest on: OR with
// black and AND with white change nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, RopTest,
    ::testing::Values(RopCase{"copy4_mixed", 4, SRCCOPY, 0x123456, 0x0FF081, 0x0FF081},
                      RopCase{"paint4_mixed", 4, SRCPAINT, 0x123456, 0x0FF081, 0x1FF4D7},
                      RopCase{"and4_mixed", 4, SRCAND, 0x123456, 0x0FF081, 0x023000},
                      RopCase{"paint4_over_black", 4, SRCPAINT, 0x000000, 0x5A6B7C, 0x5A6B7C},
                      RopCase{"and4_over_white", 4, SRCAND, 0xFFFFFF, 0x5A6B7C, 0x5A6B7C},
                      RopCase{"paint4_black_source", 4, SRCPAINT, 0x123456, 0x000000, 0x123456},
                      RopCase{"and4_white_source", 4, SRCAND, 0x123456, 0xFFFFFF, 0x123456},
                      RopCase{"copy8_mixed", 8, SRCCOPY, 0xA5C3E1, 0x0FF081, 0x0FF081},
                      RopCase{"paint8_mixed", 8, SRCPAINT, 0xA5C3E1, 0x0FF081, 0xAFF3E1},
                      RopCase{"and8_mixed", 8, SRCAND, 0xA5C3E1, 0x0FF081, 0x05C081},
                      RopCase{"paint8_over_white", 8, SRCPAINT, 0xFFFFFF, 0x010203, 0xFFFFFF},
                      RopCase{"and8_over_black", 8, SRCAND, 0x000000, 0xFEFDFC, 0x000000}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Widths, heights, orientation ---------------------------------------------------------
struct SizeCase {
    int bpp, width, height;
};
void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << c.bpp << "-bit " << c.width << "x" << c.height;
}

class SizeTest : public GdiTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(SizeTest, CoversExactlyItsPixelsTopRowFirst) {
    const SizeCase& c = GetParam();
    const int colours = 1 << c.bpp;
    std::vector<uint32_t> palette = ramp(colours);
    // The (x * y) % 5 term breaks the regular pattern, so a shifted or swapped row does not easily
    // match by chance. In a 4-bit picture, (2, 3) gives 14 + 9 + 1 = 24, which wraps to index 8.
    auto index = [&](int x, int y) { return (x * 7 + y * 3 + (x * y) % 5) % colours; };
    Dib pic = make_dib(c.bpp, c.width, c.height, palette, index);
    // Drawing at (3, 2) leaves three spare columns on each side and two spare rows above and
    // below, all of which must stay SENTINEL.
    Canvas canvas(c.width + 6, c.height + 4);
    pic.draw(canvas.dc, SRCCOPY, 3, 2);
    int wrong = 0;
    for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x) {
            bool in = x >= 3 && x < 3 + c.width && y >= 2 && y < 2 + c.height;
            uint32_t want = in ? opaque(palette[index(x - 3, y - 2)]) : SENTINEL;
            // The count goes up only on a mismatch, because && stops early otherwise. Each wrong
            // pixel is counted but only the first five are described, which keeps a failure on a
            // 179 x 263 picture readable.
            if (canvas.at(x, y) != want && wrong++ < 5) {
                ADD_FAILURE() << "pixel " << x << "," << y << std::hex << " is " << canvas.at(x, y)
                              << " not " << want;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

// DIB rows are padded to four bytes, and these widths leave different remainders. In 4-bit form, 9
// pixels need 5 bytes and are stored in 8, 135 fill 68 exactly, and 179 need 90 and are stored in
// 92. Odd widths also end in half a byte.
INSTANTIATE_TEST_SUITE_P(Widths, SizeTest,
                         ::testing::Values(SizeCase{4, 9, 10}, SizeCase{4, 29, 19},
                                           SizeCase{4, 135, 20}, SizeCase{4, 179, 263},
                                           SizeCase{4, 10, 10}, SizeCase{8, 9, 10},
                                           SizeCase{8, 29, 19}, SizeCase{8, 135, 20},
                                           SizeCase{8, 179, 263}),
                         [](const auto& info) {
                             return std::to_string(info.param.bpp) + "bit_" +
                                    std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

TEST_F(GdiTest, PicturesPartlyOutsideTheTargetAreCut) {
    std::vector<uint32_t> palette = ramp(16);
    auto index = [](int x, int y) { return (x + 2 * y) % 16; };
    Dib pic = make_dib(4, 29, 19, palette, index);
    Canvas canvas(20, 10);
    // The picture overhangs the canvas on all four sides: it would span x -5 to 23 and y -3 to 15
    // on a 20 x 10 target. Canvas pixel (0, 0) must show picture pixel (5, 3), which is index 11.
    pic.draw(canvas.dc, SRCCOPY, -5, -3);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 20; ++x) {
            uint32_t want =
                x + 5 < 29 && y + 3 < 19 ? opaque(palette[index(x + 5, y + 3)]) : SENTINEL;
            ASSERT_EQ(canvas.at(x, y), want) << x << "," << y;
        }
    }
}

TEST_F(GdiTest, OnlyOneToOneFourAndEightBitPicturesAreDrawn) {
    Dib pic = make_dib(4, 8, 8, ramp(16), [](int, int) { return 3; });
    Canvas canvas(20, 20);
    // The 8 x 8 source is asked to fill 16 x 16; scaling is refused with a result of 0 rows.
    EXPECT_EQ(StretchDIBits(canvas.dc, 0, 0, 16, 16, 0, 0, 8, 8, pic.bits.data(), pic.info(),
                            DIB_RGB_COLORS, SRCCOPY),
              0);
    EXPECT_EQ(pic.draw(canvas.dc, 0x00330008 /* NOTSRCCOPY */, 0, 0), 0);
    Dib wide = pic;
    // Only the copy's header is changed, so pic stays a valid 4-bit picture. The rows behind the
    // 24-bit header are still 4-bit data.
    reinterpret_cast<BITMAPINFOHEADER*>(wide.header.data())->biBitCount = 24;
    EXPECT_EQ(wide.draw(canvas.dc, SRCCOPY, 0, 0), 0);
    // A zero result alone would not show that nothing was drawn before the refusal, so the whole
    // canvas is checked too.
    for (uint32_t p : canvas.bitmap->pixels) ASSERT_EQ(p, SENTINEL);
}

// ---- Transparent pairs ----------------------------------------------------------------------
class PairTest : public GdiTest {
   protected:
    // A 29 x 19 picture: a frame of black (0) and white (1) pixels, a diagonal of colour 5,
    // everything else transparent (15).
    static int index(int x, int y) {
        // Only the top and bottom rows alternate black and white, by column. This test comes
        // before the diagonal, so the corners (0, 0) and (18, 18) are index 0 and not 5.
        if (y == 0 || y == 18) return x % 2;
        if (x == y) return 5;
        return 15;
    }
    void SetUp() override {
        GdiTest::SetUp();
        std::vector<uint32_t> palette = ramp(16);
        palette[0] = 0x000000;
        palette[1] = 0xFFFFFF;
        palette[5] = 0x4E6750;
        // Entry 15 is the sole difference between the two copies, so it is changed between the two
        // make_dib calls. In the white copy it has the same colour as the opaque white of entry 1,
        // and in the black copy the same as entry 0; it takes both copies to tell transparent from
        // opaque.
        palette[15] = 0xFFFFFF;
        white = make_dib(4, 29, 19, palette, index);
        palette[15] = 0x000000;
        black = make_dib(4, 29, 19, palette, index);
    }
    // A picture colour c ends as (background | c) & c, which is c over any background. Over
    // 0x123456, colour 0x4E6750 first gives 0x5E7756, then 0x4E6750. A transparent pixel is ORed
    // with black and ANDed with white, so it keeps its background.
    void draw_pair(HDC dc, int x, int y) {
        black.draw(dc, SRCPAINT, x, y);
        white.draw(dc, SRCAND, x, y);
    }
    Dib white, black;
};

TEST_F(PairTest, LeavesTransparentPixelsAndPutsThePictureElsewhere) {
    for (uint32_t bg : {0x000000u, 0xFFFFFFu, 0x123456u, 0xA5C3E1u}) {
        Canvas canvas(40, 30, opaque(bg));
        // A pattern under the picture, so that each pixel's background differs.
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 40; ++x)
                canvas.set(x, y, opaque(bg ^ uint32_t(x * 0x010307 + y * 0x030501)));
        }
        // Transparent pixels have no fixed expected colour; they are compared with this snapshot
        // of the patterned background.
        std::vector<uint32_t> before = canvas.bitmap->pixels;
        draw_pair(canvas.dc, 4, 6);
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 40; ++x) {
                int px = x - 4, py = y - 6;
                bool in = px >= 0 && px < 29 && py >= 0 && py < 19;
                uint32_t old = before[size_t(y) * 40 + x];
                uint32_t want = old;
                if (in && index(px, py) != 15) {
                    int i = index(px, py);
                    want = opaque(i == 0 ? 0x000000 : i == 1 ? 0xFFFFFF : 0x4E6750);
                }
                ASSERT_EQ(canvas.at(x, y), want) << x << "," << y << " over " << std::hex << bg;
            }
        }
        // Repeating the pair must change nothing, since opaque pixels already hold their colour
        // and transparent ones pass through both operations unaltered.
        std::vector<uint32_t> once = canvas.bitmap->pixels;
        draw_pair(canvas.dc, 4, 6);
        EXPECT_EQ(canvas.bitmap->pixels, once) << "a pair drawn twice must equal once";
    }
}

// ---- Regions and clipping -------------------------------------------------------------------
const POINT FIELD[] = {{15, 65}, {155, 65}, {155, 245}, {15, 245}};

TEST_F(GdiTest, APolygonRegionHoldsThePixelsWhoseCornersAreInside) {
    // A sloped edge: the pixel (x, y) is in when the point (x, y) is, on a left or top edge
    // too; a pixel whose centre alone is inside is not (the skin's outline under Wine).
    const POINT slope[] = {{0, 0}, {10, 0}, {0, 10}};
    HRGN corner = CreatePolygonRgn(slope, 3, WINDING);
    // The slanted edge is the line x + y = 10. (6, 3) sums to 9 and is in, while (7, 3) and (1, 9)
    // sum to 10, lie on that edge and are out.
    const struct {
        int x, y;
        bool in;
    } sloped[] = {{0, 0, true},  {9, 0, true}, {10, 0, false}, {6, 3, true},
                  {7, 3, false}, {0, 9, true}, {1, 9, false},  {0, 10, false}};
    for (const auto& c : sloped)
        EXPECT_EQ(PtInRegion(corner, c.x, c.y) != 0, c.in) << c.x << "," << c.y;
    DeleteObject(corner);

    HRGN field = CreatePolygonRgn(FIELD, 4, WINDING);
    ASSERT_NE(field, nullptr);
    // Left and top edges belong to the region, right and bottom edges do not, so the field holds x
    // 15 to 154 and y 65 to 244.
    struct Case {
        int x, y;
        bool in;
    } cases[] = {{15, 65, true},   {154, 244, true},  {154, 65, true},
                 {15, 244, true},  {155, 100, false}, {100, 245, false},
                 {14, 100, false}, {100, 64, false},  {155, 245, false}};
    for (const Case& c : cases)
        EXPECT_EQ(PtInRegion(field, c.x, c.y) != 0, c.in) << c.x << "," << c.y;
    EXPECT_TRUE(DeleteObject(field));
    // The first call ended the handle's life, so deleting it again must report failure.
    EXPECT_FALSE(DeleteObject(field));
    // Two points enclose no area, and 7 in the next call is neither ALTERNATE nor WINDING; both
    // must give a null handle.
    EXPECT_EQ(CreatePolygonRgn(FIELD, 2, WINDING), nullptr);
    EXPECT_EQ(CreatePolygonRgn(FIELD, 4, 7), nullptr);
}

TEST_F(GdiTest, WindingAndAlternateDifferOnASelfOverlappingOutline) {
    // A square walked twice in the same direction: winding 2 inside.
    const POINT twice[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // WINDING takes any nonzero winding number as inside, so 2 counts. ALTERNATE counts edge
    // crossings, and a ray from (5, 5) crosses the doubled outline an even number of times, which
    // means outside.
    HRGN w = CreatePolygonRgn(twice, 8, WINDING);
    HRGN a = CreatePolygonRgn(twice, 8, ALTERNATE);
    EXPECT_TRUE(PtInRegion(w, 5, 5));
    EXPECT_FALSE(PtInRegion(a, 5, 5));
}

TEST_F(GdiTest, ClippingByTheFieldRegionChangesNothingOutsideIt) {
    Canvas back(179, 263);
    HRGN field = CreatePolygonRgn(FIELD, 4, WINDING);
    // An upright rectangle is reported as SIMPLEREGION; the slanted triangle in the next test
    // gives COMPLEXREGION.
    EXPECT_EQ(SelectClipRgn(back.dc, field), SIMPLEREGION);
    Dib pic = make_dib(4, 179, 263, ramp(16), [](int x, int y) { return (x + y) % 15; });
    pic.draw(back.dc, SRCCOPY, 0, 0);
    for (int y = 0; y < 263; ++y) {
        for (int x = 0; x < 179; ++x) {
            bool in = x >= 15 && x <= 154 && y >= 65 && y <= 244;
            ASSERT_EQ(back.at(x, y) != SENTINEL, in) << x << "," << y;
        }
    }
    // The DC keeps a copy: the region may go, the clip stays until it is removed.
    DeleteObject(field);
    std::fill(back.bitmap->pixels.begin(), back.bitmap->pixels.end(), SENTINEL);
    // Painting ORs into SENTINEL, so a drawn pixel changes only if its colour adds bits. At (100,
    // 100) index 5 is 0x05FAC4, which turns 0xABCDEF into 0xAFFFEF, so the check below can see it.
    pic.draw(back.dc, SRCPAINT, 0, 0);
    EXPECT_EQ(back.at(155, 100), SENTINEL);
    EXPECT_NE(back.at(100, 100), SENTINEL);
    // A null region removes the clip, after which even (155, 245), just past the field's corner,
    // is drawn.
    SelectClipRgn(back.dc, nullptr);
    pic.draw(back.dc, SRCCOPY, 0, 0);
    EXPECT_NE(back.at(155, 245), SENTINEL);
}

TEST_F(GdiTest, ClippingByASlantedRegionFollowsItPixelForPixel) {
    const POINT triangle[] = {{3, 1}, {40, 12}, {8, 33}};
    HRGN r = CreatePolygonRgn(triangle, 3, WINDING);
    Canvas canvas(45, 36);
    // Selecting a region sets the clip and returns the region's kind cast to a handle, not the
    // previously selected object, so this value must never be selected back or deleted.
    EXPECT_EQ(SelectObject(canvas.dc, r), reinterpret_cast<HGDIOBJ>(intptr_t(COMPLEXREGION)));
    Dib pic = make_dib(8, 45, 36, ramp(256), [](int x, int y) { return (x * y) & 255; });
    pic.draw(canvas.dc, SRCCOPY, 0, 0);
    int inside = 0;
    for (int y = 0; y < 36; ++y) {
        for (int x = 0; x < 45; ++x) {
            bool in = PtInRegion(r, x, y) != 0;
            inside += in;
            ASSERT_EQ(canvas.at(x, y) != SENTINEL, in) << x << "," << y;
        }
    }
    // Area of the triangle: |(37*32 - 11*5)| / 2 = 564.5; the pixel count is close to it.
    EXPECT_NEAR(inside, 564, 20);
}

// ---- Bitmaps and DCs ------------------------------------------------------------------------
TEST_F(GdiTest, BitmapsSelectIntoOneDcAtATimeAndAreFreedInOrder) {
    HDC a = CreateCompatibleDC(nullptr);
    HDC b = CreateCompatibleDC(nullptr);
    HBITMAP bm = CreateCompatibleBitmap(a, 4, 4);
    // The DC's original bitmap has to be kept, because selecting it back is how bm is taken out of
    // the DC and becomes deletable.
    HGDIOBJ stock = SelectObject(a, bm);
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(SelectObject(b, bm), nullptr);  // already selected into a
    EXPECT_FALSE(DeleteObject(bm));           // still selected
    EXPECT_EQ(SelectObject(a, stock), bm);
    EXPECT_TRUE(DeleteObject(bm));
    EXPECT_TRUE(DeleteDC(a));
    EXPECT_TRUE(DeleteDC(b));
    EXPECT_FALSE(DeleteDC(a));
    EXPECT_EQ(SetBkMode(nullptr, TRANSPARENT), 0);
}

// A memory DC draws into the bitmap selected into it now, and a DC made after another was
// deleted (perhaps at the same address) draws only into its own bitmap.
TEST_F(GdiTest, AMemoryDcDrawsIntoTheBitmapSelectedNow) {
    Dib pic = make_dib(4, 12, 10, ramp(16), [](int x, int y) { return (x + 3 * y) % 16; });
    const std::vector<uint32_t> untouched(12 * 10, SENTINEL);
    Canvas a(12, 10);
    pic.draw(a.dc, SRCCOPY, 0, 0);
    const std::vector<uint32_t> drawn = a.bitmap->pixels;
    // Guards the comparisons below: if the first draw had done nothing, they could pass without
    // any drawing at all.
    ASSERT_NE(drawn, untouched);
    HBITMAP other = CreateCompatibleBitmap(a.dc, 12, 10);
    std::fill(other->pixels.begin(), other->pixels.end(), SENTINEL);
    std::fill(a.bitmap->pixels.begin(), a.bitmap->pixels.end(), SENTINEL);
    // Both bitmaps are reset before the switch, so whatever appears afterwards comes from the next
    // draw alone. The call hands back the bitmap it replaced.
    ASSERT_EQ(SelectObject(a.dc, other), a.bitmap);
    pic.draw(a.dc, SRCCOPY, 0, 0);
    EXPECT_EQ(other->pixels, drawn);
    EXPECT_EQ(a.bitmap->pixels, untouched);

    // This bitmap is still selected when its DC is deleted. Its pixels are reset first, so a later
    // draw that still reached it through the old DC's state would be noticed.
    std::fill(other->pixels.begin(), other->pixels.end(), SENTINEL);
    EXPECT_TRUE(DeleteDC(a.dc));
    Canvas c(12, 10);
    pic.draw(c.dc, SRCCOPY, 0, 0);
    EXPECT_EQ(c.bitmap->pixels, drawn);
    EXPECT_EQ(other->pixels, untouched);
    EXPECT_EQ(a.bitmap->pixels, untouched);
}

// An 8-bit DIB section: the program fills its memory directly, rows bottom-up.
TEST_F(GdiTest, DibSectionCopiedToAWindowThroughBitBlt) {
    HWND top = make_top(0, 0, 40, 30);
    pump();
    // Room for the 40-byte header and four palette entries of four bytes, 56 bytes in all, zeroed
    // at the start.
    std::vector<uint8_t> header(sizeof(BITMAPINFOHEADER) + 4 * 4);
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(header.data());
    h->biSize = sizeof(BITMAPINFOHEADER);
    h->biWidth = 6;  // rows of 8 bytes
    h->biHeight = 3;
    h->biPlanes = 1;
    h->biBitCount = 8;
    // With 0 here an 8-bit header would stand for a full palette of 256 colours, far more than the
    // buffer holds.
    h->biClrUsed = 4;
    const uint32_t colours[4] = {0x112233, 0x445566, 0x778899, 0xAABBCC};
    for (int i = 0; i < 4; ++i) {
        uint8_t* q = header.data() + sizeof(BITMAPINFOHEADER) + 4 * i;
        // Palette entries are stored blue, green, red and a reserved byte, so 0x112233 becomes 33
        // 22 11 00.
        q[0] = uint8_t(colours[i]);
        q[1] = uint8_t(colours[i] >> 8);
        q[2] = uint8_t(colours[i] >> 16);
    }
    HDC window_dc = GetDC(top);
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(window_dc, reinterpret_cast<BITMAPINFO*>(header.data()),
                                       DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(section, nullptr);
    ASSERT_NE(bits, nullptr);
    auto* p = static_cast<uint8_t*>(bits);
    // A positive height makes the first row in memory the bottom one, so the rows from top to
    // bottom hold index 3, 2 and 1. Six bytes are set per row and the two padding bytes are left
    // alone.
    for (int row = 0; row < 3; ++row) std::memset(p + row * 8, row + 1, 6);  // bottom row: 1
    HDC skin = CreateCompatibleDC(window_dc);
    SelectObject(skin, section);
    EXPECT_TRUE(BitBlt(window_dc, 10, 5, 6, 3, skin, 0, 0, SRCCOPY));
    ReleaseDC(top, window_dc);
    pump();
    EXPECT_EQ(headless::pixel(top, 10, 5), opaque(colours[3]));  // the top row, stored last
    EXPECT_EQ(headless::pixel(top, 15, 7), opaque(colours[1]));
    // The copy covers x 10 to 15, so column 16 is the first one beyond it.
    EXPECT_NE(headless::pixel(top, 16, 7), opaque(colours[1]));
    // The DC goes first: a bitmap that is still selected cannot be deleted.
    DeleteDC(skin);
    EXPECT_TRUE(DeleteObject(section));
}

// A child's DC draws into its top-level window's surface at its offset, clipped to it.
TEST_F(GdiTest, AChildDrawsIntoItsTopLevelSurfaceClippedToItself) {
    HWND top = make_top(0, 0, 356, 627);
    HWND child = make_child(top, 75, 169, 179, 263);
    pump();
    // Taken after the first pump, so that frames presented while the windows were being set up are
    // not counted.
    const int presents = headless::last_frame(top).presents;
    Canvas big(200, 300, opaque(0x2468AC));
    HDC dc = GetDC(child);
    // The source is larger than the child and starts at (-5, -5), so it overhangs all four sides
    // and clipping is needed on each.
    BitBlt(dc, -5, -5, 200, 300, big.dc, 0, 0, SRCCOPY);
    // ANDing the colour with itself leaves it unchanged, so this adds a second drawing operation
    // without altering the expected pixels.
    BitBlt(dc, 0, 0, 200, 300, big.dc, 0, 0, SRCAND);  // a second drawing in the same turn
    ReleaseDC(child, dc);
    pump();
    headless::Frame f = headless::last_frame(top);
    EXPECT_EQ(f.presents, presents + 1);  // presented once for the turn
    EXPECT_EQ(headless::pixel(child, 0, 0), opaque(0x2468AC));
    EXPECT_EQ(headless::pixel(child, 178, 262), opaque(0x2468AC));
    // The child spans x 75 to 253 and y 169 to 431 in its parent. These four checks look at the
    // pixels just left, right, below and above it.
    EXPECT_NE(headless::pixel(top, 74, 169), opaque(0x2468AC));
    EXPECT_NE(headless::pixel(top, 254, 169), opaque(0x2468AC));
    EXPECT_NE(headless::pixel(top, 75, 432), opaque(0x2468AC));
    EXPECT_NE(headless::pixel(top, 75, 168), opaque(0x2468AC));
    pump();
    EXPECT_EQ(headless::last_frame(top).presents, presents + 1);  // nothing new drawn
}

TEST_F(GdiTest, PaintingDrawsOnlyInsideTheUpdateRegion) {
    HWND top = make_top(0, 0, 50, 50);
    // Lets the window's initial painting finish before the handler is set, so the rectangle
    // invalidated later is the only area left to update.
    pump();
    Canvas fill(50, 50, opaque(0x00FF00));
    on_message = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT* result) {
        if (h != top || m != WM_PAINT) return false;
        PAINTSTRUCT ps;
        // BeginPaint clips the DC to the update region and marks that region as painted. The blit
        // below covers the whole window, so only this clip can hold it back.
        HDC dc = BeginPaint(h, &ps);
        BitBlt(dc, 0, 0, 50, 50, fill.dc, 0, 0, SRCCOPY);
        EndPaint(h, &ps);
        *result = 0;
        return true;
    };
    // The right and bottom bounds are exclusive: x 10 to 19 and y 10 to 29 are repainted, and (20,
    // 10) and (10, 30) are the nearest pixels that must not be.
    RECT part{10, 10, 20, 30};
    InvalidateRect(top, &part, FALSE);
    pump();
    EXPECT_EQ(headless::pixel(top, 10, 10), opaque(0x00FF00));
    EXPECT_EQ(headless::pixel(top, 19, 29), opaque(0x00FF00));
    EXPECT_NE(headless::pixel(top, 20, 10), opaque(0x00FF00));
    EXPECT_NE(headless::pixel(top, 10, 30), opaque(0x00FF00));
    EXPECT_FALSE(GetUpdateRect(top, nullptr, FALSE));
}

TEST_F(GdiTest, HiddenWindowsDrawNothing) {
    HWND top = make_top(0, 0, 20, 20, false);
    Canvas fill(20, 20, opaque(0x00FF00));
    HDC dc = GetDC(top);
    // The blit must report failure instead of claiming success with nothing shown.
    EXPECT_FALSE(BitBlt(dc, 0, 0, 20, 20, fill.dc, 0, 0, SRCCOPY));
    ReleaseDC(top, dc);
}

}  // namespace
}  // namespace layer_test
