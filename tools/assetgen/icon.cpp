// The program's icon: the blue hand-held seen from the front, its green screen crossed by a
// linked chain of panel lines. It is drawn anew for every size, never scaled from another: the
// edges of the body, the bezel, the screen and the cross pad fall on whole pixels of that size,
// lines are at least one pixel wide, and the detail grows with the room (shading from 48
// pixels, panels, lamp and grille from 96, the printed name from 192).
//
// Written as a .ico file with one 32 x 32 image (the window and ABOUT icon) and as PNG files
// of every desktop theme size.
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/assetgen/assets.h"
#include "tools/assetgen/font.h"
#include "tools/assetgen/shapes.h"

namespace {

struct colour {
    double r, g, b;
};
colour operator*(colour c, double k) {
    return {c.r * k, c.g * k, c.b * k};
}
colour mix(colour a, colour b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

const colour BODY = {52, 104, 204};
const colour BODY_EDGE = {22, 50, 112};
const colour BODY_DISH = {44, 88, 176};
const colour BEZEL = {40, 44, 58};
const colour SCREEN = {150, 175, 150};
const colour GRID = {132, 156, 133};
const colour INK = {24, 34, 24};
const colour FAINT_INK = {72, 92, 74};
const colour PAD = {30, 32, 40};
const colour PAD_ARROW = {70, 74, 90};
const colour BUTTON = {248, 196, 48};
const colour BUTTON_RIM = {150, 104, 10};
const colour PRINT = {238, 241, 248};
const colour LAMP = {236, 58, 48};
const colour SLIT = {14, 20, 40};

// A box of whole pixels, x0 <= x < x1.
struct box {
    double x0, y0, x1, y1;
    double w() const { return x1 - x0; }
    double h() const { return y1 - y0; }
};

// Where the parts lie at one size, in its pixels. The picture is designed on a grid of 256
// units; every edge is rounded to a whole pixel of the size, symmetric about the middle, and
// kept at least a pixel away from its neighbour, so small sizes stay crisp.
struct layout {
    int size;
    double k;  // pixels per design unit
    bool shaded, panels, lamp, grille, name;
    box body, bezel, screen;
    double body_radius, bezel_radius, edge;  // pixels
    double pad_x, pad_y, pad_arm, pad_half;  // centre; arm from centre to tip; half width
    double button_x[2], button_y[2], button_r;
    double line;  // width of the screen's lines
    name_layout print;
};

// A symmetric box from the left and top insets, in design units.
box centred_box(const layout& l, double inset_x, double top, double bottom) {
    const double x0 = std::round(inset_x * l.k);
    return {x0, std::round(top * l.k), l.size - x0, std::round(bottom * l.k)};
}

// A centre on a pixel's middle when `width` is odd, on a pixel edge when it is even, so that
// a shape of that width covers whole pixels.
double centre_for(double centre, double width) {
    return int(width) % 2 ? std::floor(centre) + 0.5 : std::round(centre);
}

layout make_layout(int size) {
    layout l{};
    l.size = size;
    l.k = size / 256.0;
    l.shaded = size >= 48;
    l.panels = size >= 96;
    l.lamp = size >= 96;
    l.grille = size >= 128;
    l.name = size >= 192;

    const double top = std::max(1.0, std::round(8 * l.k));
    l.body = {std::floor(40 * l.k), top, size - std::floor(40 * l.k), size - top};
    l.body_radius = std::max(1.5, 30 * l.k);
    l.edge = std::max(1.0, std::round(3 * l.k));

    // With the name printed above it the bezel sits lower and is a little shorter.
    l.bezel = l.name ? centred_box(l, 56, 56, 164) : centred_box(l, 56, 22, 148);
    l.bezel.x0 = std::max(l.bezel.x0, l.body.x0 + l.edge + 1), l.bezel.x1 = size - l.bezel.x0;
    l.bezel.y0 = std::max(l.bezel.y0, l.body.y0 + l.edge + 1);
    l.bezel_radius = std::max(0.6, 14 * l.k);
    l.screen = l.name ? centred_box(l, 70, 68, 152) : centred_box(l, 68, 34, 136);
    l.screen.x0 = std::max(l.screen.x0, l.bezel.x0 + 1), l.screen.x1 = size - l.screen.x0;
    l.screen.y0 = std::max(l.screen.y0, l.bezel.y0 + 1);
    l.screen.y1 = std::min(l.screen.y1, l.bezel.y1 - 1);

    // The lower face, inside the body's dark edge: the cross pad at its left, the buttons at
    // its right, both kept inside it.
    const box face = {l.body.x0 + l.edge, l.bezel.y1, l.body.x1 - l.edge, l.body.y1 - l.edge};
    const double margin = size <= 16 ? 0 : 1;  // pixels between a part and the face's border
    // The cross pad: arms of a whole number of pixels, their length of the same parity and
    // at least three widths (thinner arms where the face is too low for that).
    double arm_width = std::max(1.0, std::round(22 * l.k));
    double span = std::min(std::max(3.0, std::round(68 * l.k)), face.h() - 2);
    if (span < 3 * arm_width) arm_width = std::max(1.0, arm_width - 1), span = face.h() - 2;
    if (int(span - arm_width) % 2) span -= 1;
    const double below = (face.y0 + face.y1) / 2;
    l.pad_x = centre_for(std::max(92 * l.k, face.x0 + margin + span / 2), arm_width);
    l.pad_y = centre_for(below, arm_width);
    l.pad_arm = span / 2;
    l.pad_half = arm_width / 2;

    // Two round buttons, the right one higher, as on the device; two-pixel squares on the
    // grid at the smallest sizes.
    const bool square_buttons = size <= 24;
    l.button_r = square_buttons ? 1 : std::max(1.0, 17 * l.k);
    l.button_x[0] = std::min(186 * l.k, face.x1 - margin - l.button_r);
    l.button_x[1] = l.button_x[0] - std::max(2 * l.button_r + 1, 36 * l.k);
    l.button_y[0] = std::max(below - 12 * l.k, face.y0 + 1 + l.button_r);
    l.button_y[1] = std::min(below + 14 * l.k, face.y1 - 1 - l.button_r);
    if (square_buttons)
        for (int i = 0; i < 2; ++i)
            l.button_x[i] = std::round(l.button_x[i]), l.button_y[i] = std::round(l.button_y[i]);

    l.line = std::max(1.0, std::round((l.panels ? 6 : 12) * l.k));
    if (l.name) l.print = layout_name(23 * l.k, 20 * l.k, size / 2.0, 3.2 * l.k);
    return l;
}

// The shape of panel 1..4 in a cell: rising, falling, ^ and v, corner to corner.
double panel_line(int shape, double x, double y, const box& c) {
    switch (shape) {
        case 1:
            return segment_distance(x, y, c.x0, c.y1, c.x1, c.y0);
        case 2:
            return segment_distance(x, y, c.x0, c.y0, c.x1, c.y1);
        case 3:
            return std::min(segment_distance(x, y, c.x0, c.y1, (c.x0 + c.x1) / 2, c.y0),
                            segment_distance(x, y, (c.x0 + c.x1) / 2, c.y0, c.x1, c.y1));
        default:
            return std::min(segment_distance(x, y, c.x0, c.y0, (c.x0 + c.x1) / 2, c.y1),
                            segment_distance(x, y, (c.x0 + c.x1) / 2, c.y1, c.x1, c.y0));
    }
}

// The screen's picture at one sample.
colour screen_sample(const layout& l, double x, double y) {
    const box& s = l.screen;
    colour c = l.shaded ? mix(SCREEN, SCREEN * 0.86, (y - s.y0) / s.h()) : SCREEN;
    if (!l.panels) {
        // One linked chain from the left edge to the right: / \ / on small screens, / \ / \ on
        // larger ones, its ends a half line inside the screen.
        const int segments = l.size >= 48 ? 4 : 3;
        const double inset = l.line / 2, top = s.y0 + inset + 0.5, bottom = s.y1 - inset - 0.5;
        double d = 1e9;
        for (int i = 0; i < segments; ++i) {
            const double ax = s.x0 + inset + (s.w() - 2 * inset) * i / segments;
            const double bx = s.x0 + inset + (s.w() - 2 * inset) * (i + 1) / segments;
            d = std::min(
                d, segment_distance(x, y, ax, i % 2 ? top : bottom, bx, i % 2 ? bottom : top));
        }
        return d < l.line / 2 ? INK : c;
    }
    // A field of four columns and five rows of wide cells on a faint grid, as on the play
    // screen: the middle row a linked chain (bold), panels that are not linked below it.
    constexpr int COLUMNS = 4, ROWS = 5;
    static const int FIELD[ROWS][COLUMNS] = {
        {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 2, 3, 1}, {0, 4, 0, 2}, {2, 3, 1, 4}};
    const double cw = s.w() / COLUMNS, ch = s.h() / ROWS;
    const int col = std::clamp(int((x - s.x0) / cw), 0, COLUMNS - 1);
    const int row = std::clamp(int((y - s.y0) / ch), 0, ROWS - 1);
    const box cell = {s.x0 + col * cw, s.y0 + row * ch, s.x0 + (col + 1) * cw,
                      s.y0 + (row + 1) * ch};
    const int shape = FIELD[row][col];
    const bool linked = row == 2;
    if (shape && panel_line(shape, x, y, cell) < (linked ? l.line : l.line / 2))
        return linked ? INK : FAINT_INK;
    const double grid = std::max(0.5, l.k);  // half the grid line's width
    if (std::abs(x - cell.x0) < grid || std::abs(y - cell.y0) < grid) return GRID;
    return c;
}

// Light from the upper left on a slope whose outward normal is (nx, ny): above 0 facing it.
double facing(double nx, double ny) {
    return (-nx - ny) / std::sqrt(2.0);
}

struct sample {
    colour c;
    bool inside;
};

sample sample_at(const layout& l, double x, double y) {
    const box& b = l.body;
    const double body = sd_round_box(x, y, b.x0, b.y0, b.x1, b.y1, l.body_radius);
    if (body > 0) return {{0, 0, 0}, false};
    const double shade_t = (y - b.y0) / b.h();  // lighter toward the top
    colour c = mix(BODY * 1.12, BODY * 0.9, shade_t);
    if (l.shaded) {
        // A rounded rim: the body's outward slope, lit from the upper left.
        const double rim = std::max(2.0, 12 * l.k);
        if (body > -rim) {
            const double e = 0.25;
            const double nx = sd_round_box(x + e, y, b.x0, b.y0, b.x1, b.y1, l.body_radius) -
                              sd_round_box(x - e, y, b.x0, b.y0, b.x1, b.y1, l.body_radius);
            const double ny = sd_round_box(x, y + e, b.x0, b.y0, b.x1, b.y1, l.body_radius) -
                              sd_round_box(x, y - e, b.x0, b.y0, b.x1, b.y1, l.body_radius);
            const double len = std::hypot(nx, ny);
            const double light = len > 0 ? facing(nx / len, ny / len) : 0;
            const double t = 1 - (-body / rim);
            c = light > 0 ? mix(c, colour{170, 200, 255}, 0.55 * light * t)
                          : mix(c, BODY_EDGE, -0.7 * light * t);
        }
    }
    if (body > -l.edge) c = BODY_EDGE;

    if (l.name) {
        const double shadow = sd_name(l.print, x - 1.5 * l.k * 2, y - 1.5 * l.k * 2);
        if (shadow < 0) c = c * 0.7;
        if (sd_name(l.print, x, y) < 0) c = PRINT;
    }
    if (l.grille) {
        // Four slits in the body right of the bezel.
        for (int i = 0; i < 4; ++i) {
            const double sy = l.screen.y0 + (14 + 12 * i) * l.k;
            if (segment_distance(x, y, l.bezel.x1 + 4 * l.k, sy, b.x1 - 8 * l.k, sy) < 2.2 * l.k)
                c = SLIT;
        }
    }

    const box& z = l.bezel;
    if (sd_round_box(x, y, z.x0, z.y0, z.x1, z.y1, l.bezel_radius) < 0) {
        c = BEZEL;
        if (l.shaded && y < z.y0 + std::max(1.0, 2 * l.k)) c = BEZEL * 1.5;  // the lit upper lip
        if (l.lamp &&
            sd_circle(x, y, (z.x0 + l.screen.x0) / 2, l.screen.y0 + 16 * l.k, 3.5 * l.k) < 0)
            c = LAMP;
        const box& s = l.screen;
        if (x >= s.x0 && x < s.x1 && y >= s.y0 && y < s.y1) c = screen_sample(l, x, y);
    }

    // The cross pad, in a dish on the larger sizes; arrows on its arms from 96 pixels.
    const double a = l.pad_arm, h = l.pad_half;
    if (l.shaded && sd_circle(x, y, l.pad_x, l.pad_y, a + 8 * l.k) < 0)
        c = BODY_DISH * (1.1 - 0.2 * shade_t);
    const double pad = std::min(sd_round_box(x, y, l.pad_x - a, l.pad_y - h, l.pad_x + a,
                                             l.pad_y + h, std::min(h, 3 * l.k)),
                                sd_round_box(x, y, l.pad_x - h, l.pad_y - a, l.pad_x + h,
                                             l.pad_y + a, std::min(h, 3 * l.k)));
    if (pad < 0) {
        c = PAD;
        if (l.panels) {
            const double tip = a - h * 0.55, back = a - h * 1.35, half = h * 0.45;
            for (int i = 0; i < 4; ++i) {
                // The arm's direction (dx, dy); an arrow head points along it.
                const double dx = i == 0 ? 1 : i == 1 ? -1 : 0, dy = i == 2 ? 1 : i == 3 ? -1 : 0;
                const double u = (x - l.pad_x) * dx + (y - l.pad_y) * dy;  // along the arm
                const double v = std::abs((x - l.pad_x) * dy - (y - l.pad_y) * dx);
                if (u > back && u < tip && v < half * (tip - u) / (tip - back)) c = PAD_ARROW;
            }
        }
    }
    for (int i = 0; i < 2; ++i) {
        const double bx = l.button_x[i], by = l.button_y[i], r = l.button_r;
        if (l.size <= 24) {  // the square buttons
            if (x >= bx - r && x < bx + r && y >= by - r && y < by + r) c = BUTTON;
            continue;
        }
        if (l.shaded && sd_circle(x, y, bx, by, r + 5 * l.k) < 0) c = BODY_DISH;
        const double d = sd_circle(x, y, bx, by, r);
        if (d < 0) {
            c = BUTTON;
            if (l.shaded) {
                // A dome: lighter toward the upper left, a darker ring at its foot.
                const double lit = facing((x - bx) / r, (y - by) / r);
                c = mix(c, lit > 0 ? colour{255, 246, 200} : BUTTON_RIM, std::abs(lit) * 0.45);
                if (d > -std::max(1.0, 2 * l.k)) c = mix(c, BUTTON_RIM, 0.6);
            }
        }
    }
    return {c, true};
}

// The icon at `size`, straight-alpha RGBA rows from the top: the samples of each pixel
// averaged, colour weighted by coverage.
std::vector<uint8_t> draw_icon(int size) {
    const layout l = make_layout(size);
    const int sub = size <= 64 ? 8 : 4;  // samples per pixel along each axis
    std::vector<uint8_t> out(size_t(size * size * 4));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < sub; ++sy)
                for (int sx = 0; sx < sub; ++sx) {
                    const sample s = sample_at(l, x + (sx + 0.5) / sub, y + (sy + 0.5) / sub);
                    if (!s.inside) continue;
                    r += s.c.r, g += s.c.g, b += s.c.b, a += 1;
                }
            uint8_t* p = &out[size_t((y * size + x) * 4)];
            auto channel = [&](double v) {
                return a > 0 ? uint8_t(std::clamp(std::lround(v / a), 0L, 255L)) : 0;
            };
            p[0] = channel(r), p[1] = channel(g), p[2] = channel(b);
            p[3] = uint8_t(std::lround(255 * a / (sub * sub)));
        }
    return out;
}

void put32be(bytes& b, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(uint8_t(v >> shift));
}

void png_chunk(bytes& out, const char* type, const bytes& data) {
    put32be(out, uint32_t(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32be(out, uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

// An 8-bit RGBA PNG file, every row with the Paeth filter, deflated at zlib's best level
// (the same bytes for the same pixels with the same zlib).
bytes encode_png(int size, const std::vector<uint8_t>& rgba) {
    return ::encode_png(size, size, rgba);
}

}  // namespace

// An 8-bit RGBA PNG file, every row with the Paeth filter, deflated at zlib's best level
// (the same bytes for the same pixels with the same zlib).
bytes encode_png(int width, int height, const std::vector<uint8_t>& rgba) {
    const int size = height;
    const size_t stride = size_t(width) * 4;
    bytes filtered;
    for (int y = 0; y < size; ++y) {
        filtered.push_back(4);  // Paeth
        const uint8_t* row = &rgba[size_t(y) * stride];
        const uint8_t* up = y > 0 ? row - stride : nullptr;
        for (size_t i = 0; i < stride; ++i) {
            const int a = i >= 4 ? row[i - 4] : 0, b = up ? up[i] : 0;
            const int c = up && i >= 4 ? up[i - 4] : 0;
            const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b),
                      pc = std::abs(p - c);
            const int predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            filtered.push_back(uint8_t(row[i] - predicted));
        }
    }
    uLongf packed_size = compressBound(uLong(filtered.size()));
    bytes packed(packed_size);
    if (compress2(packed.data(), &packed_size, filtered.data(), uLong(filtered.size()), 9) != Z_OK)
        return {};
    packed.resize(packed_size);

    bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    bytes header;
    put32be(header, uint32_t(width)), put32be(header, uint32_t(height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no interlace
    png_chunk(png, "IHDR", header);
    png_chunk(png, "IDAT", packed);
    png_chunk(png, "IEND", {});
    return png;
}

bytes make_icon() {
    constexpr int SIZE = 32;
    const std::vector<uint8_t> rgba_rows = draw_icon(SIZE);
    constexpr uint32_t MASK_STRIDE = 4;  // 32 one-bit pixels, rows padded to 4 bytes
    constexpr uint32_t IMAGE_BYTES = 40 + SIZE * SIZE * 4 + MASK_STRIDE * SIZE;
    bytes b;
    put16(b, 0), put16(b, 1), put16(b, 1);  // reserved, type icon, one image
    b.push_back(SIZE), b.push_back(SIZE), b.push_back(0), b.push_back(0);
    put16(b, 1), put16(b, 32);  // planes, bits per pixel
    put32(b, IMAGE_BYTES);
    put32(b, 6 + 16);  // where the image starts
    put32(b, 40);
    put32(b, SIZE), put32(b, SIZE * 2);  // the height counts the colour rows and the mask
    put16(b, 1), put16(b, 32);
    put32(b, 0), put32(b, SIZE * SIZE * 4 + MASK_STRIDE * SIZE);
    put32(b, 0), put32(b, 0), put32(b, 0), put32(b, 0);
    for (int y = SIZE - 1; y >= 0; --y)
        for (int x = 0; x < SIZE; ++x) {
            const uint8_t* p = &rgba_rows[size_t((y * SIZE + x) * 4)];
            b.push_back(p[2]), b.push_back(p[1]), b.push_back(p[0]), b.push_back(p[3]);
        }
    for (int y = SIZE - 1; y >= 0; --y) {
        uint32_t bits = 0;  // a set bit marks a transparent pixel
        for (int x = 0; x < SIZE; ++x)
            if (rgba_rows[size_t((y * SIZE + x) * 4 + 3)] == 0) bits |= 1u << (31 - x);
        b.push_back(uint8_t(bits >> 24)), b.push_back(uint8_t(bits >> 16));
        b.push_back(uint8_t(bits >> 8)), b.push_back(uint8_t(bits));
    }
    return b;
}

std::vector<asset_file> make_icon_pngs() {
    std::vector<asset_file> files;
    for (int size : ICON_SIZES)
        files.push_back(
            {"icon-" + std::to_string(size) + ".png", encode_png(size, draw_icon(size))});
    return files;
}
