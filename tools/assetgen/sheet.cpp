// The sprite sheet: every picture of the play screen as a 4-bit BMP image, laid end to end
// on 4-byte boundaries in the order and at the offsets the renderer reads them from.
//
// The look is a green LCD: a light ground, panels as crisp 2-pixel lines in the darkest green
// running exactly from corner point to corner point (so neighbours that share a corner join
// into one line), banners and digits in a bold pixel font with a light halo so they read
// over panels and grid alike.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/assetgen/font.h"
#include "tools/assetgen/picture.h"

namespace {

// Indices of the shared green ramp, dark to light; 15 is the transparent index.
constexpr uint8_t CLEAR = 15;

const rgb GREENS[15] = {
    {17, 24, 16},    {39, 55, 42},    {54, 69, 57},    {64, 79, 66},    {69, 94, 70},
    {78, 103, 80},   {83, 112, 89},   {90, 119, 96},   {104, 129, 108}, {113, 139, 117},
    {122, 148, 124}, {131, 156, 134}, {140, 163, 142}, {155, 177, 157}, {176, 194, 178},
};

// The standard 16-colour VGA palette of the clear effect's frames.
const rgb VGA[16] = {
    {0, 0, 0},     {0, 0, 128},     {0, 128, 0},     {0, 128, 128},   {128, 0, 0}, {128, 0, 128},
    {128, 128, 0}, {192, 192, 192}, {128, 128, 128}, {0, 0, 255},     {0, 255, 0}, {0, 255, 255},
    {255, 0, 0},   {255, 0, 255},   {255, 255, 0},   {255, 255, 255},
};
constexpr uint8_t VGA_GREY = 8;
constexpr uint8_t VGA_BLACK = 0;
constexpr uint8_t VGA_WHITE = 15;

// The mouse pointer's four colours; index 3 is its ground.
constexpr uint8_t PTR_BLACK = 0, PTR_DARK = 1, PTR_GREY = 2, PTR_GROUND = 3;

void green_palette(rgb out[16], rgb transparent) {
    for (int i = 0; i < 15; ++i) out[i] = GREENS[i];
    out[15] = transparent;
}

// ---- Text ------------------------------------------------------------------------------

// A picture-sized field of flags: where the ink of a text or emblem lies.
struct mask {
    int w, h;
    std::vector<uint8_t> on;
    mask(int width, int height) : w(width), h(height), on(size_t(w * h), 0) {}
    bool get(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && on[y * w + x]; }
    void set(int x, int y) {
        if (x >= 0 && y >= 0 && x < w && y < h) on[y * w + x] = 1;
    }
};

// Doubles a glyph with the Scale2x rule, which rounds the corners of diagonals instead of
// making stairs of 2 x 2 blocks.
void stamp_doubled(mask& m, int x0, int y0, const char* const* rows) {
    auto p = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < GLYPH_W && y < GLYPH_H && rows[y][x] == '#';
    };
    for (int y = 0; y < GLYPH_H; ++y) {
        for (int x = 0; x < GLYPH_W; ++x) {
            bool P = p(x, y), A = p(x, y - 1), B = p(x + 1, y), C = p(x - 1, y), D = p(x, y + 1);
            bool e0 = (C == A && C != D && A != B) ? A : P;
            bool e1 = (A == B && A != C && B != D) ? B : P;
            bool e2 = (D == C && D != B && C != A) ? C : P;
            bool e3 = (B == D && B != A && D != C) ? D : P;
            if (e0) m.set(x0 + 2 * x, y0 + 2 * y);
            if (e1) m.set(x0 + 2 * x + 1, y0 + 2 * y);
            if (e2) m.set(x0 + 2 * x, y0 + 2 * y + 1);
            if (e3) m.set(x0 + 2 * x + 1, y0 + 2 * y + 1);
        }
    }
}

void stamp_plain(mask& m, int x0, int y0, const char* const* rows) {
    for (int y = 0; y < GLYPH_H; ++y)
        for (int x = 0; x < GLYPH_W; ++x)
            if (rows[y][x] == '#') m.set(x0 + x, y0 + y);
}

const char* const* glyph_or_die(char c) {
    const char* const* g = glyph5x7(c);
    if (!g) {
        std::fprintf(stderr, "assetgen: no glyph for '%c'\n", c);
        std::exit(1);
    }
    return g;
}

// Widths of a text line: the doubled font advances 12 (10 + 2), a space 8; the plain one 6
// and 4. The last glyph carries no gap.
int text_width(const std::string& s, bool doubled) {
    int w = 0;
    for (char c : s) w += c == ' ' ? (doubled ? 8 : 4) : (doubled ? 12 : 6);
    return s.empty() ? 0 : w - (doubled ? 2 : 1);
}

void stamp_text(mask& m, int x, int y, const std::string& s, bool doubled) {
    for (char c : s) {
        const char* const* g = glyph_or_die(c);
        if (c != ' ') {
            if (doubled) {
                stamp_doubled(m, x, y, g);
            } else {
                stamp_plain(m, x, y, g);
            }
        }
        x += c == ' ' ? (doubled ? 8 : 4) : (doubled ? 12 : 6);
    }
}

// Paints the ink of `m` with `ink`, a shadow one pixel down and right with `shadow`, and a
// one-pixel halo around both with `halo`. A colour of CLEAR leaves that layer out.
void paint_inked(picture& p, const mask& m, uint8_t ink, uint8_t shadow, uint8_t halo) {
    mask body = m;
    if (shadow != CLEAR) {
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x)
                if (!m.get(x, y) && m.get(x - 1, y - 1)) {
                    p.set(x, y, shadow);
                    body.set(x, y);
                }
    }
    if (halo != CLEAR) {
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x) {
                if (body.get(x, y)) continue;
                bool near = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) near = near || body.get(x + dx, y + dy);
                if (near) p.set(x, y, halo);
            }
    }
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x)
            if (m.get(x, y)) p.set(x, y, ink);
}

// A banner: one line of doubled capitals centred in a w x h picture.
picture banner(int w, int h, const std::string& text) {
    picture p(w, h, CLEAR);
    mask m(w, h);
    stamp_text(m, (w - text_width(text, true)) / 2, (h - 14) / 2 - 1, text, true);
    paint_inked(p, m, 0, 6, 14);
    return p;
}

// ---- The pictures ------------------------------------------------------------------------

// The field's ground: 5 x 11 cells of 28 x 18, light with fine lines, the corner points
// (where lines of panels meet) marked darker, and a heavier line under the tenth row that
// sets the incoming row apart.
picture field_grid() {
    picture p(140, 198, 13);
    p.rect(0, 182, 139, 197, 12);  // the incoming row, a shade darker
    for (int y = 0; y < p.h; ++y) {
        for (int x = 0; x < p.w; ++x) {
            bool vline = x % 28 == 0, hline = y % 18 == 0;
            if (vline || hline) p.set(x, y, 11);
            if (vline && hline) p.set(x, y, 9);
        }
    }
    for (int x = 0; x < p.w; ++x) p.set(x, 180, 8), p.set(x, 181, 9);
    return p;
}

// The play screen's background: the title, the score window, the sunken frame of the field,
// the lamp strip on the right and a hint line at the bottom.
picture backdrop() {
    picture p(179, 263, 12);
    p.frame(0, 0, 178, 262, 10);

    // Title.
    {
        mask m(p.w, p.h);
        const std::string title = "VORNIK";
        stamp_text(m, 85 - text_width(title, true) / 2, 5, title, true);
        paint_inked(p, m, 1, 9, 13);
    }
    // Score window: a sunken box around the seven digits (x 17..151, y 40..54).
    {
        mask m(p.w, p.h);
        stamp_text(m, 15, 27, "SCORE", false);
        paint_inked(p, m, 4, CLEAR, CLEAR);
        p.rect(13, 36, 156, 58, 13);
        p.frame(13, 36, 156, 58, 8);
        for (int x = 14; x <= 155; ++x) p.set(x, 37, 11);  // inner shadow along the top
        for (int y = 37; y <= 57; ++y) p.set(14, y, 11);
    }
    // Field frame: a dark line right around the visible rows (x 15..154, y 65..244), a
    // lighter rim outside it.
    p.frame(14, 64, 155, 245, 5);
    p.frame(13, 63, 156, 246, 9);
    p.frame(12, 62, 157, 247, 14);
    // Lamp strip: a plain sunken channel along the right edge with the danger lamp's socket at
    // the height of the score; nothing else in it, so that no fixed mark reads as a meter.
    p.rect(163, 36, 176, 247, 11);
    p.frame(162, 35, 177, 248, 9);
    for (int y = 36; y <= 247; ++y) p.set(163, y, 10);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            double dx = x - 5.5, dy = y - 5.5, d = std::sqrt(dx * dx + dy * dy);
            if (d <= 5.9) p.set(166 + x, 49 + y, d > 4.9 ? 8 : 13);
        }
    // Hint.
    {
        mask m(p.w, p.h);
        const std::string hint = "LINK LEFT TO RIGHT";
        stamp_text(m, 85 - text_width(hint, false) / 2, 252, hint, false);
        paint_inked(p, m, 5, CLEAR, CLEAR);
    }
    return p;
}

// One half of the cursor: a checker on every other pixel, alternating indices 3 and 4 by row,
// which darkens the two cells under it while the panels stay readable on top.
picture cursor_cell() {
    picture p(28, 18, CLEAR);
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x)
            if ((x + y) % 2 == 0) p.set(x, y, y % 2 == 0 ? 3 : 4);
    return p;
}

// The outline behind a lifted panel: a light rim with dark corner marks.
picture panel_frame() {
    picture p(29, 19, CLEAR);
    p.frame(0, 0, 28, 18, 14);
    p.frame(1, 1, 27, 17, 12);
    const int cx[2] = {0, 28}, cy[2] = {0, 18};
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            int sx = i == 0 ? 1 : -1, sy = j == 0 ? 1 : -1;
            for (int k = 0; k < 5; ++k) {
                p.set(cx[i] + sx * k, cy[j], 0);
                p.set(cx[i], cy[j] + sy * k, 0);
            }
            p.set(cx[i] + sx, cy[j] + sy, 0);
        }
    return p;
}

// A panel's line, given as a polyline between pixel centres; the corners of the cell are the
// pixel centres (0, 0), (28, 0), (0, 18) and (28, 18), shared with the neighbours.
picture panel_line(const double (*points)[2], int count) {
    constexpr double PEN = 0.85;  // half the stroke, pixels
    picture p(29, 19, CLEAR);
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            double d = 1e9;
            for (int i = 0; i + 1 < count; ++i)
                d = std::min(d, segment_distance(x, y, points[i][0], points[i][1], points[i + 1][0],
                                                 points[i + 1][1]));
            if (d <= PEN) p.set(x, y, 0);
        }
    return p;
}

picture panel_shape(int shape) {
    static const double SLASH[2][2] = {{0, 18}, {28, 0}};
    static const double BACKSLASH[2][2] = {{0, 0}, {28, 18}};
    static const double CARET[3][2] = {{0, 18}, {14, 9}, {28, 18}};
    static const double VEE[3][2] = {{0, 0}, {14, 9}, {28, 0}};
    switch (shape) {
        case 1:
            return panel_line(SLASH, 2);
        case 2:
            return panel_line(BACKSLASH, 2);
        case 3:
            return panel_line(CARET, 3);
        default:
            return panel_line(VEE, 3);
    }
}

// The cover of a cell of the incoming row: an opaque dark tile with a diamond emblem. Its
// dark seam lines lie on the shared first and last pixel, so a row of covers tiles cleanly.
picture cover_tile() {
    picture p(29, 19, 3);
    p.frame(0, 0, 28, 18, 1);
    for (int x = 1; x <= 27; ++x) p.set(x, 1, 5), p.set(x, 17, 2);
    for (int y = 1; y <= 17; ++y) p.set(1, y, 5), p.set(27, y, 2);
    for (int y = 0; y < 19; ++y)
        for (int x = 0; x < 29; ++x) {
            int d = std::abs(x - 14) + std::abs(y - 9) * 3 / 2;
            if (d <= 7 && d >= 6) p.set(x, y, 8);
            if (d <= 2) p.set(x, y, 10);
        }
    return p;
}

// A frame of the clear burst, grey on the black or white ground of its copy: a small
// sparkle, then a ring with eight rays around it, then the ring flung out nearly to the cell's
// edges with sparks in the corners.
picture clear_frame(int frame, uint8_t ground) {
    picture p(29, 19, ground);
    const double cx = 14, cy = 9;
    // Rays as segments from the centre outward, in cell pixels; the cell is 28 x 18, so the
    // diagonals run toward its corners.
    struct ray {
        double dx, dy;  // direction, reaching the cell's edge at 1
    };
    const ray RAYS[8] = {{14, 0}, {-14, 0}, {0, 9},   {0, -9},
                         {14, 9}, {-14, 9}, {14, -9}, {-14, -9}};
    const double INNER[3] = {0, 0.45, 0.2}, OUTER[3] = {0.3, 0.7, 0.55};
    const int RAY_COUNT[3] = {4, 8, 8};
    auto spark = [&](int x, int y) {
        p.set(x, y, VGA_GREY);
        p.set(x - 1, y, VGA_GREY), p.set(x + 1, y, VGA_GREY);
        p.set(x, y - 1, VGA_GREY), p.set(x, y + 1, VGA_GREY);
    };
    for (int y = 0; y < 19; ++y)
        for (int x = 0; x < 29; ++x) {
            bool on = false;
            for (int i = 0; i < RAY_COUNT[frame]; ++i) {
                double pen = i < 4 ? 0.7 : 0.55;
                double a = INNER[frame], b = OUTER[frame];
                if (i >= 4 && frame == 1) b = 0.6;
                on = on || segment_distance(x, y, cx + RAYS[i].dx * a, cy + RAYS[i].dy * a,
                                            cx + RAYS[i].dx * b, cy + RAYS[i].dy * b) <= pen;
            }
            double dx = std::abs(x - cx), dy = std::abs(y - cy) * 1.5;
            if (frame == 0) on = on || dx + dy <= 3;
            if (frame == 1) on = on || (dx + dy >= 5 && dx + dy <= 6.5);
            if (frame == 2) on = on || (dx + dy >= 10.5 && dx + dy <= 12);
            if (on) p.set(x, y, VGA_GREY);
        }
    if (frame == 2) {
        spark(2, 2), spark(26, 2), spark(2, 16), spark(26, 16);
    }
    return p;
}

// The continue prompt: CONTINUE? on top, then YES and NO beside the places where the pointer
// stops (16 pixels tall at y 32 and y 67 of the box).
picture continue_box() {
    picture p(120, 85, CLEAR);
    mask m(p.w, p.h);
    const std::string q = "CONTINUE?";
    stamp_text(m, (p.w - text_width(q, true)) / 2, 2, q, true);
    stamp_text(m, 42, 33, "YES", true);
    stamp_text(m, 42, 68, "NO", true);
    paint_inked(p, m, 0, 6, 14);
    return p;
}

// The pointer at the chosen answer: a bold triangle pointing right.
picture menu_pointer() {
    picture p(20, 16, CLEAR);
    mask m(p.w, p.h);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 20; ++x) {
            // Triangle (4, 1.5) (4, 13.5) (16, 7.5), pixel centres.
            double t = std::abs(y - 7.5) / 6.0;
            if (x >= 4 && x <= 16 - t * 12 && t <= 1) m.set(x, y);
        }
    paint_inked(p, m, 0, 6, 14);
    for (int y = 4; y <= 8; ++y) p.set(6, y, 5);  // a glint on the upper edge
    for (int x = 6; x <= 9; ++x) p.set(x, 4 + (x - 6) / 2, 5);
    return p;
}

// The danger lamp: a large and a small round dot with a glint.
picture lamp(bool large) {
    picture p(large ? 10 : 9, 10, CLEAR);
    double cx = large ? 4.5 : 4.0, cy = 4.5, r = large ? 4.9 : 3.2;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            double dx = x - cx, dy = y - cy;
            if (dx * dx + dy * dy <= r * r) p.set(x, y, large ? 0 : 1);
        }
    if (large) {
        p.set(3, 2, 6), p.set(2, 3, 6), p.set(3, 3, 4);
    } else {
        p.set(3, 3, 6);
    }
    return p;
}

// The mouse arrow, tip at the top-left pixel: black outline, grey body shaded darker along
// its right-hand edges.
picture mouse_pointer() {
    static const char* const ROWS[14] = {
        "K.............", "KK............", "KgK...........", "KggK..........", "KggdK.........",
        "KgggdK........", "KggggdK.......", "KgggggdK......", "KggggggdK.....", "KgggddKKKK....",
        "KgdKgdK.......", "KdK.KgdK......", "KK..KgdK......", "K....KK.......",
    };
    picture p(14, 14, PTR_GROUND);
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 14; ++x) {
            char c = ROWS[y][x];
            if (c == 'K') p.set(x, y, PTR_BLACK);
            if (c == 'g') p.set(x, y, PTR_GREY);
            if (c == 'd') p.set(x, y, PTR_DARK);
        }
    return p;
}

// A digit of the score and the popup: the bold glyph in dark green with a light halo, so it
// reads over panel lines too.
picture digit(int d) {
    picture p(15, 15, CLEAR);
    mask m(p.w, p.h);
    const char* const* rows = digit11x13(d);
    for (int y = 0; y < DIGIT_H; ++y)
        for (int x = 0; x < DIGIT_W; ++x)
            if (rows[y][x] == '#') m.set(2 + x, 1 + y);
    paint_inked(p, m, 1, CLEAR, 14);
    return p;
}

// ---- Laying out the sheet --------------------------------------------------------------

struct sheet_writer {
    bytes out;

    void add(const picture& p, const rgb palette[16], int expected_offset) {
        while (out.size() % 4) out.push_back(0);
        if (int(out.size()) != expected_offset) {
            std::fprintf(stderr, "assetgen: sheet picture at %zu, expected %d\n", out.size(),
                         expected_offset);
            std::exit(1);
        }
        bytes image = bmp4(p, palette);
        out.insert(out.end(), image.begin(), image.end());
    }
    // A pair on the green palette: the same pixels, index 15 white and then black.
    void add_pair(const picture& p, int white_offset, int black_offset) {
        rgb white[16], black[16];
        green_palette(white, {255, 255, 255});
        green_palette(black, {0, 0, 0});
        add(p, white, white_offset);
        add(p, black, black_offset);
    }
};

}  // namespace

bytes bmp4(const picture& p, const rgb palette[16]) {
    const int stride = (p.w * 4 + 31) / 32 * 4;
    const uint32_t pixel_bytes = uint32_t(stride * p.h);
    bytes b;
    b.push_back('B'), b.push_back('M');
    put32(b, 118 + pixel_bytes);
    put16(b, 0), put16(b, 0);
    put32(b, 118);
    put32(b, 40);
    put32(b, uint32_t(p.w));
    put32(b, uint32_t(p.h));
    put16(b, 1);
    put16(b, 4);
    put32(b, 0);
    put32(b, pixel_bytes);
    put32(b, 0), put32(b, 0);
    put32(b, 0), put32(b, 0);
    for (int i = 0; i < 16; ++i) {
        b.push_back(palette[i].b), b.push_back(palette[i].g), b.push_back(palette[i].r);
        b.push_back(0);
    }
    for (int y = p.h - 1; y >= 0; --y) {
        for (int x = 0; x < stride * 2; x += 2) {
            uint8_t hi = x < p.w ? p.at(x, y) : 0;
            uint8_t lo = x + 1 < p.w ? p.at(x + 1, y) : 0;
            b.push_back(uint8_t(hi << 4 | lo));
        }
    }
    return b;
}

bytes make_sheet() {
    sheet_writer s;
    rgb plain[16];
    green_palette(plain, {255, 255, 255});

    s.add(field_grid(), plain, 0);
    s.add(backdrop(), plain, 14376);
    s.add_pair(cursor_cell(), 38692, 39100);
    s.add_pair(banner(135, 20, "GAME START"), 39508, 40988);
    s.add_pair(panel_frame(), 42468, 42892);
    s.add_pair(panel_shape(2), 43316, 43740);
    s.add_pair(panel_shape(1), 44164, 44588);
    s.add_pair(panel_shape(4), 45012, 45436);
    s.add_pair(panel_shape(3), 45860, 46284);
    s.add(cover_tile(), plain, 46708);
    const int clear_offsets[3] = {47132, 47980, 48828};
    for (int f = 0; f < 3; ++f) {
        s.add(clear_frame(f, VGA_WHITE), VGA, clear_offsets[f]);
        s.add(clear_frame(f, VGA_BLACK), VGA, clear_offsets[f] + 424);
    }
    s.add_pair(banner(66, 20, "PAUSE"), 49676, 50516);
    s.add_pair(continue_box(), 51356, 56576);
    s.add_pair(banner(122, 20, "GAME OVER"), 61796, 63196);
    s.add_pair(menu_pointer(), 64596, 64908);
    s.add_pair(lamp(true), 65220, 65420);
    s.add_pair(lamp(false), 65620, 65820);
    {
        rgb white[16] = {{0, 0, 0}, {51, 51, 51}, {152, 152, 152}, {255, 255, 255}};
        rgb black[16] = {{0, 0, 0}, {51, 51, 51}, {152, 152, 152}, {0, 0, 0}};
        picture arrow = mouse_pointer();
        s.add(arrow, white, 66020);
        s.add(arrow, black, 66252);
    }
    for (int d = 0; d < 10; ++d) s.add_pair(digit(d), 66484 + 480 * d, 66724 + 480 * d);
    return s.out;
}

// The picture of a chain for the manuals: three rows of the field's grid, the middle one a
// chain that links from the left edge to the right with all four shapes (/, v, \, ^, /), each
// joining the next at a corner it shares; above and below it, panels that touch the chain
// nowhere but at one end, in a paler green. Drawn with the sheet's own panel pictures and
// colours, three times larger, as a PNG.
bytes make_chain_picture() {
    constexpr int COLS = 5, ROWS = 3, CELL_W = 28, CELL_H = 18, ZOOM = 3;
    picture p(COLS * CELL_W + 1, ROWS * CELL_H + 1, 13);
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            const bool vline = x % CELL_W == 0, hline = y % CELL_H == 0;
            if (vline || hline) p.set(x, y, 11);
            if (vline && hline) p.set(x, y, 9);
        }
    struct placed {
        int row, col, shape;
        uint8_t ink;  // palette index of the line
    };
    const placed PANELS[] = {
        {1, 0, 1, 0}, {1, 1, 4, 0}, {1, 2, 2, 0}, {1, 3, 3, 0}, {1, 4, 1, 0},  // the chain
        {0, 1, 2, 7}, {0, 3, 4, 7}, {2, 0, 3, 7}, {2, 2, 1, 7}, {2, 4, 2, 7},  // loose panels
    };
    for (const placed& k : PANELS) {
        const picture line = panel_shape(k.shape);
        for (int y = 0; y < line.h; ++y)
            for (int x = 0; x < line.w; ++x)
                if (line.at(x, y) != CLEAR) p.set(k.col * CELL_W + x, k.row * CELL_H + y, k.ink);
    }
    std::vector<uint8_t> rgba;
    for (int y = 0; y < p.h * ZOOM; ++y)
        for (int x = 0; x < p.w * ZOOM; ++x) {
            const rgb c = GREENS[p.at(x / ZOOM, y / ZOOM)];
            rgba.insert(rgba.end(), {c.r, c.g, c.b, 255});
        }
    return encode_png(p.w * ZOOM, p.h * ZOOM, rgba);
}
