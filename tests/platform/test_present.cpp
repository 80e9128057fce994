// Presenting: each turn hands the backend only the part of a top-level surface that was drawn
// since the last present, and the kept frame stays whole. Where the backend lends the pixels
// it shows, the layer draws into them and what shows is the same.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/windowing/window_internal.h"
#include "support.h"

namespace layer_test {
namespace {

using namespace win;

// A memory DC with a 32-bit bitmap of one colour, to blit from.
struct Paint {
    HDC dc;
    HBITMAP bitmap;
    Paint(int w, int h, uint32_t rgb) {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(dc, w, h);
        SelectObject(dc, bitmap);
        std::fill(bitmap->pixels.begin(), bitmap->pixels.end(), 0xFF000000u | rgb);
    }
    ~Paint() {
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
};

bool same_rect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool holds(const RECT& outer, const RECT& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
}

std::string text_of(const RECT& r) {
    char text[64];
    std::snprintf(text, sizeof text, "(%d, %d)-(%d, %d)", int(r.left), int(r.top), int(r.right),
                  int(r.bottom));
    return text;
}

// The frame window's layout: 356 x 627 with the play screen child at (75, 169), 179 x 263, and
// a second child for the union cases.
class PresentTest : public LayerTest {
   protected:
    HWND top = nullptr, screen = nullptr, other = nullptr;
    void SetUp() override {
        LayerTest::SetUp();
        top = make_top(0, 0, 356, 627);
        screen = make_child(top, 75, 169, 179, 263);
        other = make_child(top, 20, 500, 40, 30);
        pump();
    }
    // The kept frame equals the layer's surface pixel for pixel.
    void expect_frame_is_surface() {
        headless::Frame f = headless::last_frame(top);
        ASSERT_NE(f.pixels, nullptr);
        ASSERT_EQ(f.width, top->surface_w);
        ASSERT_EQ(f.height, top->surface_h);
        EXPECT_EQ(std::memcmp(f.pixels, top->surface.data(), top->surface.size() * 4), 0);
    }
};

TEST_F(PresentTest, TheFirstPresentIsWhole) {
    headless::Frame f = headless::last_frame(top);
    EXPECT_EQ(f.presents, 1);
    EXPECT_TRUE(same_rect(f.changed, {0, 0, 356, 627})) << text_of(f.changed);
}

// What a turn draws, and the part of the surface presented for it: at least what was drawn,
// at most the clip it was drawn through.
struct Case {
    const char* what;
    void (*draw)(HWND top, HWND screen, HWND other, HDC source);
    RECT drawn;    // surface pixels
    RECT at_most;  // surface pixels
};

const Case CASES[] = {
    {"a blit into the child covers the child, clipped to it",
     [](HWND, HWND screen, HWND, HDC source) {
         HDC dc = GetDC(screen);
         BitBlt(dc, -5, -5, 400, 700, source, 0, 0, SRCCOPY);
         ReleaseDC(screen, dc);
     },
     {75, 169, 254, 432},
     {75, 169, 254, 432}},
    {"two children in one turn: their union",
     [](HWND, HWND screen, HWND other, HDC source) {
         HDC dc = GetDC(screen);
         BitBlt(dc, 0, 0, 179, 263, source, 0, 0, SRCCOPY);
         ReleaseDC(screen, dc);
         dc = GetDC(other);
         BitBlt(dc, 0, 0, 40, 30, source, 0, 0, SRCPAINT);
         ReleaseDC(other, dc);
     },
     {20, 169, 254, 530},
     {20, 169, 254, 530}},
    {"a paint of the top level draws only its update rectangle",
     [](HWND top, HWND, HWND, HDC source) {
         RECT part{10, 10, 20, 30};
         InvalidateRect(top, &part, FALSE);
         on_message = [source](HWND h, UINT m, WPARAM, LPARAM, LRESULT* result) {
             if (m != WM_PAINT) return false;
             PAINTSTRUCT ps;
             HDC dc = BeginPaint(h, &ps);
             BitBlt(dc, 0, 0, 356, 627, source, 0, 0, SRCCOPY);
             EndPaint(h, &ps);
             *result = 0;
             return true;
         };
     },
     {10, 10, 20, 30},
     {10, 10, 20, 30}},
    {"a clip region bounds the change",
     [](HWND top, HWND, HWND, HDC source) {
         const POINT triangle[] = {{100, 100}, {140, 100}, {100, 150}};
         HRGN region = CreatePolygonRgn(triangle, 3, WINDING);
         HDC dc = GetDC(top);
         SelectClipRgn(dc, region);
         BitBlt(dc, 0, 0, 356, 627, source, 0, 0, SRCAND);
         SelectClipRgn(dc, nullptr);
         ReleaseDC(top, dc);
         DeleteObject(region);
     },
     {100, 100, 140, 150},  // the region's bounds: row 149 holds (100, 149), row 150 none
     {100, 100, 140, 150}},
    {"a blit of a picture into the child's corner",
     [](HWND, HWND screen, HWND, HDC) {
         const uint8_t bits[4 * 2] = {0x12, 0x34, 0, 0, 0x56, 0x78, 0, 0};  // 4 x 2, 4-bit
         struct {
             BITMAPINFOHEADER header;
             RGBQUAD colours[16];
         } info{};
         info.header.biSize = sizeof(BITMAPINFOHEADER);
         info.header.biWidth = 4;
         info.header.biHeight = 2;
         info.header.biPlanes = 1;
         info.header.biBitCount = 4;
         info.header.biCompression = BI_RGB;
         for (int i = 0; i < 16; ++i) info.colours[i] = {BYTE(i * 16), BYTE(255 - i), 7, 0};
         HDC dc = GetDC(screen);
         StretchDIBits(dc, 177, 261, 4, 2, 0, 0, 4, 2, bits,
                       reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, SRCCOPY);
         ReleaseDC(screen, dc);
     },
     {252, 430, 254, 432},
     {75, 169, 254, 432}},
};

TEST_F(PresentTest, OnlyTheDrawnPartIsPresentedAndTheKeptFrameStaysWhole) {
    uint32_t colour = 0x102030;
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        // Something different everywhere first, so that a part left out would show.
        {
            Paint all(356, 627, colour);
            HDC dc = GetDC(top);
            BitBlt(dc, 0, 0, 356, 627, all.dc, 0, 0, SRCCOPY);
            ReleaseDC(top, dc);
            pump();
        }
        colour += 0x050709;
        const int presents = headless::last_frame(top).presents;
        Paint source(356, 627, colour);
        c.draw(top, screen, other, source.dc);
        pump();
        on_message = nullptr;
        headless::Frame f = headless::last_frame(top);
        EXPECT_EQ(f.presents, presents + 1);
        EXPECT_TRUE(holds(f.changed, c.drawn)) << text_of(f.changed);
        EXPECT_TRUE(holds(c.at_most, f.changed)) << text_of(f.changed);
        expect_frame_is_surface();
        colour += 0x030201;
    }
}

TEST_F(PresentTest, NothingDrawnNothingPresented) {
    const int presents = headless::last_frame(top).presents;
    Paint source(50, 50, 0x336699);
    Paint elsewhere(50, 50, 0);
    BitBlt(elsewhere.dc, 0, 0, 50, 50, source.dc, 0, 0, SRCCOPY);  // memory only
    HDC dc = GetDC(screen);
    BitBlt(dc, 300, 300, 50, 50, source.dc, 0, 0, SRCCOPY);  // wholly outside the child
    ReleaseDC(screen, dc);
    pump();
    EXPECT_EQ(headless::last_frame(top).presents, presents);
}

// A resize replaces the surface: the next present is whole, in the new size.
TEST_F(PresentTest, AfterAResizeThePresentIsWhole) {
    HDC dc = GetDC(screen);
    Paint source(179, 263, 0x446688);
    BitBlt(dc, 0, 0, 179, 263, source.dc, 0, 0, SRCCOPY);
    ReleaseDC(screen, dc);
    MoveWindow(top, 0, 0, 300, 500, TRUE);
    pump();
    headless::Frame f = headless::last_frame(top);
    EXPECT_EQ(f.width, 300);
    EXPECT_EQ(f.height, 500);
    EXPECT_TRUE(same_rect(f.changed, {0, 0, 300, 500})) << text_of(f.changed);
    expect_frame_is_surface();
}

// One scripted sequence, drawn with the backend lending its pixels and without: after every
// step the frames are the same, pixel for pixel, and the lend survives resizes, a backend that
// wants its pixels back (as SDL when it makes a new window surface) and a second window.
struct LendStep {
    const char* name;
    void (*run)(HWND top, HWND screen, HWND other);
};

void fill(HWND window, int x, int y, int w, int h, uint32_t rgb) {
    Paint source(w, h, rgb);
    HDC dc = GetDC(window);
    BitBlt(dc, x, y, w, h, source.dc, 0, 0, SRCCOPY);
    ReleaseDC(window, dc);
}

const LendStep LEND_STEPS[] = {
    {"first drawing", [](HWND, HWND screen, HWND) { fill(screen, 0, 0, 179, 263, 0x224466); }},
    {"a small part", [](HWND, HWND screen, HWND) { fill(screen, 30, 40, 9, 7, 0xCC3311); }},
    {"two places",
     [](HWND top, HWND screen, HWND other) {
         fill(other, 0, 0, 40, 30, 0x11AA55);
         fill(screen, 170, 250, 20, 20, 0x7788FF);  // clipped to the child
         fill(top, 340, 600, 16, 27, 0xFFEE00);
     }},
    {"smaller",
     [](HWND top, HWND screen, HWND) {
         MoveWindow(top, 0, 0, 300, 500, TRUE);
         fill(screen, 10, 10, 50, 50, 0x335577);
     }},
    {"wanted back",
     [](HWND top, HWND screen, HWND) {
         headless::take_frame_back(top);
         fill(screen, 60, 60, 5, 5, 0x010203);
     }},
    {"wanted back, nothing drawn", [](HWND top, HWND, HWND) { headless::take_frame_back(top); }},
    {"larger",
     [](HWND top, HWND screen, HWND) {
         MoveWindow(top, 0, 0, 356, 627, TRUE);
         fill(top, 300, 550, 56, 77, 0x445566);
         fill(screen, 100, 100, 79, 163, 0x998877);
     }},
};

struct LendRun {
    std::vector<std::vector<uint32_t>> frames;  // the top window's after each step
    std::vector<std::vector<uint32_t>> boxes;   // the second window's
    std::vector<bool> lent;                     // the top window drew into the frame then
};

class LendTest : public LayerTest {
   protected:
    LendRun run(bool lend) {
        LendRun r;
        LayerTest::SetUp();  // from nothing, lending as asked
        headless::lend_frames(lend);
        HWND top = make_top(0, 0, 356, 627);
        HWND screen = make_child(top, 75, 169, 179, 263);
        HWND other = make_child(top, 20, 450, 40, 30);
        HWND box = make_top(60, 200, 120, 80, true, top);  // a box over it
        pump();
        for (const LendStep& step : LEND_STEPS) {
            step.run(top, screen, other);
            fill(box, 0, 0, 120, 80, 0x101010 * uint32_t(r.frames.size() + 1));
            pump();
            for (auto [window, into] : {std::pair{top, &r.frames}, std::pair{box, &r.boxes}}) {
                headless::Frame f = headless::last_frame(window);
                into->emplace_back(f.pixels, f.pixels + size_t(f.width) * size_t(f.height));
            }
            r.lent.push_back(headless::frame_lent(top));
        }
        return r;
    }
};

TEST_F(LendTest, DrawingIntoLentPixelsShowsTheSameFrames) {
    const LendRun copied = run(false);
    const LendRun lent = run(true);
    for (size_t i = 0; i < std::size(LEND_STEPS); ++i) {
        SCOPED_TRACE(LEND_STEPS[i].name);
        EXPECT_FALSE(copied.lent[i]);
        EXPECT_TRUE(lent.lent[i]) << "lent again after each present";
        EXPECT_TRUE(lent.frames[i] == copied.frames[i]);
        EXPECT_TRUE(lent.boxes[i] == copied.boxes[i]);
    }
}

// Every pixel of a top-level surface that still fits after a resize keeps its value, whatever
// way each side changes; the rest is opaque black. The sizes follow one another, so that a
// move of a row over one still to move shows. The expected surface is made the plain way, in
// a fresh buffer.
TEST_F(PresentTest, AResizeKeepsThePixelsThatStillFitAndMakesTheRestBlack) {
    constexpr int W = 356, H = 627;
    Paint pattern(W, H, 0);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            pattern.bitmap->pixels[size_t(y) * W + x] = 0xFF000000u | uint32_t(y << 10 | x);
    HDC dc = GetDC(top);
    BitBlt(dc, 0, 0, W, H, pattern.dc, 0, 0, SRCCOPY);
    ReleaseDC(top, dc);
    platform::finish_blits();  // the blit may be held back
    // The surface may be the backend's lent pixels until the first resize takes them back.
    std::vector<uint32_t> expected(top->pixels, top->pixels + size_t(W) * H);
    int ew = W, eh = H;
    const struct {
        int width, height;
    } sizes[] = {{200, 300}, {400, 700}, {500, 100}, {100, 650}, {100, 660},
                 {90, 660},  {356, 627}, {1, 1},     {0, 0},     {300, 200}};
    for (const auto& s : sizes) {
        std::vector<uint32_t> next(size_t(s.width) * size_t(s.height), 0xFF000000u);
        for (int y = 0; y < std::min(eh, s.height); ++y)
            for (int x = 0; x < std::min(ew, s.width); ++x)
                next[size_t(y) * s.width + x] = expected[size_t(y) * ew + x];
        expected.swap(next);
        ew = s.width;
        eh = s.height;
        MoveWindow(top, 0, 0, s.width, s.height, FALSE);
        ASSERT_EQ(top->surface_w, s.width);
        ASSERT_EQ(top->surface_h, s.height);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), top->pixels))
            << "after the resize to " << s.width << " x " << s.height;
    }
}

// A window's first present is the frame its paints made, the children's included: never the
// surface as it was before them (black). Each paints one colour over its whole client area.
using FirstFrameTest = LayerTest;

TEST_F(FirstFrameTest, TheFirstPresentShowsThePaintedWindowAndItsChildren) {
    HWND top = nullptr, child = nullptr;
    on_message = [&](HWND w, UINT m, WPARAM, LPARAM, LRESULT* result) {
        if (m != WM_PAINT) return false;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        RECT r;
        GetClientRect(w, &r);
        Paint colour(r.right, r.bottom, w == child ? 0xCC2211 : 0x1133CC);
        BitBlt(dc, 0, 0, r.right, r.bottom, colour.dc, 0, 0, SRCCOPY);
        EndPaint(w, &ps);
        *result = 0;
        return true;
    };
    top = make_top(0, 0, 120, 90, false);
    child = make_child(top, 20, 30, 40, 20);
    ShowWindow(top, SW_SHOW);
    pump();
    const headless::Frame f = headless::last_frame(top);
    EXPECT_EQ(f.presents, 1);
    EXPECT_EQ(headless::pixel(top, 5, 5) & 0xFFFFFF, 0x1133CCu);
    EXPECT_EQ(headless::pixel(child, 5, 5) & 0xFFFFFF, 0xCC2211u);
}

}  // namespace
}  // namespace layer_test
