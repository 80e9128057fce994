// Pictures held in the program's resources are converted once and kept, and a pair's
// SRCPAINT is held back to be drawn together with its SRCAND: every drawing still comes out
// exactly as the same calls on pictures of the caller's own memory (drawn straight from their
// rows), whatever comes between the two halves of a pair.
#include <functional>
#include <ostream>

#include "platform/windowing/window_internal.h"
#include "support.h"
#include "tests/support/dib.h"

namespace layer_test {
namespace {

using namespace win;

struct Canvas {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    Canvas(int w, int h) {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(dc, w, h);
        SelectObject(dc, bitmap);
        for (int i = 0; i < w * h; ++i) {
            bitmap->pixels[size_t(i)] = 0xFF000000u | uint32_t(i * 2654435761u) >> 8;
        }
    }
    // What the canvas shows, read through a blit (which finishes anything held back).
    std::vector<uint32_t> shown() const {
        Canvas copy(bitmap->width, bitmap->height);
        BitBlt(copy.dc, 0, 0, bitmap->width, bitmap->height, dc, 0, 0, SRCCOPY);
        return copy.bitmap->pixels;
    }
};

// The two copies of a pair: equal but for the transparent index 15, black in one, white in
// the other.
std::vector<uint32_t> pair_palette(uint32_t transparent) {
    std::vector<uint32_t> p;
    for (uint32_t i = 0; i < 15; ++i) p.push_back(0x102030u + i * 0x0B0907u);
    p.push_back(transparent);
    return p;
}
// 256 distinct colours, for 8-bit pictures.
std::vector<uint32_t> colours_256() {
    std::vector<uint32_t> p;
    for (uint32_t i = 0; i < 256; ++i) p.push_back(i << 16 | (255 - i) << 8 | ((i * 29) & 255));
    return p;
}
int index_at(int x, int y) {
    return (x + 2 * y) % 5 == 0 ? 15 : (x * 3 + y) % 15;
}

// Both copies in one resource, as the sheet holds them.
struct HeldPair {
    Dib white = make_dib(4, 29, 19, pair_palette(0xFFFFFF), index_at);
    Dib black = make_dib(4, 29, 19, pair_palette(0x000000), index_at);
    std::vector<uint8_t> bytes;
    ResourceEntry entry{};
    size_t at[2][2];  // [white, black][header, rows]
    HeldPair() {
        for (const Dib* d : {&white, &black}) {
            const int i = d == &white ? 0 : 1;
            at[i][0] = bytes.size();
            bytes.insert(bytes.end(), d->header.begin(), d->header.end());
            at[i][1] = bytes.size();
            bytes.insert(bytes.end(), d->bits.begin(), d->bits.end());
        }
        entry = {"BIN", MAKEINTRESOURCEA(102), bytes.data(), DWORD(bytes.size())};
        platform::set_module_resources(&entry, 1);
    }
    ~HeldPair() { platform::set_module_resources(nullptr, 0); }
    // Draws copy `i` (0 white, 1 black) from the resource, or from the caller's memory.
    void draw(bool held, int i, HDC dc, DWORD rop, int x, int y) const {
        const Dib& d = i == 0 ? white : black;
        const void* bits = held ? static_cast<const void*>(bytes.data() + at[i][1]) : d.bits.data();
        const auto* info =
            held ? reinterpret_cast<const BITMAPINFO*>(bytes.data() + at[i][0]) : d.info();
        StretchDIBits(dc, x, y, 29, 19, 0, 0, 29, 19, bits, info, DIB_RGB_COLORS, rop);
    }
};

struct SequenceCase {
    const char* name;
    // Draws on `dc`; `pair(held, copy, rop, x, y)` draws a copy of the pair.
    std::function<void(HDC dc, const std::function<void(int, DWORD, int, int)>& draw)> steps;
};
void PrintTo(const SequenceCase& c, std::ostream* out) {
    *out << c.name;
}

class KeptPictureTest : public LayerTest, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(KeptPictureTest, DrawsExactlyAsFromTheCallersMemory) {
    HeldPair pair;
    std::vector<uint32_t> result[2];
    for (int held = 0; held < 2; ++held) {
        Canvas canvas(60, 45);
        // Twice: the second time every picture comes from what was kept.
        for (int round = 0; round < 2; ++round) {
            GetParam().steps(canvas.dc, [&](int copy, DWORD rop, int x, int y) {
                pair.draw(held != 0, copy, canvas.dc, rop, x + round, y);
            });
        }
        result[held] = canvas.shown();
    }
    EXPECT_EQ(result[1], result[0]);
}

constexpr int WHITE = 0, BLACK = 1;

INSTANTIATE_TEST_SUITE_P(
    Sequences, KeptPictureTest,
    ::testing::Values(SequenceCase{"pair",
                                   [](HDC, auto& draw) {
                                       draw(BLACK, SRCPAINT, 3, 4);
                                       draw(WHITE, SRCAND, 3, 4);
                                   }},
                      SequenceCase{"pair_cut_by_the_edge",
                                   [](HDC, auto& draw) {
                                       draw(BLACK, SRCPAINT, 45, -7);
                                       draw(WHITE, SRCAND, 45, -7);
                                   }},
                      SequenceCase{"halves_at_other_places",
                                   [](HDC, auto& draw) {
                                       draw(BLACK, SRCPAINT, 3, 4);
                                       draw(WHITE, SRCAND, 4, 4);
                                   }},
                      SequenceCase{"paint_alone_then_copy",
                                   [](HDC, auto& draw) {
                                       draw(BLACK, SRCPAINT, 10, 10);
                                       draw(WHITE, SRCCOPY, 20, 12);
                                   }},
                      SequenceCase{"two_paints_then_and",
                                   [](HDC, auto& draw) {
                                       draw(BLACK, SRCPAINT, 5, 5);
                                       draw(WHITE, SRCPAINT, 5, 5);
                                       draw(WHITE, SRCAND, 5, 5);
                                   }},
                      SequenceCase{
                          "clip_chosen_between_the_halves",
                          [](HDC dc, auto& draw) {
                              draw(BLACK, SRCPAINT, 8, 8);
                              const POINT corners[4] = {{10, 10}, {30, 10}, {30, 20}, {10, 20}};
                              HRGN clip = CreatePolygonRgn(corners, 4, WINDING);
                              SelectClipRgn(dc, clip);
                              draw(WHITE, SRCAND, 8, 8);
                              SelectClipRgn(dc, nullptr);
                              DeleteObject(clip);
                          }},
                      SequenceCase{"other_drawing_between_the_halves",
                                   [](HDC dc, auto& draw) {
                                       draw(BLACK, SRCPAINT, 2, 2);
                                       BitBlt(dc, 0, 0, 20, 20, dc, 5, 5, SRCCOPY);
                                       draw(WHITE, SRCAND, 2, 2);
                                   }}),
    [](const auto& info) { return std::string(info.param.name); });

// Pictures of every width, narrow ones around the vector steps and wide ones, kept from a
// resource and drawn with each raster operation and as a pair, from an odd source pixel and
// cut by the canvas edge: the same pixels as the same calls on the caller's copy.
class KeptWidthTest : public LayerTest, public ::testing::WithParamInterface<int> {};

TEST_P(KeptWidthTest, DrawsExactlyAsFromTheCallersMemory) {
    const int w = GetParam(), h = 5;
    const Dib white = make_dib(4, w, h, pair_palette(0xFFFFFF), index_at);
    const Dib black = make_dib(4, w, h, pair_palette(0x000000), index_at);
    std::vector<uint8_t> rows = white.bits;  // the resource: both copies' rows
    rows.insert(rows.end(), black.bits.begin(), black.bits.end());
    const ResourceEntry entry{"BIN", MAKEINTRESOURCEA(104), rows.data(), DWORD(rows.size())};
    platform::set_module_resources(&entry, 1);
    const uint8_t* kept_rows[2] = {rows.data(), rows.data() + white.bits.size()};
    const Dib* dibs[2] = {&white, &black};
    std::vector<uint32_t> result[2];
    for (int held = 0; held < 2; ++held) {
        Canvas canvas(w + 12, 4 * h + 4);
        auto draw = [&](int copy, DWORD rop, int x, int y, int sx) {
            const void* bits = held ? kept_rows[copy] : dibs[copy]->bits.data();
            StretchDIBits(canvas.dc, x, y, w - sx, h, sx, 0, w - sx, h, bits, dibs[copy]->info(),
                          DIB_RGB_COLORS, rop);
        };
        for (int round = 0; round < 2; ++round) {  // the second time from what was kept
            draw(WHITE, SRCCOPY, 1 + round, 0, 0);
            draw(BLACK, SRCPAINT, 3, h, 1);
            draw(WHITE, SRCAND, 2, 2 * h, 1);
            draw(BLACK, SRCPAINT, 5 + round, 3 * h + 1, 0);
            draw(WHITE, SRCAND, 5 + round, 3 * h + 1, 0);
            draw(BLACK, SRCPAINT, -3, 2, 1);  // cut by the left edge
            draw(WHITE, SRCAND, -3, 2, 1);
            draw(BLACK, SRCPAINT, 4, -2, 0);  // by the top edge
            draw(WHITE, SRCAND, 4, -2, 0);
        }
        result[held] = canvas.shown();
    }
    EXPECT_EQ(result[1], result[0]);
    platform::set_module_resources(nullptr, 0);
}

INSTANTIATE_TEST_SUITE_P(Widths, KeptWidthTest,
                         ::testing::Values(1, 2, 7, 8, 9, 15, 16, 29, 63, 64, 65, 100, 179));

// A new resource table may put other bytes at the same address: nothing kept from the old
// one is drawn.
TEST_F(LayerTest, ANewResourceTableForgetsWhatWasKept) {
    HeldPair pair;
    Canvas first(29, 19);
    pair.draw(true, WHITE, first.dc, SRCCOPY, 0, 0);
    for (size_t i = pair.at[WHITE][1]; i < pair.at[BLACK][0]; ++i) pair.bytes[i] ^= 0x11;
    platform::set_module_resources(&pair.entry, 1);
    Canvas again(29, 19), straight(29, 19);
    pair.draw(true, WHITE, again.dc, SRCCOPY, 0, 0);
    const std::vector<uint8_t> rows(pair.bytes.begin() + long(pair.at[WHITE][1]),
                                    pair.bytes.begin() + long(pair.at[BLACK][0]));
    StretchDIBits(straight.dc, 0, 0, 29, 19, 0, 0, 29, 19, rows.data(), pair.white.info(),
                  DIB_RGB_COLORS, SRCCOPY);
    EXPECT_NE(again.shown(), first.shown());
    EXPECT_EQ(again.shown(), straight.shown());
}

// The program may keep a picture's header in its own memory, beside rows in its resources,
// and change it between draws: a picture kept from those rows is drawn with the header as it
// is at each draw, exactly as the same header over the caller's own copy of the rows, and a
// header made invalid is refused as it would be there.
struct HeaderChange {
    const char* name;
    int bpp;  // of the picture
    std::function<void(BITMAPINFO*)> change;
};
void PrintTo(const HeaderChange& c, std::ostream* out) {
    *out << c.name;
}
class KeptHeaderTest : public LayerTest, public ::testing::WithParamInterface<HeaderChange> {};

TEST_P(KeptHeaderTest, AKeptPictureFollowsTheHeaderItIsDrawnWith) {
    const Dib dib = GetParam().bpp == 4 ? make_dib(4, 29, 19, pair_palette(0xFFFFFF), index_at)
                                        : make_dib(8, 29, 19, colours_256(), [](int x, int y) {
                                              return (x * 7 + y * 13) & 255;
                                          });
    std::vector<uint8_t> rows = dib.bits;  // the resource: the rows alone
    const ResourceEntry entry{"BIN", MAKEINTRESOURCEA(103), rows.data(), DWORD(rows.size())};
    platform::set_module_resources(&entry, 1);
    std::vector<uint8_t> header = dib.header;  // the caller's memory, at one address throughout
    auto* info = reinterpret_cast<BITMAPINFO*>(header.data());
    Canvas kept(40, 30), straight(40, 30);
    auto draw = [&](const Canvas& canvas, const void* bits) {
        return StretchDIBits(canvas.dc, 2, 3, 29, 19, 0, 0, 29, 19, bits, info, DIB_RGB_COLORS,
                             SRCCOPY);
    };
    ASSERT_EQ(draw(kept, rows.data()), 19);  // converted and kept here
    ASSERT_EQ(draw(straight, dib.bits.data()), 19);
    GetParam().change(info);
    EXPECT_EQ(draw(kept, rows.data()), draw(straight, dib.bits.data()));
    EXPECT_EQ(kept.shown(), straight.shown());
    platform::set_module_resources(nullptr, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, KeptHeaderTest,
    ::testing::Values(
        HeaderChange{"none", 4, [](BITMAPINFO*) {}},
        HeaderChange{"one_colour", 4, [](BITMAPINFO* i) { i->bmiColors[3].rgbGreen ^= 0x5A; }},
        HeaderChange{"rows_top_down", 4, [](BITMAPINFO* i) { i->bmiHeader.biHeight = -19; }},
        HeaderChange{"fewer_colours", 4, [](BITMAPINFO* i) { i->bmiHeader.biClrUsed = 6; }},
        HeaderChange{"narrower", 4, [](BITMAPINFO* i) { i->bmiHeader.biWidth = 20; }},
        HeaderChange{"depth_refused", 4, [](BITMAPINFO* i) { i->bmiHeader.biBitCount = 3; }},
        HeaderChange{"compressed_refused", 4,
                     [](BITMAPINFO* i) { i->bmiHeader.biCompression = 2; }},
        HeaderChange{"eight_bit_none", 8, [](BITMAPINFO*) {}},
        HeaderChange{"eight_bit_early_colour", 8,
                     [](BITMAPINFO* i) { i->bmiColors[5].rgbBlue ^= 0x33; }},
        HeaderChange{"eight_bit_late_colour", 8,
                     [](BITMAPINFO* i) { i->bmiColors[200].rgbRed ^= 0x81; }},
        HeaderChange{"eight_bit_fewer_colours", 8,
                     [](BITMAPINFO* i) { i->bmiHeader.biClrUsed = 100; }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace layer_test
