// Clearing and scoring: the points of a new link, the sweep animation over the linked
// panels, the commit that removes them, the all-clear bonus and the score popup.
#include "game/game.h"

namespace {

struct Beat {
    int32_t frame;  // effect frame drawn during the beat
    int32_t ticks;  // ticks the beat lasts
};
constexpr Beat CLEAR_BEATS[4] = {{0, 2}, {1, 2}, {2, 2}, {1, 2}};
constexpr int32_t CLEAR_PASSES = 3;         // sweeps over the five columns
constexpr int32_t CLEAR_POPUP_TICKS = 165;  // life of a clear's popup
constexpr int32_t BONUS_POPUP_TICKS = 90;   // life of the all-clear popup
constexpr int32_t BONUS_POPUP_COL = 2;
constexpr int32_t BONUS_POPUP_ROW = 6;

int32_t add_score(int32_t points) {
    const int64_t sum = int64_t(game.score) + points;
    return sum > SCORE_MAX ? SCORE_MAX : int32_t(sum);
}

bool cut_short() {
    return game.mouse_mode == 1 ? game.mouse_next == 1 : (game.input_pressed & INPUT_NEXT) != 0;
}

// Advances the sweep by one tick; true when the third pass has ended.
bool animate() {
    const Beat& beat = CLEAR_BEATS[game.clear_beat & 3];
    game.clear_sprite = beat.frame;
    if (++game.clear_ticks < beat.ticks) return false;
    game.clear_ticks = 0;
    if (++game.clear_beat < 4) return false;
    game.clear_beat = 0;
    if (++game.clear_sweep_col < FIELD_COLS) return false;
    game.clear_sweep_col = 0;
    if (++game.clear_pass < CLEAR_PASSES) return false;
    game.clear_pass = 0;
    return true;
}

// Every linked panel gives way to the panel waiting behind it, then the points count.
void commit() {
    for (auto& row : game.board) {
        for (Cell& cell : row) {
            if (cell.word & CELL_LINKED) {
                cell.word = cell.pending;
                cell.pending = 0;
            }
        }
    }
    game.score = add_score(game.popup_value);
    game.clear_step = 2;
}

void finish() {
    game.game_flags &= ~FLAG_CLEARING;
    clear_reset();
    request_sound(SOUND_STOP);

    // Panels carried by a swap under way are still on the field.
    int panels = 0;
    for (const auto& row : game.board) {
        for (const Cell& cell : row) {
            if (cell.word & CELL_SHAPE) ++panels;
        }
    }
    if (game.swap_phase != 0) {
        if (game.swap_upper != 0) ++panels;
        if (game.swap_lower != 0) ++panels;
    }
    if (panels == 0) {
        game.score = add_score(ALL_CLEAR_BONUS);
        game.popup_col = BONUS_POPUP_COL;
        game.popup_row = BONUS_POPUP_ROW;
        game.popup_value = ALL_CLEAR_BONUS;
        game.game_flags |= FLAG_POPUP;
        game.popup_timer = BONUS_POPUP_TICKS;
        request_sound(SOUND_FANFARE, 0, 2);
    }
}

}  // namespace

void clear_points() {
    game.popup_col = game.cursor_col;
    game.popup_row = game.cursor_row;
    // A growing clear pays for its final size: count every linked panel, old ones included.
    int32_t n = 0;
    for (const auto& row : game.board) {
        for (const Cell& cell : row) {
            if (cell.word & CELL_LINKED) ++n;
        }
    }
    game.popup_value = n * (n - 4) * 100;
    game.game_flags |= FLAG_POPUP;
}

void clear_tick() {
    if (game.game_flags & (FLAG_PAUSED | FLAG_INACTIVE)) return;
    if (!(game.game_flags & FLAG_CLEARING)) return;

    switch (game.clear_step) {
        case 0:
            request_sound(SOUND_CLEAR, 1, 5);
            game.popup_timer = CLEAR_POPUP_TICKS;
            game.clear_step = 1;
            [[fallthrough]];
        case 1:
            if (cut_short() || animate()) commit();
            break;
        case 2:
            finish();
            break;
        default:
            break;
    }
}

void popup_tick() {
    if (game.game_flags & (FLAG_PAUSED | FLAG_INACTIVE)) return;
    if (!(game.game_flags & FLAG_POPUP)) return;
    ++game.popup_rise;
    if (--game.popup_timer <= 0) {
        game.game_flags &= ~FLAG_POPUP;
        game.popup_rise = 0;
    }
}
