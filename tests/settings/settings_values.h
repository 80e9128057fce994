// The ten settings of the game record as one comparable array, in the file's order.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "game/game.h"

namespace settings_test {

enum Field { UP, DOWN, LEFT, RIGHT, ROT, NEXT, PAUSE, MOUSE, HIGH, WINTYPE, FIELD_COUNT };

using Values = std::array<int32_t, FIELD_COUNT>;

constexpr Values DEFAULTS = {38, 40, 37, 39, 32, 13, 83, 0, 0, 5};

// The defaults with some fields changed.
inline Values with(std::initializer_list<std::pair<Field, int32_t>> changes) {
    Values values = DEFAULTS;
    for (auto [field, value] : changes) values[field] = value;
    return values;
}

inline Values current() {
    return {game.key_up,   game.key_down,  game.key_left,   game.key_right,  game.key_rotate,
            game.key_next, game.key_pause, game.mouse_mode, game.high_score, game.window_type};
}

inline void store(const Values& v) {
    game.key_up = v[UP];
    game.key_down = v[DOWN];
    game.key_left = v[LEFT];
    game.key_right = v[RIGHT];
    game.key_rotate = v[ROT];
    game.key_next = v[NEXT];
    game.key_pause = v[PAUSE];
    game.mouse_mode = v[MOUSE];
    game.high_score = v[HIGH];
    game.window_type = v[WINTYPE];
}

}  // namespace settings_test
