// The headless backend's face, and reading text back from the frames, for tests.
//
// Callers: test programs that link platform_headless. The made-up face draws every character
// as a small readable code: a bar of `w` pixels, the character's code point in bits below it
// (w bits a row, rows from the top, least significant first), and a closing bar ten rows below
// the first. Narrow characters (space . , : ; ! ' | i l) are 2 pixels wide, wide ones (code
// points from U+1100) 11, all others 5, each followed by a one-pixel gap. Lines are size + 3
// pixels high (at least 12); the code sits 1 pixel below the line's top.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win/win_types.h"

namespace headless {

// The text drawn in `rgb` (0xRRGGBB) inside `window`'s client area (a child too) in the last
// frame presented for its top-level window, as UTF-8: the lines from the top, left to right,
// joined by '\n'. Empty when nothing of that colour reads as text there.
std::string read_text(win::HWND window, uint32_t rgb = 0x000000);
// The same inside a rectangle of the window's client coordinates.
std::string read_text_in(win::HWND window, const win::RECT& area, uint32_t rgb = 0x000000);

}  // namespace headless
