// Pixel fonts of the play screen: a 5 x 7 capital font (used 1:1 for small labels and
// doubled for the banners) and the 11 x 13 bold digits of the score.
//
// Called by the sheet and skin makers. Glyphs are rows of '#' (ink) and '.' (none).
#pragma once

// One 5 x 7 glyph; null rows for a character the font lacks.
const char* const* glyph5x7(char c);

// One 11 x 13 digit, d = 0..9.
const char* const* digit11x13(int d);

constexpr int GLYPH_W = 5;
constexpr int GLYPH_H = 7;
constexpr int DIGIT_W = 11;
constexpr int DIGIT_H = 13;
