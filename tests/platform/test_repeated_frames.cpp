// A frame composed in a memory DC that repeats the frame before, operation for operation, is
// not drawn again, nor copied again into a window that shows it already; whatever the frames
// do, the DC and the window show exactly what the same calls show on pictures of the caller's
// own memory, which are always drawn.
#include <functional>
#include <ostream>

#include "platform/windowing/window_internal.h"
#include "support.h"
#include "tests/support/dib.h"

namespace layer_test {
namespace {

using namespace win;

constexpr int W = 60, H = 45;

// Two pictures of a pair (index 15 white in one, black in the other) in one resource.
std::vector<uint32_t> palette_with(uint32_t transparent) {
    std::vector<uint32_t> p;
    for (uint32_t i = 0; i < 15; ++i) p.push_back(0x203040u + i * 0x0A0B07u);
    p.push_back(transparent);
    return p;
}
int index_at(int x, int y) {
    return (x * 2 + y) % 7 == 0 ? 15 : (x + y * 3) % 15;
}
struct Pictures {
    Dib white = make_dib(4, 23, 17, palette_with(0xFFFFFF), index_at);
    Dib black = make_dib(4, 23, 17, palette_with(0x000000), index_at);
    Dib back = make_dib(8, W, H, palette_with(0x123456), [](int x, int y) { return (x ^ y) & 15; });
    std::vector<uint8_t> bytes;
    ResourceEntry entry{};
    size_t at[3][2];  // [white, black, back][header, rows]
    Pictures() {
        const Dib* all[] = {&white, &black, &back};
        for (int i = 0; i < 3; ++i) {
            at[i][0] = bytes.size();
            bytes.insert(bytes.end(), all[i]->header.begin(), all[i]->header.end());
            at[i][1] = bytes.size();
            bytes.insert(bytes.end(), all[i]->bits.begin(), all[i]->bits.end());
        }
        entry = {"BIN", MAKEINTRESOURCEA(103), bytes.data(), DWORD(bytes.size())};
        platform::set_module_resources(&entry, 1);
    }
    ~Pictures() { platform::set_module_resources(nullptr, 0); }
    // Picture `i` (0 white, 1 black, 2 the backdrop) from the resource (`held`: kept and
    // logged) or from the caller's memory (always drawn from its rows).
    void draw(bool held, int i, HDC dc, DWORD rop, int x, int y) const {
        const Dib& d = i == 0 ? white : i == 1 ? black : back;
        const void* bits = held ? static_cast<const void*>(bytes.data() + at[i][1]) : d.bits.data();
        const auto* info =
            held ? reinterpret_cast<const BITMAPINFO*>(bytes.data() + at[i][0]) : d.info();
        const int w = i == 2 ? W : 23, h = i == 2 ? H : 17;
        StretchDIBits(dc, x, y, w, h, 0, 0, w, h, bits, info, DIB_RGB_COLORS, rop);
    }
};

// What a frame may do to the back buffer `dc`.
struct Frame {
    Pictures* pictures;
    bool held;
    HDC dc;
    HRGN diamond, corner;
    void backdrop() { pictures->draw(held, 2, dc, SRCCOPY, 0, 0); }
    void pair(int x, int y) {
        pictures->draw(held, 1, dc, SRCPAINT, x, y);
        pictures->draw(held, 0, dc, SRCAND, x, y);
    }
    void clip(HRGN r) { SelectClipRgn(dc, r); }
    // Drawing that is no kept picture: another DC's pixels copied in.
    void foreign(HDC from) { BitBlt(dc, 5, 5, 20, 10, from, 0, 0, SRCCOPY); }
};

struct FramesCase {
    const char* name;
    std::vector<std::function<void(Frame&, HDC other)>> frames;  // each read at its end
};
void PrintTo(const FramesCase& c, std::ostream* out) {
    *out << c.name;
}

auto plain(int x) {
    return [x](Frame& f, HDC) {
        f.backdrop();
        f.clip(f.diamond);
        f.pair(x, 10);
        f.pair(30, 20);
        f.clip(nullptr);
        f.pair(2, 25);
    };
}

// A pair outside the clip `clip` selects (the corner's bounds end at x 40), and another
// beside the DC's left edge at `x`: drawn, some of them draw nothing.
auto outside(HRGN Frame::*clip, int x) {
    return [clip, x](Frame& f, HDC) {
        f.backdrop();
        f.clip(f.*clip);
        f.pair(41, 28);
        f.clip(nullptr);
        f.pair(x, 5);
    };
}

class RepeatedFrameTest : public LayerTest, public ::testing::WithParamInterface<FramesCase> {};

// Each frame is read twice: into a memory DC and into a window.
TEST_P(RepeatedFrameTest, EveryFrameShowsWhatTheSameCallsDrawnInFullShow) {
    Pictures pictures;
    HWND window = make_top(10, 10, W, H);
    HDC window_dc = GetDC(window);
    std::vector<std::vector<uint32_t>> shown[2], in_window[2];
    for (int held = 1; held >= 0; --held) {
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP bitmap = CreateCompatibleBitmap(dc, W, H);
        SelectObject(dc, bitmap);
        HDC other = CreateCompatibleDC(nullptr);
        HBITMAP other_bitmap = CreateCompatibleBitmap(other, 20, 10);
        SelectObject(other, other_bitmap);
        const POINT diamond[] = {{30, 0}, {59, 22}, {30, 44}, {0, 22}};
        const POINT corner[] = {{0, 0}, {40, 0}, {0, 30}};
        Frame f{&pictures, held != 0, dc, CreatePolygonRgn(diamond, 4, WINDING),
                CreatePolygonRgn(corner, 3, WINDING)};
        int n = 0;
        for (const auto& frame : GetParam().frames) {
            other_bitmap->pixels.assign(200, 0xFF000000u | uint32_t(n++) * 0x1F2F3Fu);
            frame(f, other);
            BitBlt(window_dc, 0, 0, W, H, dc, 0, 0, SRCCOPY);
            HDC copy = CreateCompatibleDC(nullptr);
            HBITMAP copy_bitmap = CreateCompatibleBitmap(copy, W, H);
            SelectObject(copy, copy_bitmap);
            BitBlt(copy, 0, 0, W, H, dc, 0, 0, SRCCOPY);
            shown[held].push_back(copy_bitmap->pixels);
            in_window[held].emplace_back(
                window->pixels, window->pixels + size_t(window->surface_w) * window->surface_h);
            DeleteDC(copy);
            DeleteObject(copy_bitmap);
        }
        DeleteDC(dc);
        DeleteDC(other);
        DeleteObject(bitmap);
        DeleteObject(other_bitmap);
        DeleteObject(f.diamond);
        DeleteObject(f.corner);
    }
    ReleaseDC(window, window_dc);
    ASSERT_EQ(shown[1].size(), shown[0].size());
    for (size_t i = 0; i < shown[0].size(); ++i) {
        EXPECT_EQ(shown[1][i], shown[0][i]) << "frame " << i;
        EXPECT_EQ(in_window[1][i], in_window[0][i]) << "frame " << i << " in the window";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Frames, RepeatedFrameTest,
    ::testing::Values(
        FramesCase{"the_same_frame_again_and_again", {plain(3), plain(3), plain(3), plain(3)}},
        FramesCase{"one_picture_moves_then_back",
                   {plain(3), plain(3), plain(4), plain(3), plain(3)}},
        FramesCase{"a_picture_more_then_fewer",
                   {plain(3), plain(3),
                    [](Frame& f, HDC o) {
                        plain(3)(f, o);
                        f.pair(40, 1);
                    },
                    plain(3), plain(3)}},
        FramesCase{"another_clip_of_the_same_size",
                   {plain(3), plain(3),
                    [](Frame& f, HDC) {
                        f.backdrop();
                        f.clip(f.corner);
                        f.pair(3, 10);
                        f.pair(30, 20);
                        f.clip(nullptr);
                        f.pair(2, 25);
                    },
                    plain(3)}},
        FramesCase{"a_frame_that_starts_clipped",
                   {[](Frame& f, HDC o) {
                        plain(3)(f, o);
                        f.clip(f.diamond);
                    },
                    [](Frame& f, HDC) { f.pair(10, 10); }, [](Frame& f, HDC) { f.pair(10, 10); },
                    [](Frame& f, HDC) {
                        f.clip(nullptr);
                        f.pair(10, 10);
                    }}},
        FramesCase{"other_drawing_between_repeated_frames",
                   {plain(3), plain(3), [](Frame& f, HDC o) { f.foreign(o); },
                    [](Frame& f, HDC o) {
                        plain(3)(f, o);
                        f.foreign(o);
                    },
                    [](Frame& f, HDC o) {
                        plain(3)(f, o);
                        f.foreign(o);
                    },
                    plain(3), plain(3)}},
        FramesCase{"frames_without_a_backdrop",
                   {[](Frame& f, HDC) { f.pair(1, 1); }, [](Frame& f, HDC) { f.pair(1, 1); },
                    [](Frame& f, HDC) { f.pair(2, 1); }, [](Frame& f, HDC) { f.pair(1, 1); }}},
        FramesCase{"calls_that_draw_nothing_then_land",
                   {outside(&Frame::corner, -30), outside(&Frame::corner, -30),
                    outside(&Frame::diamond, -30), outside(&Frame::corner, -30),
                    outside(&Frame::corner, -30), outside(&Frame::corner, -10),
                    outside(&Frame::corner, -30), outside(&Frame::corner, -30)}},
        FramesCase{"nothing_drawn_between_reads",
                   {plain(3), [](Frame&, HDC) {}, plain(3), [](Frame&, HDC) {}, plain(5)}}));

// What the layer relies on, shown by going behind its back: pixels changed without a call
// stay changed through a repeated frame, which is neither drawn nor copied again.
TEST_F(LayerTest, ARepeatedFrameIsNeitherDrawnNorCopiedAgain) {
    Pictures pictures;
    HWND window = make_top(10, 10, W, H);
    HDC window_dc = GetDC(window);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, W, H);
    SelectObject(dc, bitmap);
    Frame f{&pictures, true, dc, nullptr, nullptr};
    auto frame = [&] {
        f.backdrop();
        f.pair(3, 4);
        BitBlt(window_dc, 0, 0, W, H, dc, 0, 0, SRCCOPY);
    };
    frame();
    frame();
    const std::vector<uint32_t> right = bitmap->pixels;
    bitmap->pixels[0] = 0xFF0000FFu;  // behind the layer's back
    window->pixels[1] = 0xFF00FF00u;  // its surface too
    frame();
    EXPECT_EQ(bitmap->pixels[0], 0xFF0000FFu);
    EXPECT_EQ(window->pixels[1], 0xFF00FF00u);
    // A frame that differs draws and copies again, all of it as it should be.
    f.backdrop();
    f.pair(4, 4);
    f.backdrop();
    f.pair(3, 4);
    BitBlt(window_dc, 0, 0, W, H, dc, 0, 0, SRCCOPY);
    EXPECT_EQ(bitmap->pixels, right);
    EXPECT_EQ(window->pixels[1], right[1]);
    DeleteDC(dc);
    DeleteObject(bitmap);
    ReleaseDC(window, window_dc);
}

}  // namespace
}  // namespace layer_test
