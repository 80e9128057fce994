// A made-up sprite sheet for tests, laid out exactly like the program's sheet, in which every
// picture is a plain rectangle of its own colour: a frame can then be read back by colour.
//
// Single pictures are solid, except that the backdrop and the field grid are shaded in 13
// steps of their colour's blue, by position (shade()), so that a frame shows which of their
// pixels landed where. A pair's picture is solid except its last column and last row, which
// are transparent, so that a 29 x 19 panel shows exactly its 28 x 18 cell and every pair's
// transparency can be seen in a frame.
#pragma once

#include <cstdint>

#include "platform/services/resource_table.h"
#include "platform/win/win_resource.h"

namespace test_sheet {

// Colour (0xRRGGBB) of every picture of the sheet.
enum Slot : int {
    FIELD_GRID,
    BACKDROP,
    CURSOR_CELL,
    START_BANNER,
    PANEL_FRAME,
    SHAPE_1,  // shapes 1..4 follow in order
    SHAPE_2,
    SHAPE_3,
    SHAPE_4,
    COVER_TILE,
    CLEAR_0,  // clear frames 0..2
    CLEAR_1,
    CLEAR_2,
    PAUSE_BANNER,
    CONTINUE_BOX,
    GAMEOVER_BANNER,
    MENU_POINTER,
    LAMP_0,
    LAMP_1,
    MOUSE_POINTER,
    DIGIT_0,  // digits 0..9 follow in order
    DIGIT_1,
    DIGIT_2,
    DIGIT_3,
    DIGIT_4,
    DIGIT_5,
    DIGIT_6,
    DIGIT_7,
    DIGIT_8,
    DIGIT_9,
    SLOT_COUNT,
};
uint32_t colour(int slot);
inline uint32_t shape_colour(int shape) {
    return colour(SHAPE_1 + shape - 1);
}
inline uint32_t digit_colour(int digit) {
    return colour(DIGIT_0 + digit);
}
// The slot whose colour is `rgb` (any shade of a shaded picture), or -1.
int slot_of(uint32_t rgb);
// The colour of a shaded picture's pixel (x, y), counted from its top-left corner.
inline int shade(int x, int y) {
    return (x + 3 * y) % 13;
}
inline uint32_t shaded_colour(int slot, int x, int y) {
    return colour(slot) + uint32_t(shade(x, y));
}

constexpr int SHEET_BYTES = 71284;  // through the last digit's black-backed copy
// The sheet's bytes, built on first use.
const uint8_t* sheet();

// A resource table: the given one (e.g. the program's embedded table) with "BIN" 102 replaced
// by this sheet, or only this sheet when `base` is null. `without_sheet` leaves 102 out;
// `with_sounds` adds eight short tones as the "WAV" resources of the sound set.
// `with_skin` adds a plain skin picture as "VORNIK" 101 (356 x 627, 8 bits, SKIN_COLOUR).
const win::ResourceEntry* table(const win::ResourceEntry* base, int base_count, int* count,
                                bool without_sheet = false, bool with_sounds = false,
                                bool with_skin = false);
constexpr uint32_t SKIN_COLOUR = 0x405060;

}  // namespace test_sheet
