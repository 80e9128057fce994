// The game record's documented ranges, checked field by field.
//
// Callers: the reliability tests, after every tick and paint of a long random run. Reads the
// record only. Each range is the one the record's own comments and tables give: a field that
// leaves it, a cell word with a bit that has no meaning, or a panel waiting behind a cell
// that is not being cleared is a fault of the code that wrote it.
#pragma once

#include <string>

#include "game/game.h"

namespace record_check {

// Every defined bit of a cell word: the shape bits and the three marks.
constexpr int32_t CELL_DEFINED_BITS = CELL_SHAPE | CELL_LINKED | CELL_FRESH | CELL_INCOMING;
// Every bit that game_flags may carry.
constexpr int32_t FLAG_DEFINED_BITS = FLAG_RISING | FLAG_CLEARING | FLAG_NEW_LINK | FLAG_PAUSED |
                                      FLAG_INACTIVE | FLAG_RISE_NOW | FLAG_BANNER_START |
                                      FLAG_POPUP | FLAG_BANNER_GAMEOVER | FLAG_CONTINUE_MENU |
                                      FLAG_QUIT | FLAG_TOPPED_OUT | FLAG_CURSOR_RAISED;
// Every bit of the three input words.
constexpr int32_t INPUT_DEFINED_BITS =
    INPUT_LEFT | INPUT_RIGHT | INPUT_UP | INPUT_DOWN | INPUT_ROTATE | INPUT_NEXT | INPUT_PAUSE;

// The first fault found in `g`, as "field: value (allowed ...)"; empty when there is none.
std::string first_fault(const GameState& g);

// How many scalar fields the range table covers (for the checker's own tests).
int scalar_field_count();
// The name, member and bounds of scalar entry `i` of the range table.
struct ScalarRange {
    const char* name;
    int32_t GameState::*field;
    int32_t low, high;  // inclusive
};
const ScalarRange& scalar_range(int i);

}  // namespace record_check
