// Drawing for the dialogs, menus and message boxes: rectangles, the classic 3-D edges, the
// focus rectangle, text through the backend's face, and RGBA icons.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/dialogs/dialog_internal.h"

namespace platform {
namespace {

// Where a DC draws, at the surface's scale: each logical pixel is a scale x scale block.
struct Canvas {
    // In surface pixels, except that the region test and the incoming coordinates are logical. It
    // may be read only when ok is true.
    DrawTarget t;
    bool ok;
    explicit Canvas(win::HDC dc) { ok = draw_target_scaled(dc, &t); }
    // Calls fn(pixel) for each pixel of logical (x, y) that may be drawn.
    template <class F>
    void each(int x, int y, F fn) const {
        // The region is tested once per logical pixel, so a scaled block is drawn or skipped as a
        // whole here, while the clip rectangle below can cut through a block. A null region sets
        // no limit.
        if (t.region && !region_contains(*t.region, x, y)) return;
        const int n = t.scale;
        // With scale 2, origin 10 and x = 3 the block covers columns 16 and 17; a clip.left of 17
        // leaves just column 17. A block wholly outside the clip gives left >= right and the loops
        // do nothing.
        const int left = std::max<int>(t.origin_x + x * n, t.clip.left);
        const int right = std::min<int>(t.origin_x + x * n + n, t.clip.right);
        const int top = std::max<int>(t.origin_y + y * n, t.clip.top);
        const int bottom = std::min<int>(t.origin_y + y * n + n, t.clip.bottom);
        for (int py = top; py < bottom; ++py) {
            // The stride counts 32-bit pixels, not bytes.
            uint32_t* row = t.pixels + size_t(py) * size_t(t.stride);
            for (int px = left; px < right; ++px) fn(row + px);
        }
    }
};

uint32_t opaque(uint32_t rgb) {
    return 0xFF000000u | (rgb & 0xFFFFFF);
}

// One token of a line for wrapping: a word of single-byte characters, one space, or one
// double-byte character of code page 932.
size_t token_end(const std::string& s, size_t i) {
    // Bytes 0xA0 to 0xDF are not lead bytes, so single-byte katakana stay inside words.
    const auto lead = [](unsigned char c) { return (c >= 0x81 && c <= 0x9F) || c >= 0xE0; };
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == ' ') return i + 1;
    // The min covers a lead byte that ends the string without its second byte.
    if (lead(c)) return std::min(s.size(), i + 2);
    // The byte at i is neither a space nor a lead byte here, so j advances at least once. Every
    // branch returns more than i, which is what lets the loop in layout finish.
    size_t j = i;
    while (j < s.size() && s[j] != ' ' && !lead(static_cast<unsigned char>(s[j]))) ++j;
    return j;
}

// The lines of `text`, broken at '\n' and, with `width` > 0, wrapped at that width.
std::vector<std::string> layout(const char* text, int size, int width) {
    std::vector<std::string> lines;
    // Null is treated as empty text, and empty text still yields one empty line, so the result is
    // never empty.
    std::string all = text ? text : "";
    size_t start = 0;
    for (;;) {
        // A byte search is enough: the second byte of a code page 932 character is never as low as
        // '\n'.
        size_t end = all.find('\n', start);
        std::string paragraph = all.substr(start, end == std::string::npos ? end : end - start);
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
        if (width <= 0) {
            lines.push_back(paragraph);
        } else {
            std::string line;
            for (size_t i = 0; i < paragraph.size();) {
                size_t j = token_end(paragraph, i);
                std::string token = paragraph.substr(i, j - i);
                i = j;
                // Spaces that open the very first line are kept as indentation. On later lines,
                // including those that start a new paragraph, they are dropped.
                if (line.empty() && token == " " && !lines.empty()) continue;  // no leading space
                std::string longer = line + token;
                // A token is never broken. One wider than the box goes on a line of its own and
                // overhangs; without the empty test an empty line would be pushed ahead of it.
                if (!line.empty() && text_width(longer.c_str(), size) > width) {
                    while (!line.empty() && line.back() == ' ') line.pop_back();
                    lines.push_back(line);
                    // The break takes the place of a space that did not fit.
                    line = token == " " ? "" : token;
                } else {
                    line = longer;
                }
            }
            // Pushed even when empty, so that a blank paragraph keeps its height.
            lines.push_back(line);
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

}  // namespace

int text_size_of_points(int points) {
    // 96 pixels and 72 points to the inch; the 36 rounds to nearest. 11 points gives 1092 / 72 =
    // 15, where plain division would give 14.
    return (points * 96 + 36) / 72;
}

// Right and bottom are exclusive, in logical pixels, and an empty or reversed rectangle paints
// nothing. The frames and single pixels all end up here.
void fill_rect(win::HDC dc, const win::RECT& r, uint32_t rgb) {
    Canvas c(dc);
    if (!c.ok) return;
    const uint32_t v = opaque(rgb);
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) c.each(x, y, [v](uint32_t* p) { *p = v; });
    }
    mark_drawn(c.t);
}

void put_pixel(win::HDC dc, int x, int y, uint32_t rgb) {
    fill_rect(dc, {x, y, x + 1, y + 1}, rgb);
}

void draw_frame(win::HDC dc, const win::RECT& r, uint32_t top_left, uint32_t bottom_right) {
    // Without this an empty rectangle would still get one-pixel strips, since each edge is built
    // from one side plus or minus 1. The nested frames below rely on it when their inner rectangle
    // shrinks to nothing.
    if (r.right <= r.left || r.bottom <= r.top) return;
    fill_rect(dc, {r.left, r.top, r.right, r.top + 1}, top_left);
    fill_rect(dc, {r.left, r.top, r.left + 1, r.bottom}, top_left);
    // Drawn after the top and left edges, so the bottom-left and top-right corners take this
    // colour.
    fill_rect(dc, {r.left, r.bottom - 1, r.right, r.bottom}, bottom_right);
    fill_rect(dc, {r.right - 1, r.top, r.right, r.bottom}, bottom_right);
}

void draw_raised(win::HDC dc, const win::RECT& r) {
    draw_frame(dc, r, RGB_LIGHT, RGB_DARK_SHADOW);
    draw_frame(dc, {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, RGB_HIGHLIGHT, RGB_SHADOW);
}

// Covers the same two rings as draw_raised, so it fully replaces a raised edge drawn there before.
// The interior is left alone by both.
void draw_pushed(win::HDC dc, const win::RECT& r) {
    draw_frame(dc, r, RGB_SHADOW, RGB_SHADOW);
    draw_frame(dc, {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, RGB_FACE, RGB_FACE);
}

// Two frames one pixel apart, the lit one on top. For a rectangle from 0 to 10 the dark frame
// spans 0 to 8 and the lit one 1 to 9, so they cross at (1, 8) and (8, 1), the two pixels put back
// to shadow at the end.
void draw_etched(win::HDC dc, const win::RECT& r) {
    draw_frame(dc, {r.left, r.top, r.right - 1, r.bottom - 1}, RGB_SHADOW, RGB_SHADOW);
    draw_frame(dc, {r.left + 1, r.top + 1, r.right, r.bottom}, RGB_HIGHLIGHT, RGB_HIGHLIGHT);
    // Where the two meet, the lit line stops short as on a real etched edge.
    put_pixel(dc, r.left + 1, r.bottom - 2, RGB_SHADOW);
    put_pixel(dc, r.right - 2, r.top + 1, RGB_SHADOW);
}

// Every other pixel counted from the left and top. These are plain writes, not an inversion, so
// drawing it a second time does not erase it.
void draw_focus(win::HDC dc, const win::RECT& r) {
    for (int x = r.left; x < r.right; x += 2) {
        put_pixel(dc, x, r.top, RGB_TEXT);
        put_pixel(dc, x, r.bottom - 1, RGB_TEXT);
    }
    for (int y = r.top; y < r.bottom; y += 2) {
        put_pixel(dc, r.left, y, RGB_TEXT);
        put_pixel(dc, r.right - 1, y, RGB_TEXT);
    }
}

// The text is code page 932 and the backend is given UTF-8. The width is for the unscaled size, so
// it fits the logical coordinates used in layout.
int text_width(const char* text, int size) {
    if (!text || !*text) return 0;
    return backend::text_width(utf8_from_cp932(text).c_str(), size);
}

int line_height(int size) {
    return backend::text_line_height(size);
}

void draw_text(win::HDC dc, int x, int y, const char* text, int size, uint32_t rgb) {
    if (!text || !*text) return;
    Canvas c(dc);
    if (!c.ok) return;
    backend::TextTarget target{c.t.pixels,     c.t.stride,      c.t.clip.left, c.t.clip.top,
                               c.t.clip.right, c.t.clip.bottom, c.t.top_level};
    // Laid out in logical pixels, drawn at the surface's scale with the face at that size.
    const int n = c.t.scale;
    // With scale 2, origin 10, x = 3 and size 12, the text starts at column 16 with size 24.
    backend::text_draw(target, c.t.origin_x + x * n, c.t.origin_y + y * n,
                       utf8_from_cp932(text).c_str(), size * n, rgb & 0xFFFFFF);
    mark_drawn(c.t);
}

// Returns the height used, at least one line even for null text. Lines past r.bottom are still
// drawn, so callers can compare the result with the box height.
int draw_text_box(win::HDC dc, const win::RECT& r, const char* text, int size, bool wrap,
                  bool centred, bool disabled, uint32_t rgb) {
    const int h = line_height(size);
    int y = r.top;
    for (const std::string& line : layout(text, size, wrap ? r.right - r.left : 0)) {
        int x = r.left;
        // A line wider than the box gives a negative offset and overhangs on both sides: 120 in a
        // box of 100 starts 10 to the left.
        if (centred) x += (r.right - r.left - text_width(line.c_str(), size)) / 2;
        if (disabled) {
            // The light copy goes first, one pixel down and right, so the grey text lies over it
            // and looks engraved. The rgb argument is not used in this case.
            draw_text(dc, x + 1, y + 1, line.c_str(), size, RGB_HIGHLIGHT);
            draw_text(dc, x, y, line.c_str(), size, RGB_GRAY_TEXT);
        } else {
            draw_text(dc, x, y, line.c_str(), size, rgb);
        }
        y += h;
    }
    return y - r.top;
}

// Uses the same line breaking as draw_text_box without wrapping, so the sizes agree. Null text
// measures 0 wide and one line high; either output may be null.
void measure_text(const char* text, int size, int* width, int* height) {
    int w = 0, n = 0;
    for (const std::string& line : layout(text, size, 0)) {
        w = std::max(w, text_width(line.c_str(), size));
        ++n;
    }
    if (width) *width = w;
    if (height) *height = n * line_height(size);
}

void draw_image(win::HDC dc, int x, int y, const win::IconImage& image) {
    Canvas c(dc);
    if (!c.ok || !image.rgba) return;
    for (int row = 0; row < image.height; ++row) {
        for (int col = 0; col < image.width; ++col) {
            // Rows are packed without padding, top row first, four bytes a pixel in the order R,
            // G, B, A, with colours not premultiplied.
            const uint8_t* s = image.rgba + (size_t(row) * size_t(image.width) + size_t(col)) * 4;
            const uint32_t a = s[3];
            if (a == 0) continue;
            auto mix = [a](uint32_t src, uint32_t dst) {
                // The weights add up to 255, so the result cannot exceed 255, and alpha 255 gives
                // exactly src. For src 200, dst 100 and a 128: 38427 / 255 = 150.
                return (src * a + dst * (255 - a) + 127) / 255;
            };
            // Runs for each surface pixel of the block, so a scaled image pixel blends with every
            // background pixel separately.
            c.each(x + col, y + row, [&](uint32_t* p) {
                const uint32_t d = *p;
                const uint32_t r = mix(s[0], (d >> 16) & 0xFF), g = mix(s[1], (d >> 8) & 0xFF),
                               b = mix(s[2], d & 0xFF);
                *p = 0xFF000000u | (r << 16) | (g << 8) | b;
            });
        }
    }
    mark_drawn(c.t);
}

// ---- The message boxes' icons ----------------------------------------------------------------

namespace {

constexpr int ICON_SIZE = 32;  // pixels
constexpr int SUBSAMPLES = 4;  // per axis, for soft edges

struct Rgba {
    uint8_t r, g, b, a;
};

// Paints a 32 x 32 icon from a colour function over the unit square, 4 x 4 samples a pixel.
template <class F>
void render_icon(std::vector<uint8_t>* out, F colour_at) {
    // Zeroed first, so pixels with no coverage keep black, fully transparent values.
    out->assign(ICON_SIZE * ICON_SIZE * 4, 0);
    for (int y = 0; y < ICON_SIZE; ++y) {
        for (int x = 0; x < ICON_SIZE; ++x) {
            double r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < SUBSAMPLES; ++sy) {
                for (int sx = 0; sx < SUBSAMPLES; ++sx) {
                    // Samples sit at the centres of the sub-cells: the first is at 0.125 of a
                    // pixel, the last at 0.875.
                    const double u = (x + (sx + 0.5) / SUBSAMPLES) / ICON_SIZE;
                    const double v = (y + (sy + 0.5) / SUBSAMPLES) / ICON_SIZE;
                    Rgba c = colour_at(u, v);
                    // Colours are weighted by alpha so that the black of transparent samples does
                    // not darken the edges. With 4 of 16 samples yellow, the pixel stays pure
                    // yellow with alpha 64.
                    const double w = c.a / 255.0;
                    r += c.r * w;
                    g += c.g * w;
                    b += c.b * w;
                    a += w;
                }
            }
            uint8_t* p = out->data() + (size_t(y) * ICON_SIZE + size_t(x)) * 4;
            if (a > 0) {
                p[0] = uint8_t(std::lround(r / a));
                p[1] = uint8_t(std::lround(g / a));
                p[2] = uint8_t(std::lround(b / a));
            }
            p[3] = uint8_t(std::lround(255.0 * a / (SUBSAMPLES * SUBSAMPLES)));
        }
    }
}

// Signed distance from (u, v) to the segment (ax, ay)-(bx, by).
double segment_distance(double u, double v, double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay;
    // Position of the nearest point along the line, 0 at a and 1 at b; the ends must differ.
    // Clamping it gives strokes round ends. The result is zero on the segment and positive
    // elsewhere.
    double t = ((u - ax) * dx + (v - ay) * dy) / (dx * dx + dy * dy);
    t = std::clamp(t, 0.0, 1.0);
    const double px = ax + t * dx - u, py = ay + t * dy - v;
    return std::sqrt(px * px + py * py);
}

}  // namespace

const win::IconImage* stock_icon_exclamation() {
    static std::vector<uint8_t> pixels;
    static win::IconImage image{ICON_SIZE, ICON_SIZE, nullptr};
    // A null rgba means not rendered yet. The vector is static and not resized afterwards, so the
    // returned pointer stays valid and callers must not free it.
    if (!image.rgba) {
        render_icon(&pixels, [](double u, double v) -> Rgba {
            // A yellow warning triangle with a dark rim and a black exclamation mark.
            const double top = 0.06, bottom = 0.94, half = 0.46;
            // Half the triangle's width at height v: 0 at the top, 0.23 in the middle, 0.46 at the
            // base.
            const double w = half * (v - top) / (bottom - top);
            const bool inside = v >= top && v <= bottom && std::fabs(u - 0.5) <= w;
            if (!inside) return {0, 0, 0, 0};
            // Distance to the nearest side. The factor 0.9 turns the horizontal gap to a sloping
            // side into roughly the perpendicular one, so the rim looks equally thick all round.
            const double edge = std::min({bottom - v, (w - std::fabs(u - 0.5)) * 0.9});
            if (edge < 0.045) return {64, 48, 0, 255};
            const bool bar = std::fabs(u - 0.5) < 0.055 && v > 0.33 && v < 0.70 &&
                             std::fabs(u - 0.5) < 0.055 + (0.70 - v) * 0.05;
            const bool dot = (u - 0.5) * (u - 0.5) + (v - 0.80) * (v - 0.80) < 0.065 * 0.065;
            if (bar || dot) return {0, 0, 0, 255};
            return {255, 222, 0, 255};
        });
        image.rgba = pixels.data();
    }
    return &image;
}

const win::IconImage* stock_icon_hand() {
    static std::vector<uint8_t> pixels;
    static win::IconImage image{ICON_SIZE, ICON_SIZE, nullptr};
    // Rendered once and kept, as for the exclamation icon.
    if (!image.rgba) {
        render_icon(&pixels, [](double u, double v) -> Rgba {
            // A red disc with a dark rim and a white cross.
            const double d = std::sqrt((u - 0.5) * (u - 0.5) + (v - 0.5) * (v - 0.5));
            if (d > 0.47) return {0, 0, 0, 0};
            if (d > 0.43) return {110, 0, 0, 255};
            const double arm = 0.19;
            const double c1 = segment_distance(u, v, 0.5 - arm, 0.5 - arm, 0.5 + arm, 0.5 + arm);
            const double c2 = segment_distance(u, v, 0.5 - arm, 0.5 + arm, 0.5 + arm, 0.5 - arm);
            // The smaller distance joins both diagonals into one cross, with strokes 0.11 wide,
            // about 3.5 pixels.
            if (std::min(c1, c2) < 0.055) return {255, 255, 255, 255};
            // Red fades from 230 at the centre to 178 at the rim.
            return {uint8_t(230 - d * 120), 0, 0, 255};
        });
        image.rgba = pixels.data();
    }
    return &image;
}

}  // namespace platform
