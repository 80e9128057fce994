// X11 SHAPE: a window's outline from a byte mask.
//
// The mask becomes rectangles (one per run of set pixels in a row, rows with the same runs
// merged into one taller rectangle) given as the window's bounding shape, which clips both
// what is drawn and where the pointer hits (outside it, clicks reach the window below), or
// as its input shape alone, for a window that draws its outside transparent itself. Called
// when the layer gives a window its outline (rarely), so it may allocate.
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

#include <cstring>
#include <vector>

#include "platform/sdl/sdl_internal.h"

namespace sdl_backend {
namespace {

// One row's runs of set pixels, as x0, x1 pairs (x1 one past the last pixel). A run's end is
// found with memchr: most of a window's pixels lie inside its outline.
void row_runs(const uint8_t* row, int width, std::vector<int>* runs) {
    runs->clear();
    int x = 0;
    while (x < width) {
        while (x < width && row[x] == 0) ++x;
        if (x == width) break;
        const int start = x;
        const void* end = std::memchr(row + x, 0, size_t(width - x));
        x = end ? int(static_cast<const uint8_t*>(end) - row) : width;
        runs->push_back(start);
        runs->push_back(x);
    }
}

}  // namespace

bool shape_available(_XDisplay* display) {
    if (display == nullptr) return false;
    int event_base = 0, error_base = 0;
    return XShapeQueryExtension(display, &event_base, &error_base) != 0;
}

bool shape_set(_XDisplay* display, unsigned long xwindow, const uint8_t* mask, int width,
               int height, bool input_only) {
    if (display == nullptr || xwindow == 0 || mask == nullptr || width <= 0 || height <= 0)
        return false;
    if (!shape_available(display)) return false;

    std::vector<XRectangle> rects;
    std::vector<int> runs, previous;
    size_t open_first = 0;  // the rectangles of the previous row's runs start here
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = mask + size_t(y) * size_t(width);
        // A row that repeats the one above (the straight sides of an outline) has its runs.
        if (y > 0 && std::memcmp(row, row - width, size_t(width)) == 0) {
            runs = previous;
        } else {
            row_runs(row, width, &runs);
        }
        if (y > 0 && runs == previous && !runs.empty()) {
            for (size_t i = open_first; i < rects.size(); ++i) ++rects[i].height;
            continue;
        }
        open_first = rects.size();
        for (size_t i = 0; i < runs.size(); i += 2) {
            XRectangle r;
            r.x = short(runs[i]);
            r.y = short(y);
            r.width = (unsigned short)(runs[i + 1] - runs[i]);
            r.height = 1;
            rects.push_back(r);
        }
        previous.swap(runs);
    }
    // An empty outline is a window with no visible pixel: zero rectangles say exactly that.
    XShapeCombineRectangles(display, Window(xwindow), input_only ? ShapeInput : ShapeBounding, 0, 0,
                            rects.empty() ? nullptr : rects.data(), int(rects.size()), ShapeSet,
                            YXBanded);
    XFlush(display);
    return true;
}

void shape_clear(_XDisplay* display, unsigned long xwindow, bool input_only) {
    if (display == nullptr || xwindow == 0 || !shape_available(display)) return;
    XShapeCombineMask(display, Window(xwindow), input_only ? ShapeInput : ShapeBounding, 0, 0, None,
                      ShapeSet);
    XFlush(display);
}

}  // namespace sdl_backend
