// A byte mask becomes a window's X11 SHAPE outline: the rectangles the server holds cover
// exactly the mask's set pixels, rows that repeat the one above included, for the bounding
// shape and for the input shape alone.
#include <vector>

#include "platform/sdl/sdl_internal.h"
#include "tests/platform/sdl/xserver.h"

// After GoogleTest: Xlib's macros (None, Bool) would break its headers.
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

namespace sdltest {
namespace {

constexpr int W = 24, H = 9;

// '#' set, '.' clear; any non-zero byte counts as set.
const char* const MASK[H] = {
    "........................",  // an empty row first
    "....############........",
    "....############........",  // repeats the row above
    "..##....####....########",  // three runs, the last at the right edge
    "..##....####....########",
    "........................",  // an empty row between
    "#.......................",  // one pixel at the left edge
    "########################",  // the whole row
    "#######################.",  // differs from the row above in its last pixel only
};

std::vector<uint8_t> shown(Display* d, Window w, int kind) {
    std::vector<uint8_t> grid(size_t(W) * H, 0);
    int count = 0, ordering = 0;
    XRectangle* rects = XShapeGetRectangles(d, w, kind, &count, &ordering);
    for (int i = 0; i < count; ++i)
        for (int y = rects[i].y; y < rects[i].y + rects[i].height; ++y)
            for (int x = rects[i].x; x < rects[i].x + rects[i].width; ++x)
                if (x >= 0 && x < W && y >= 0 && y < H) ++grid[size_t(y) * W + x];
    if (rects) XFree(rects);
    return grid;
}

TEST(ShapeTest, TheOutlineCoversExactlyTheMask) {
    XServer x;
    ASSERT_TRUE(x.start()) << "no X server";
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(sdl_backend::shape_available(d));
    std::vector<uint8_t> mask(size_t(W) * H), expected(size_t(W) * H);
    for (int y = 0; y < H; ++y)
        for (int x0 = 0; x0 < W; ++x0) {
            const bool set = MASK[y][x0] == '#';
            mask[size_t(y) * W + x0] = set ? uint8_t(1 + (x0 % 3) * 100) : 0;
            expected[size_t(y) * W + x0] = set ? 1 : 0;  // each pixel covered once
        }
    for (const bool input_only : {false, true}) {
        SCOPED_TRACE(input_only ? "input shape" : "bounding shape");
        const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, W, H, 0, 0, 0);
        ASSERT_TRUE(sdl_backend::shape_set(d, w, mask.data(), W, H, input_only));
        EXPECT_EQ(shown(d, w, input_only ? ShapeInput : ShapeBounding), expected);
        XDestroyWindow(d, w);
    }
    XCloseDisplay(d);
}

}  // namespace
}  // namespace sdltest
