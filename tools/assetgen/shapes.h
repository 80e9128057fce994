// Signed distances of simple shapes (negative inside) and easing, for drawing smooth art.
//
// Called by the sheet, skin and icon makers. Coordinates are pixels, y downward.
#pragma once

#include <algorithm>
#include <cmath>

inline double clamp01(double t) {
    return t < 0 ? 0 : (t > 1 ? 1 : t);
}

// 0 below 0, 1 above 1, an S-curve between.
inline double smooth(double t) {
    t = clamp01(t);
    return t * t * (3 - 2 * t);
}

// Distance from the point (px, py) to the segment (ax, ay)-(bx, by).
inline double segment_distance(double px, double py, double ax, double ay, double bx, double by) {
    double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? clamp01(((px - ax) * dx + (py - ay) * dy) / len2) : 0;
    return std::hypot(px - ax - t * dx, py - ay - t * dy);
}

inline double sd_circle(double x, double y, double cx, double cy, double r) {
    return std::hypot(x - cx, y - cy) - r;
}

// A box from (x0, y0) to (x1, y1) with corners rounded by `radius`.
inline double sd_round_box(double x, double y, double x0, double y0, double x1, double y1,
                           double radius) {
    double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    double hx = (x1 - x0) / 2 - radius, hy = (y1 - y0) / 2 - radius;
    double qx = std::abs(x - cx) - hx, qy = std::abs(y - cy) - hy;
    double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
    return outside + std::min(std::max(qx, qy), 0.0) - radius;
}
