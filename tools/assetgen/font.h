// Pixel fonts of the play screen: a 5 x 7 capital font (used 1:1 for small labels and
// doubled for the banners) and the 11 x 13 bold digits of the score; and the name VORNIK as
// slanted round strokes, printed on the skin and on the larger icons.
//
// Called by the sheet, skin and icon makers. Glyphs are rows of '#' (ink) and '.' (none).
#pragma once

#include <utility>
#include <vector>

// One 5 x 7 glyph; null rows for a character the font lacks.
const char* const* glyph5x7(char c);

// One 11 x 13 digit, d = 0..9.
const char* const* digit11x13(int d);

constexpr int GLYPH_W = 5;
constexpr int GLYPH_H = 7;
constexpr int DIGIT_W = 11;
constexpr int DIGIT_H = 13;

// The name VORNIK laid out as polylines of round strokes, in the caller's pixels.
struct name_layout {
    std::vector<std::vector<std::pair<double, double>>> lines;  // polylines, pixels
    double half_stroke;                                         // pixels
    double top, bottom;                                         // rows the strokes span
};
// Letters `em` pixels tall with their tops at `top`, centred on the column `centre`.
name_layout layout_name(double em, double top, double centre, double half_stroke);
// Signed distance to the strokes (negative on them).
double sd_name(const name_layout& n, double x, double y);
