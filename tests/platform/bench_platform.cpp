// The blits the play screen makes every frame: a 29 x 19 4-bit pair (SRCPAINT, then SRCAND)
// and the whole 179 x 263 backdrop (SRCCOPY), into a 179 x 263 back buffer.
#include <benchmark/benchmark.h>

#include "platform/win/win.h"
#include "tests/support/dib.h"

namespace {

using namespace win;

// Fifteen rising greens, from 0x111810 at index 0 to 0x9DB29C at index 14, and white at index 15,
// which pair() uses as the background.
std::vector<uint32_t> greens() {
    std::vector<uint32_t> p;
    for (int i = 0; i < 15; ++i)
        p.push_back(uint32_t(17 + 10 * i) << 16 | uint32_t(24 + 11 * i) << 8 |
                    uint32_t(16 + 10 * i));
    p.push_back(0xFFFFFF);
    return p;
}

// Member order matters: `bitmap` is made from `dc`, so `dc` has to be initialised first. The
// destructor deletes the DC before the bitmap, so the bitmap is no longer selected anywhere when
// it goes.
struct BackBuffer {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 179, 263);
    BackBuffer() { SelectObject(dc, bitmap); }
    ~BackBuffer() {
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
};

void pair(benchmark::State& state, bool clipped) {
    BackBuffer back;
    std::vector<uint32_t> pal = greens();
    // Both diagonals starting in the top corners get index 3 (0x2F392E), the rest index 15.
    auto index = [](int x, int y) { return x == y || x == 28 - y ? 3 : 15; };
    layer_test::Dib white = layer_test::make_dib(4, 29, 19, pal, index);
    // Only index 15 differs between the two pictures. OR with black and AND with white both leave
    // the destination d alone, while a shape pixel s ends as (d | s) & s = s.
    pal[15] = 0;
    layer_test::Dib black = layer_test::make_dib(4, 29, 19, pal, index);
    const POINT field[] = {{15, 65}, {155, 65}, {155, 245}, {15, 245}};
    HRGN clip = CreatePolygonRgn(field, 4, WINDING);
    if (clipped) SelectClipRgn(back.dc, clip);
    int x = 15, y = 65;
    for (auto _ : state) {
        black.draw(back.dc, SRCPAINT, x, y);
        white.draw(back.dc, SRCAND, x, y);
        // Steps through x = 15, 43, 71, 99, 127 and back to 15. At 127 the picture covers columns
        // 127 to 155 and so reaches the field's right edge.
        x = x == 127 ? 15 : x + 28;
    }
    DeleteObject(clip);
}

void BM_pair_29x19_4bit(benchmark::State& state) {
    pair(state, false);
}
void BM_pair_29x19_4bit_field_clip(benchmark::State& state) {
    pair(state, true);
}

void copy(benchmark::State& state, int bpp) {
    BackBuffer back;
    std::vector<uint32_t> pal;
    // The mask matters for i = 255 only: 255 * 0x010203 = 0x10100FD needs 25 bits and becomes
    // 0x0100FD.
    for (int i = 0; i < (1 << bpp); ++i) pal.push_back(uint32_t(i * 0x010203) & 0xFFFFFF);
    layer_test::Dib backdrop = layer_test::make_dib(
        bpp, 179, 263, pal, [bpp](int x, int y) { return (x * 3 + y) % (1 << bpp); });
    for (auto _ : state) backdrop.draw(back.dc, SRCCOPY, 0, 0);
}

void BM_copy_179x263_4bit(benchmark::State& state) {
    copy(state, 4);
}
void BM_copy_179x263_8bit(benchmark::State& state) {
    copy(state, 8);
}

// The play screen's last step: the back buffer to the window, 32 to 32 bits.
void BM_bitblt_179x263_to_window(benchmark::State& state) {
    BackBuffer back;
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_OWNDC;
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "bench";
    RegisterClassExA(&wc);
    HWND w = CreateWindowExA(0, "bench", "", WS_VISIBLE | 3, 0, 0, 356, 627, nullptr, nullptr,
                             nullptr, nullptr);
    // The child spans 75 to 254 across and 169 to 432 down, inside the 356 x 627 parent, so the
    // parent's edges cut nothing off the blit.
    HWND child = CreateWindowExA(0, "bench", "", WS_CHILD | WS_VISIBLE, 75, 169, 179, 263, w,
                                 nullptr, nullptr, nullptr);
    HDC dc = GetDC(child);
    for (auto _ : state) BitBlt(dc, 0, 0, 179, 263, back.dc, 0, 0, SRCCOPY);
    // Destroying the parent destroys the child with it.
    DestroyWindow(w);
}

BENCHMARK(BM_pair_29x19_4bit);
BENCHMARK(BM_pair_29x19_4bit_field_clip);
BENCHMARK(BM_copy_179x263_4bit);
BENCHMARK(BM_copy_179x263_8bit);
BENCHMARK(BM_bitblt_179x263_to_window);

}  // namespace

BENCHMARK_MAIN();
