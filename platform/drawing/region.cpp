// Polygon regions: rows of pixel spans, made once and then only read.
#include <algorithm>
#include <cmath>

#include "platform/windowing/window_internal.h"

namespace platform {
namespace {

struct Crossing {
    double x;  // where the edge meets the row's top line
    int dir;   // +1 downward edge, -1 upward
};

// Fills `r.bounds` and `r.is_rect`, dropping empty rows at both ends.
void finish_region(win::RegionRec& r) {
    int first = 0, last = r.rows;
    while (first < last && r.row_first[first] == r.row_first[first + 1]) ++first;
    while (last > first && r.row_first[last - 1] == r.row_first[last]) --last;
    if (first == last) {
        r.top = 0;
        r.rows = 0;
        r.row_first.assign(1, 0);
        r.spans.clear();
        r.bounds = {0, 0, 0, 0};
        r.is_rect = false;
        return;
    }
    if (first > 0 || last < r.rows) {
        int base = r.row_first[first];
        std::vector<int32_t> rows(r.row_first.begin() + first, r.row_first.begin() + last + 1);
        for (auto& v : rows) v -= base;
        r.spans.erase(r.spans.begin() + 2 * r.row_first[last], r.spans.end());
        r.spans.erase(r.spans.begin(), r.spans.begin() + 2 * base);
        r.row_first = std::move(rows);
        r.top += first;
        r.rows = last - first;
    }
    int left = r.spans[0], right = r.spans[1];
    bool rect = true;
    for (int i = 0; i < r.rows; ++i) {
        int n = r.row_first[i + 1] - r.row_first[i];
        int a = r.spans[2 * r.row_first[i]];
        int b = r.spans[2 * r.row_first[i + 1] - 1];
        if (n != 1 || a != r.spans[0] || b != r.spans[1]) rect = false;
        left = std::min(left, a);
        right = std::max(right, b);
    }
    r.bounds = {left, r.top, right, r.top + r.rows};
    r.is_rect = rect;
}

}  // namespace

bool region_contains(const win::RegionRec& region, int x, int y) {
    bool in = false;
    region_row_spans(region, y, x, x + 1, [&](int, int) { in = true; });
    return in;
}

void region_mask(const win::RegionRec& region, int width, int height, std::vector<uint8_t>* mask) {
    mask->assign(size_t(width) * size_t(height), 0);
    for (int y = 0; y < height; ++y) {
        region_row_spans(region, y, 0, width, [&](int a, int b) {
            std::fill(mask->begin() + size_t(y) * width + a, mask->begin() + size_t(y) * width + b,
                      uint8_t(1));
        });
    }
}

}  // namespace platform

namespace win {

// A pixel belongs to the region when its top-left corner, the point (x, y) itself, lies
// inside the polygon; a point exactly on an edge belongs to it when the edge is a left or top
// edge of the inside. So the rectangle (15,65)-(155,245) covers x 15..154 and y 65..244,
// shared edges are never counted twice, and sloped edges hold the pixels the system's own
// polygon regions hold (compared under Wine: sampling at pixel centres put 332 pixels of the
// skin's outline outside on its right and lower edges and 38 more inside on its upper ones).
HRGN CreatePolygonRgn(const POINT* points, int count, int fill_mode) {
    if (!points || count < 3 || (fill_mode != WINDING && fill_mode != ALTERNATE)) return nullptr;
    int ymin = points[0].y, ymax = points[0].y;
    for (int i = 1; i < count; ++i) {
        ymin = std::min<int>(ymin, points[i].y);
        ymax = std::max<int>(ymax, points[i].y);
    }
    auto* r = new RegionRec;
    r->top = ymin;
    r->rows = ymax - ymin;
    r->row_first.assign(size_t(r->rows) + 1, 0);
    // The edges by their top row: each row looks only at the edges that span it, not at all
    // of them (the skin's outline has 188).
    std::vector<int> edges;  // index of each edge's first point, by the edge's top
    for (int i = 0; i < count; ++i)
        if (points[i].y != points[(i + 1) % count].y) edges.push_back(i);
    auto top_of = [&](int i) { return std::min(points[i].y, points[(i + 1) % count].y); };
    std::sort(edges.begin(), edges.end(), [&](int a, int b) { return top_of(a) < top_of(b); });
    std::vector<int> spanning;
    size_t next_edge = 0;
    std::vector<platform::Crossing> crossings;
    for (int row = 0; row < r->rows; ++row) {
        double yc = ymin + row;
        while (next_edge < edges.size() && top_of(edges[next_edge]) <= yc)
            spanning.push_back(edges[next_edge++]);
        crossings.clear();
        size_t kept = 0;
        for (int i : spanning) {
            const POINT& p = points[i];
            const POINT& q = points[(i + 1) % count];
            double hi = std::max(p.y, q.y);
            if (yc >= hi) continue;  // ends at or above this row: done with it
            spanning[kept++] = i;
            double x = p.x + (yc - p.y) * double(q.x - p.x) / double(q.y - p.y);
            crossings.push_back({x, q.y > p.y ? 1 : -1});
        }
        spanning.resize(kept);
        std::sort(
            crossings.begin(), crossings.end(),
            [](const platform::Crossing& a, const platform::Crossing& b) { return a.x < b.x; });
        int winding = 0;
        for (size_t i = 0; i + 1 < crossings.size(); ++i) {
            winding += crossings[i].dir;
            bool inside = fill_mode == WINDING ? winding != 0 : (i % 2) == 0;
            if (!inside) continue;
            // Pixels whose corner x satisfies left <= x < right.
            int a = int(std::ceil(crossings[i].x));
            int b = int(std::ceil(crossings[i + 1].x));
            if (a >= b) continue;
            if (!r->spans.empty() && int(r->spans.size()) / 2 > r->row_first[row] &&
                r->spans.back() >= a) {
                r->spans.back() = std::max(r->spans.back(), b);  // touching: one span
            } else {
                r->spans.push_back(a);
                r->spans.push_back(b);
            }
        }
        r->row_first[row + 1] = int(r->spans.size()) / 2;
    }
    platform::finish_region(*r);
    platform::gdi_register(r);
    return r;
}

BOOL PtInRegion(HRGN region, int x, int y) {
    if (!platform::gdi_live(region) || region->kind != GDI_REGION) return FALSE;
    return platform::region_contains(*region, x, y) ? TRUE : FALSE;
}

}  // namespace win
