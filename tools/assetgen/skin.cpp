// The skin: a toy-like hand-held in blue plastic whose face fills the window outline, drawn
// as a height field lit from the upper left and reduced to 236 colours.
//
// Layout, in window pixels: the name VORNIK across the top; a dark bezel framing the play
// screen at (75, 169), 179 x 263, with a small green power light labelled PWR on its left; a
// speaker grille in the bulge on the right; a cross pad in a dish at the lower left and two round
// buttons at the lower right. Everything outside the outline is one flat colour (index 0), never
// used inside, so a test can tell that the body covers the whole face.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>

#include "render/device_buttons.h"
#include "render/window_outline.h"
#include "tools/assetgen/assets.h"
#include "tools/assetgen/font.h"
#include "tools/assetgen/shapes.h"

namespace {

constexpr int W = 356, H = 627;
constexpr int COLOURS = 236;
constexpr int SUB = 3;  // samples per pixel along each axis

struct colour {
    double r, g, b;
};
colour operator*(colour c, double k) {
    return {c.r * k, c.g * k, c.b * k};
}
colour operator+(colour a, colour b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}
colour mix(colour a, colour b, double t) {
    return a * (1 - t) + b * t;
}

const colour OUTSIDE = {30, 31, 36};
const colour BODY = {52, 104, 204};
const colour BODY_DISH = {44, 88, 176};
const colour BEZEL = {42, 46, 60};
const colour SCREEN = {140, 163, 142};
const colour PAD = {38, 40, 48};
const colour BUTTON = {244, 192, 44};
const colour PRINT = {238, 241, 248};
const colour BEZEL_PRINT = {146, 152, 172};
const colour LAMP = {96, 200, 112};  // the power light: green, small, labelled
const colour SLIT = {14, 20, 40};

// The features of the face.
constexpr double SCREEN_X0 = 75, SCREEN_Y0 = 169, SCREEN_X1 = 254, SCREEN_Y1 = 432;
double sd_bezel(double x, double y) {
    return sd_round_box(x, y, 48, 130, 281, 462, 16);
}
double sd_screen_well(double x, double y) {
    return sd_round_box(x, y, SCREEN_X0 - 3, SCREEN_Y0 - 3, SCREEN_X1 + 3, SCREEN_Y1 + 3, 3);
}
constexpr double PAD_X = 96, PAD_Y = 530;
double sd_pad(double x, double y) {
    double a = sd_round_box(x, y, PAD_X - 36, PAD_Y - 12, PAD_X + 36, PAD_Y + 12, 4);
    double b = sd_round_box(x, y, PAD_X - 12, PAD_Y - 36, PAD_X + 12, PAD_Y + 36, 4);
    return std::min(a, b);
}
double sd_pad_dish(double x, double y) {
    return sd_circle(x, y, PAD_X, PAD_Y, 48);
}
struct button_place {
    double x, y;
    const char* label;
};
const button_place BUTTONS[2] = {{288, 500, "NEXT"}, {236, 532, "SWAP"}};
constexpr double BUTTON_R = 19, BUTTON_DISH_R = 25;
double sd_buttons(double x, double y) {
    return std::min(sd_circle(x, y, BUTTONS[0].x, BUTTONS[0].y, BUTTON_R),
                    sd_circle(x, y, BUTTONS[1].x, BUTTONS[1].y, BUTTON_R));
}
double sd_button_dishes(double x, double y) {
    return std::min(sd_circle(x, y, BUTTONS[0].x, BUTTONS[0].y, BUTTON_DISH_R),
                    sd_circle(x, y, BUTTONS[1].x, BUTTONS[1].y, BUTTON_DISH_R));
}
// Seven horizontal slits in the bulge right of the bezel.
double sd_slits(double x, double y) {
    double d = 1e9;
    for (int i = 0; i < 7; ++i) {
        double sy = 214 + 14 * i;
        d = std::min(d, segment_distance(x, y, 298, sy, 326, sy) - 2.6);
    }
    return d;
}
constexpr double LAMP_X = 61, LAMP_Y = 206, LAMP_R = 2.6;

// Small print in the 5 x 7 font, one pixel per dot: the buttons' labels and the line under
// the screen.
struct print_mask {
    std::vector<uint8_t> on = std::vector<uint8_t>(size_t(W * H), 0);
    void text(int x, int y, const std::string& s) {
        for (char c : s) {
            const char* const* g = glyph5x7(c);
            if (!g) std::exit(1);
            for (int r = 0; r < GLYPH_H; ++r)
                for (int k = 0; k < GLYPH_W; ++k)
                    if (g[r][k] == '#') on[size_t((y + r) * W + x + k)] = 1;
            x += c == ' ' ? 4 : 6;
        }
    }
    static int width(const std::string& s) {
        int w = 0;
        for (char c : s) w += c == ' ' ? 4 : 6;
        return w - 1;
    }
    bool at(int x, int y) const { return on[size_t(y * W + x)] != 0; }
};

// ---- The body outline ---------------------------------------------------------------------

bool inside_outline(double x, double y) {
    int winding = 0;
    for (int i = 0; i < WINDOW_OUTLINE_POINTS; ++i) {
        const win::POINT& a = WINDOW_OUTLINE[i];
        const win::POINT& b = WINDOW_OUTLINE[(i + 1) % WINDOW_OUTLINE_POINTS];
        if (a.y <= y && b.y > y) {
            if ((b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y) > 0) ++winding;
        } else if (a.y > y && b.y <= y) {
            if ((b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y) < 0) --winding;
        }
    }
    return winding != 0;
}

double outline_distance(double x, double y) {
    double d = 1e9;
    for (int i = 0; i < WINDOW_OUTLINE_POINTS; ++i) {
        const win::POINT& a = WINDOW_OUTLINE[i];
        const win::POINT& b = WINDOW_OUTLINE[(i + 1) % WINDOW_OUTLINE_POINTS];
        d = std::min(d, segment_distance(x, y, a.x, a.y, b.x, b.y));
    }
    return d;
}

// ---- Heights and light ----------------------------------------------------------------

// The button drawn pressed (a DeviceButton), -1 for none: its arm or cap sits lower and in its
// own shade.
int pressed_button = -1;

// 1 inside the pressed button's part (an arm of the pad, a round button's cap), 0 elsewhere.
bool in_pressed(double x, double y) {
    if (pressed_button < 0) return false;
    const DeviceButtonPlace& b = DEVICE_BUTTONS[pressed_button];
    if (b.round) {
        const double cx = (b.hit_left + b.hit_right) / 2.0, cy = (b.hit_top + b.hit_bottom) / 2.0;
        return std::hypot(x - cx, y - cy) < BUTTON_R + 3;
    }
    return x >= b.hit_left && x < b.hit_right && y >= b.hit_top && y < b.hit_bottom;
}

// Height of the features above the flat face, pixels.
double feature_height(double x, double y) {
    double h = 0;
    h += 1.6 * smooth(-sd_bezel(x, y) / 3);
    h -= 2.4 * smooth(-sd_screen_well(x, y) / 2);
    h -= 2.6 * smooth(-sd_pad_dish(x, y) / 5);
    h += (in_pressed(x, y) ? 1.8 : 5.0) * smooth(-sd_pad(x, y) / 3);
    h -= 2.2 * smooth(-sd_button_dishes(x, y) / 4);
    double b = sd_buttons(x, y);
    if (b < 0) {
        double rho = std::min(std::hypot(x - BUTTONS[0].x, y - BUTTONS[0].y),
                              std::hypot(x - BUTTONS[1].x, y - BUTTONS[1].y)) /
                     BUTTON_R;
        h += (in_pressed(x, y) ? 0.8 : 3.0) * (1 - rho * rho);
    }
    h += (in_pressed(x, y) ? 1.2 : 3.0) * smooth(-b / 2);
    h -= 2.5 * smooth(-sd_slits(x, y) / 1.2);
    return h;
}

struct light_rig {
    double lx, ly, lz;  // toward the light
    double hx, hy, hz;  // half vector with the viewer straight above
    light_rig() {
        double l = std::sqrt(0.45 * 0.45 + 0.6 * 0.6 + 0.66 * 0.66);
        lx = -0.45 / l, ly = -0.6 / l, lz = 0.66 / l;
        double hl = std::sqrt(lx * lx + ly * ly + (lz + 1) * (lz + 1));
        hx = lx / hl, hy = ly / hl, hz = (lz + 1) / hl;
    }
    // Brightness factor (1 on a flat face) and added highlight for a surface slope.
    void shade(double gx, double gy, double shine, double* diffuse, double* highlight) const {
        double nx = -gx, ny = -gy, nz = 1, nl = std::sqrt(nx * nx + ny * ny + 1);
        nx /= nl, ny /= nl, nz /= nl;
        double d = std::max(0.0, nx * lx + ny * ly + nz * lz);
        *diffuse = 0.38 + 0.62 * d / lz;
        double s = std::max(0.0, nx * hx + ny * hy + nz * hz);
        *highlight = shine * std::max(0.0, std::pow(s, 36) - std::pow(hz, 36));
    }
};

// ---- Reducing to 236 colours ----------------------------------------------------------

struct rgb8 {
    uint8_t r, g, b;
};
uint32_t key(rgb8 c) {
    return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
}
int weighted_distance(rgb8 a, rgb8 b) {
    int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

// Median cut into `count` boxes, then a few rounds of refinement; deterministic.
std::vector<rgb8> reduce(std::vector<rgb8> pixels, int count) {
    std::sort(pixels.begin(), pixels.end(), [](rgb8 a, rgb8 b) { return key(a) < key(b); });
    struct box {
        size_t first, last;  // half-open range of pixels
    };
    auto channel = [](rgb8 c, int k) { return k == 0 ? c.r : (k == 1 ? c.g : c.b); };
    auto spread = [&](const box& b, int* axis) {
        double best = -1;
        for (int k = 0; k < 3; ++k) {
            double sum = 0, sum2 = 0;
            for (size_t i = b.first; i < b.last; ++i) {
                double v = channel(pixels[i], k);
                sum += v, sum2 += v * v;
            }
            double n = double(b.last - b.first);
            double err = sum2 - sum * sum / n;
            if (err > best) best = err, *axis = k;
        }
        return best;
    };
    std::vector<box> boxes = {{0, pixels.size()}};
    while (int(boxes.size()) < count) {
        int pick = -1, axis = 0;
        double best = 0;
        for (size_t i = 0; i < boxes.size(); ++i) {
            if (boxes[i].last - boxes[i].first < 2) continue;
            int a;
            double e = spread(boxes[i], &a);
            if (e > best) best = e, pick = int(i), axis = a;
        }
        if (pick < 0) break;
        box b = boxes[size_t(pick)];
        std::sort(pixels.begin() + long(b.first), pixels.begin() + long(b.last),
                  [&](rgb8 x, rgb8 y) {
                      int cx = channel(x, axis), cy = channel(y, axis);
                      return cx != cy ? cx < cy : key(x) < key(y);
                  });
        size_t mid = (b.first + b.last) / 2;
        boxes[size_t(pick)] = {b.first, mid};
        boxes.push_back({mid, b.last});
    }
    std::vector<rgb8> palette;
    for (const box& b : boxes) {
        double r = 0, g = 0, bl = 0;
        for (size_t i = b.first; i < b.last; ++i)
            r += pixels[i].r, g += pixels[i].g, bl += pixels[i].b;
        double n = double(b.last - b.first);
        palette.push_back({uint8_t(std::lround(r / n)), uint8_t(std::lround(g / n)),
                           uint8_t(std::lround(bl / n))});
    }
    while (int(palette.size()) < count) palette.push_back(palette.back());

    // Refinement over the distinct colours, weighted by how often each occurs.
    std::vector<std::pair<rgb8, int>> distinct;
    for (size_t i = 0; i < pixels.size();) {
        size_t j = i;
        while (j < pixels.size() && key(pixels[j]) == key(pixels[i])) ++j;
        distinct.push_back({pixels[i], int(j - i)});
        i = j;
    }
    std::sort(distinct.begin(), distinct.end(),
              [](const auto& a, const auto& b) { return key(a.first) < key(b.first); });
    for (int round = 0; round < 4; ++round) {
        const size_t slots = size_t(count);
        std::vector<double> sr(slots, 0.0), sg(slots, 0.0), sb(slots, 0.0), n(slots, 0.0);
        for (const auto& [c, w] : distinct) {
            int best = 0, bd = 1 << 30;
            for (int k = 0; k < count; ++k) {
                int d = weighted_distance(c, palette[size_t(k)]);
                if (d < bd) bd = d, best = k;
            }
            sr[size_t(best)] += c.r * double(w), sg[size_t(best)] += c.g * double(w);
            sb[size_t(best)] += c.b * double(w), n[size_t(best)] += w;
        }
        for (int k = 0; k < count; ++k)
            if (n[size_t(k)] > 0)
                palette[size_t(k)] = {uint8_t(std::lround(sr[size_t(k)] / n[size_t(k)])),
                                      uint8_t(std::lround(sg[size_t(k)] / n[size_t(k)])),
                                      uint8_t(std::lround(sb[size_t(k)] / n[size_t(k)]))};
    }
    // Dark to light, so that an editor shows tidy ramps.
    std::sort(palette.begin(), palette.end(), [](rgb8 a, rgb8 b) {
        int la = 3 * a.r + 6 * a.g + a.b, lb = 3 * b.r + 6 * b.g + b.b;
        return la != lb ? la < lb : key(a) < key(b);
    });
    return palette;
}

rgb8 to8(colour c) {
    auto q = [](double v) { return uint8_t(std::lround(std::min(255.0, std::max(0.0, v)))); };
    return {q(c.r), q(c.g), q(c.b)};
}

// The face in full colour, drawn with `pressed_button` pressed; only the pixels inside
// (x0, y0)-(x1, y1) are drawn, the rest keeps the outside colour.
std::vector<colour> render_face(int x0, int y0, int x1, int y1) {
    // The body: inside the outline, and a margin of 2.5 pixels past it, so that no rounding
    // of the window's region can show the outside colour at the rim.
    std::vector<double> depth(size_t(W * H));  // distance in from the outline; < 0 outside
    std::vector<uint8_t> body(size_t(W * H));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            double cx = x + 0.5, cy = y + 0.5;
            bool in = inside_outline(cx, cy);
            double d = outline_distance(cx, cy);
            depth[size_t(y * W + x)] = in ? d : -d;
            body[size_t(y * W + x)] = in || d <= 2.5;
        }
    // The rim's slope comes from a blurred copy of the distance field, so that the steps of
    // the outline's integer points do not show as creases in the light.
    std::vector<double> soft = depth;
    for (int pass = 0; pass < 2; ++pass) {
        constexpr int R = 3;
        std::vector<double> row(soft.size());
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                double s = 0;
                for (int k = -R; k <= R; ++k)
                    s += soft[size_t(y * W + std::clamp(x + k, 0, W - 1))];
                row[size_t(y * W + x)] = s / (2 * R + 1);
            }
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                double s = 0;
                for (int k = -R; k <= R; ++k) s += row[size_t(std::clamp(y + k, 0, H - 1) * W + x)];
                soft[size_t(y * W + x)] = s / (2 * R + 1);
            }
    }
    auto depth_at = [&](int x, int y) {
        x = std::clamp(x, 0, W - 1), y = std::clamp(y, 0, H - 1);
        return soft[size_t(y * W + x)];
    };

    const name_layout name = layout_name(30, 76, 178, 3.6);
    print_mask print;
    for (const button_place& b : BUTTONS)
        print.text(int(b.x) - print_mask::width(b.label) / 2, int(b.y + BUTTON_DISH_R + 4),
                   b.label);
    const std::string motto = "LINK THE LINES";
    print_mask bezel_print;
    bezel_print.text(int((SCREEN_X0 + SCREEN_X1) / 2) - print_mask::width(motto) / 2, 444, motto);
    bezel_print.text(int(LAMP_X) - print_mask::width("PWR") / 2, int(LAMP_Y + LAMP_R + 4), "PWR");

    // Feature heights at every sample, with a border of one sample, for their slopes.
    constexpr int GW = W * SUB + 2, GH = H * SUB + 2;
    std::vector<double> heights(size_t(GW * GH));
    for (int gy = y0 * SUB; gy < std::min(GH, y1 * SUB + 2); ++gy)
        for (int gx = x0 * SUB; gx < std::min(GW, x1 * SUB + 2); ++gx)
            heights[size_t(gy * GW + gx)] =
                feature_height((gx - 1 + 0.5) / SUB, (gy - 1 + 0.5) / SUB);

    const light_rig light;
    constexpr double RIM = 14;    // width of the rounded rim, pixels
    constexpr double BROAD = 70;  // width of the face's gentle curve toward the rim
    std::vector<colour> image(size_t(W * H), OUTSIDE);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (!body[size_t(y * W + x)]) continue;
            // Slope of the rounded rim, from the distance field.
            double d = std::max(0.0, depth[size_t(y * W + x)]);
            double gdx = (depth_at(x + 1, y) - depth_at(x - 1, y)) / 2;
            double gdy = (depth_at(x, y + 1) - depth_at(x, y - 1)) / 2;
            double rim = d < RIM ? 1.7 * (1 - d / RIM) * (1 - d / RIM) : 0;
            rim += d < BROAD ? 0.22 * (1 - d / BROAD) * (1 - d / BROAD) : 0;
            double rim_gx = rim * gdx, rim_gy = rim * gdy;
            // Lighter toward the top, as a large curved face catches the light.
            double tone = 1.08 - 0.16 * y / H;

            colour sum = {0, 0, 0};
            for (int sy = 0; sy < SUB; ++sy) {
                for (int sx = 0; sx < SUB; ++sx) {
                    double px = x + (sx + 0.5) / SUB, py = y + (sy + 0.5) / SUB;
                    const int gx = x * SUB + sx + 1, gy = y * SUB + sy + 1;
                    double fgx =
                        (heights[size_t(gy * GW + gx + 1)] - heights[size_t(gy * GW + gx - 1)]) *
                        SUB / 2;
                    double fgy = (heights[size_t((gy + 1) * GW + gx)] -
                                  heights[size_t((gy - 1) * GW + gx)]) *
                                 SUB / 2;
                    double shine = 0.5;
                    colour base;
                    if (px >= SCREEN_X0 && px < SCREEN_X1 && py >= SCREEN_Y0 && py < SCREEN_Y1) {
                        sum = sum + SCREEN;
                        continue;
                    } else if (sd_slits(px, py) < 0) {
                        base = SLIT;
                        shine = 0;
                    } else if (sd_bezel(px, py) < 0) {
                        base = BEZEL;
                        shine = 0.35;
                        if (bezel_print.at(int(px), int(py))) base = BEZEL_PRINT;
                        double l = sd_circle(px, py, LAMP_X, LAMP_Y, LAMP_R);
                        if (l < 0) {
                            base =
                                LAMP * (1.1 - 0.25 * std::hypot(px - LAMP_X + 1, py - LAMP_Y + 1) /
                                                  LAMP_R);
                            shine = 0.8;
                            fgx += (px - LAMP_X) / 6, fgy += (py - LAMP_Y) / 6;
                        }
                    } else if (sd_pad(px, py) < 0) {
                        base = in_pressed(px, py) ? PAD * 0.7 : PAD;
                        shine = 0.45;
                        // Arrows pressed into the ends of the arms.
                        double ax = px - PAD_X, ay = py - PAD_Y;
                        auto arrow = [](double along, double across) {
                            return along > 22 && along < 30 &&
                                   std::abs(across) < (30 - along) * 0.7;
                        };
                        if (arrow(-ax, ay) || arrow(ax, ay) || arrow(-ay, ax) || arrow(ay, ax))
                            base = PAD * 1.9;
                        if (std::hypot(ax, ay) < 6) base = PAD * 0.8;
                    } else if (sd_buttons(px, py) < 0) {
                        base = in_pressed(px, py) ? BUTTON * 0.78 : BUTTON;
                        shine = in_pressed(px, py) ? 0.4 : 0.9;
                    } else {
                        base = sd_pad_dish(px, py) < 0 || sd_button_dishes(px, py) < 0 ? BODY_DISH
                                                                                       : BODY;
                        base = base * tone;
                        // Soft shadows cast down and right by the raised pad and buttons.
                        double cast = std::min(sd_pad(px - 3, py - 4), sd_buttons(px - 3, py - 4));
                        base = base * (1 - 0.32 * smooth((3 - cast) / 6));
                        double logo = sd_name(name, px, py);
                        double shadow = sd_name(name, px - 2, py - 2);
                        base = base * (1 - 0.45 * smooth(0.5 - shadow));
                        base = mix(base, PRINT, smooth(0.5 - logo));
                        if (print.at(int(px), int(py))) base = PRINT * 0.92;
                    }
                    double diffuse, highlight;
                    light.shade(rim_gx + fgx, rim_gy + fgy, shine, &diffuse, &highlight);
                    colour c = base * diffuse + colour{255, 255, 255} * highlight;
                    sum = sum + c;
                }
            }
            image[size_t(y * W + x)] = sum * (1.0 / (SUB * SUB));
        }
    }
    return image;
}

// The nearest colour of the palette, its index 0 (the outside) left out.
uint8_t nearest_index(const std::vector<rgb8>& palette, rgb8 c) {
    int best = 1, bd = 1 << 30;
    for (int k = 1; k < COLOURS; ++k) {
        int d = weighted_distance(c, palette[size_t(k)]);
        if (d < bd) bd = d, best = k;
    }
    return uint8_t(best);
}

// An 8-bit bottom-up BMP file of `w` x `h` pixels (w a multiple of 4) with the palette.
bytes bmp_file(int w, int h, const std::vector<rgb8>& palette, const std::vector<uint8_t>& index) {
    bytes b;
    const uint32_t pixels_at = 14 + 40 + COLOURS * 4;
    b.push_back('B'), b.push_back('M');
    put32(b, pixels_at + uint32_t(w * h));
    put16(b, 0), put16(b, 0);
    put32(b, pixels_at);
    put32(b, 40);
    put32(b, uint32_t(w));
    put32(b, uint32_t(h));
    put16(b, 1);
    put16(b, 8);
    put32(b, 0);
    put32(b, uint32_t(w * h));
    put32(b, 2835), put32(b, 2835);
    put32(b, COLOURS), put32(b, 0);
    for (const rgb8& c : palette)
        b.push_back(c.b), b.push_back(c.g), b.push_back(c.r), b.push_back(0);
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x) b.push_back(index[size_t(y * w + x)]);
    return b;
}

}  // namespace

std::vector<asset_file> make_skin_files() {
    pressed_button = -1;
    const std::vector<colour> image = render_face(0, 0, W, H);
    std::vector<uint8_t> body(size_t(W * H));
    for (int i = 0; i < W * H; ++i) {
        const colour& c = image[size_t(i)];
        body[size_t(i)] = c.r != OUTSIDE.r || c.g != OUTSIDE.g || c.b != OUTSIDE.b;
    }

    // Reduce the face to 235 colours; index 0 is the outside alone.
    std::vector<rgb8> face;
    for (int i = 0; i < W * H; ++i)
        if (body[size_t(i)]) face.push_back(to8(image[size_t(i)]));
    std::vector<rgb8> palette = {to8(OUTSIDE)};
    std::vector<rgb8> reduced = reduce(face, COLOURS - 1);
    palette.insert(palette.end(), reduced.begin(), reduced.end());

    std::unordered_map<uint32_t, uint8_t> nearest;
    std::vector<uint8_t> index(size_t(W * H), 0);
    for (int i = 0; i < W * H; ++i) {
        if (!body[size_t(i)]) continue;
        rgb8 c = to8(image[size_t(i)]);
        auto found = nearest.find(key(c));
        if (found == nearest.end()) {
            int best = 1, bd = 1 << 30;
            for (int k = 1; k < COLOURS; ++k) {
                int d = weighted_distance(c, palette[size_t(k)]);
                if (d < bd) bd = d, best = k;
            }
            found = nearest.emplace(key(c), uint8_t(best)).first;
        }
        index[size_t(i)] = found->second;
    }

    std::vector<asset_file> files = {{"skin.bmp", bmp_file(W, H, palette, index)}};

    // The pressed pictures, in the skin's colours: each button drawn pressed alone, its
    // rectangle taken from that drawing.
    std::vector<uint8_t> pressed(size_t(PRESSED_WIDTH * PRESSED_HEIGHT), 0);
    for (int k = 0; k < DEVICE_BUTTON_COUNT; ++k) {
        const DeviceButtonPlace& p = DEVICE_BUTTONS[k];
        pressed_button = k;
        const std::vector<colour> face = render_face(p.x, p.y, p.x + p.width, p.y + p.height);
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                const size_t at = size_t((p.y + y) * W + p.x + x);
                pressed[size_t((p.picture_top + y) * PRESSED_WIDTH + x)] =
                    body[at] ? nearest_index(palette, to8(face[at])) : index[at];
            }
    }
    pressed_button = -1;
    files.push_back({"pressed.bmp", bmp_file(PRESSED_WIDTH, PRESSED_HEIGHT, palette, pressed)});
    return files;
}
