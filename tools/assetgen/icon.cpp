// The program's icon: the blue hand-held seen from the front, its green screen crossed by a
// linked zigzag of panel lines, in 32 x 32 RGBA with smooth edges. Written as a .ico file
// with one 32-bit image (straight alpha, plus the 1-bit mask that the format carries).
#include "tools/assetgen/assets.h"
#include "tools/assetgen/shapes.h"

namespace {

constexpr int SIZE = 32;
constexpr int SUB = 8;  // samples per pixel along each axis

struct rgba {
    double r, g, b, a;  // colour 0..255, coverage 0..1
};

// Colour and coverage of one sample of the picture.
rgba sample(double x, double y) {
    const double body = sd_round_box(x, y, 5, 1, 27, 31, 4);
    if (body > 0) return {0, 0, 0, 0};
    // The body's dark rim, then its face, lighter toward the top.
    rgba c = body > -1.2 ? rgba{22, 50, 112, 1}
                         : rgba{60 + 20 * (1 - y / 32), 112 + 24 * (1 - y / 32), 212, 1};
    const double bezel = sd_round_box(x, y, 7.5, 4, 24.5, 19, 2);
    if (bezel < 0) c = {40, 44, 58, 1};
    const double screen = sd_round_box(x, y, 10, 6, 22, 17, 0.5);
    if (screen < 0) {
        c = {150, 175, 150, 1};
        // A chain / \ / across the screen, corner to corner.
        const double ZIG[4][2] = {{10, 15.5}, {14, 7.5}, {18, 15.5}, {22, 7.5}};
        double d = 1e9;
        for (int i = 0; i < 3; ++i)
            d = std::min(
                d, segment_distance(x, y, ZIG[i][0], ZIG[i][1], ZIG[i + 1][0], ZIG[i + 1][1]));
        if (d < 0.9) c = {24, 34, 24, 1};
    }
    // Cross pad and two buttons.
    const double pad = std::min(sd_round_box(x, y, 7.5, 24, 15.5, 26.5, 0.6),
                                sd_round_box(x, y, 10.3, 21.2, 12.7, 29.3, 0.6));
    if (pad < 0) c = {30, 32, 40, 1};
    if (sd_circle(x, y, 23, 23.5, 2.2) < 0 || sd_circle(x, y, 19.3, 26.5, 2.2) < 0)
        c = {248, 196, 48, 1};
    return c;
}

}  // namespace

bytes make_icon() {
    // Average the samples of each pixel; colour weighted by coverage (straight alpha).
    std::vector<uint8_t> rgba_rows(size_t(SIZE * SIZE * 4));
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x) {
            double r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < SUB; ++sy)
                for (int sx = 0; sx < SUB; ++sx) {
                    rgba s = sample(x + (sx + 0.5) / SUB, y + (sy + 0.5) / SUB);
                    r += s.r * s.a, g += s.g * s.a, b += s.b * s.a, a += s.a;
                }
            uint8_t* p = &rgba_rows[size_t((y * SIZE + x) * 4)];
            p[0] = a > 0 ? uint8_t(std::lround(r / a)) : 0;
            p[1] = a > 0 ? uint8_t(std::lround(g / a)) : 0;
            p[2] = a > 0 ? uint8_t(std::lround(b / a)) : 0;
            p[3] = uint8_t(std::lround(255 * a / (SUB * SUB)));
        }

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
