// Range checks of the game record.
#include "tests/app/reliability/record_check.h"

#include <cstdint>
#include <cstdio>

namespace record_check {
namespace {

// Checks one GameState against fixed limits and returns the first violation as text. first_fault
// goes through the board cells, the incoming row, the two link arrays, the scalar table, then the
// stepped values, the bit words and the phase. It returns at the first fault, so this order
// decides which one is reported when several exist. The helpers signal a pass with an empty
// string, which first_fault tests before going on. The table reaches its fields through member
// pointers, so a field with a plain interval needs only a row there.
constexpr int32_t ANY_COUNT = INT32_MAX;  // a counter with no upper bound

// Scalar fields with a plain interval.
const ScalarRange SCALAR_RANGES[] = {
    {"cursor_col", &GameState::cursor_col, 0, FIELD_COLS - 1},
    {"cursor_row", &GameState::cursor_row, 0, FIELD_ROWS - 2},
    {"swap_col", &GameState::swap_col, 0, FIELD_COLS - 1},
    {"clear_step", &GameState::clear_step, 0, 2},
    {"clear_sprite", &GameState::clear_sprite, 0, 2},
    {"clear_ticks", &GameState::clear_ticks, 0, 1},
    {"clear_beat", &GameState::clear_beat, 0, 3},
    {"clear_sweep_col", &GameState::clear_sweep_col, 0, FIELD_COLS - 1},
    {"clear_pass", &GameState::clear_pass, 0, 2},
    {"rise_phase", &GameState::rise_phase, 0, 3},
    {"rise_timer", &GameState::rise_timer, 0, 120},
    {"rise_blink", &GameState::rise_blink, 0, 29},
    {"rise_count", &GameState::rise_count, 0, 5},
    {"key_up", &GameState::key_up, 0, 65535},
    {"key_down", &GameState::key_down, 0, 65535},
    {"key_right", &GameState::key_right, 0, 65535},
    {"key_left", &GameState::key_left, 0, 65535},
    {"key_rotate", &GameState::key_rotate, 0, 65535},
    {"key_next", &GameState::key_next, 0, 65535},
    {"key_pause", &GameState::key_pause, 0, 65535},
    {"popup_col", &GameState::popup_col, 0, FIELD_COLS - 1},
    {"popup_row", &GameState::popup_row, 0, FIELD_ROWS - 2},
    {"popup_rise", &GameState::popup_rise, 0, ANY_COUNT},
    {"score", &GameState::score, 0, SCORE_MAX},
    {"popup_value", &GameState::popup_value, 0, ANY_COUNT},
    {"popup_timer", &GameState::popup_timer, 0, 165},
    {"mouse_mode", &GameState::mouse_mode, 0, 1},
    {"mouse_moved", &GameState::mouse_moved, 0, 1},
    {"mouse_col", &GameState::mouse_col, 0, FIELD_COLS - 1},
    {"mouse_row", &GameState::mouse_row, 0, FIELD_ROWS - 2},
    {"mouse_clicked", &GameState::mouse_clicked, 0, 1},
    {"mouse_next", &GameState::mouse_next, 0, 1},
    {"mouse_x", &GameState::mouse_x, 0, 65535},
    {"mouse_y", &GameState::mouse_y, 0, 65535},
    {"level", &GameState::level, 0, LEVEL_COUNT - 1},
    {"phase_ticks", &GameState::phase_ticks, 0, ANY_COUNT},
    {"start_step", &GameState::start_step, 0, 1},
    {"end_step", &GameState::end_step, 0, 3},
    {"continue_choice", &GameState::continue_choice, 0, 1},
    {"danger_lamp", &GameState::danger_lamp, 0, 1},
    {"danger_lamp_ticks", &GameState::danger_lamp_ticks, 0, 7},
    {"high_score", &GameState::high_score, 0, SCORE_MAX},
    {"window_type", &GameState::window_type, 0, 5},
    {"end_ticks", &GameState::end_ticks, 0, 151},
    {"topout_ticks", &GameState::topout_ticks, 0, 120},
};
// Taken from the array itself, so a caller that walks 0..count-1 through scalar_range also covers
// rows added later.
constexpr int SCALAR_COUNT = int(sizeof SCALAR_RANGES / sizeof SCALAR_RANGES[0]);

// A negative index means the field is not an array element and leaves out the brackets. Text
// beyond the 160-byte buffer is cut, not overrun.
std::string fault(const char* name, int index, int32_t value, const char* allowed) {
    char text[160];
    if (index < 0) {
        std::snprintf(text, sizeof text, "%s: %d (allowed %s)", name, value, allowed);
    } else {
        // Hex is added because indexed values are mostly bit words: 17 at index 17 reads "cell
        // word[17]: 17 (0x11; allowed ...".
        std::snprintf(text, sizeof text, "%s[%d]: %d (0x%x; allowed %s)", name, index, value,
                      unsigned(value), allowed);
    }
    return text;
}

// Zero passes for every step. The sign test is needed because -30 % 30 is 0 too. With step 30 and
// high 150, 45 fails on its remainder 15 and 180 fails on the limit. `step` must not be 0.
bool in_steps(int32_t value, int32_t step, int32_t high) {
    return value >= 0 && value <= high && value % step == 0;
}

// A panel word: shape 0..4 and only the defined marks.
bool panel_word_ok(int32_t word) {
    // The mask refuses a stray bit such as 0x10 whatever the shape is; the second test then bounds
    // the shape alone, so marks do not count towards the 4.
    return (word & ~CELL_DEFINED_BITS) == 0 && (word & CELL_SHAPE) <= 4;
}

// The word is checked first, so the CELL_LINKED test further down reads a word already known to be
// valid. `pending` must be a bare shape: a mark in it is a fault.
std::string cell_fault(const Cell& cell, int index) {
    if (!panel_word_ok(cell.word)) return fault("cell word", index, cell.word, "shape 0..4, marks");
    if (cell.pending < 0 || cell.pending > 4)
        return fault("cell pending", index, cell.pending, "shape 0..4");
    // A pending of 0 means nothing waits, and needs no mark.
    if (cell.pending != 0 && !(cell.word & CELL_LINKED))
        return fault("cell pending without CELL_LINKED", index, cell.pending, "0");
    return {};
}

// Taking the array by reference fixes its length at LINK_CELLS, so an array of another size does
// not compile.
std::string link_fault(const char* name, const int32_t (&cells)[LINK_CELLS]) {
    for (int i = 0; i < LINK_CELLS; ++i) {
        // Cells are numbered row by row, with the incoming row after the field. With 10 rows of 5,
        // the field is 0..49, and index 52 must hold 0.
        const bool incoming_row = i >= FIELD_ROWS * FIELD_COLS;
        if (cells[i] < 0 || cells[i] > 15 || (incoming_row && cells[i] != 0))
            return fault(name, i, cells[i], incoming_row ? "0 in the incoming row" : "0..15");
    }
    return {};
}

}  // namespace

int scalar_field_count() {
    return SCALAR_COUNT;
}
// `i` is not checked: it must lie in 0..scalar_field_count() - 1.
const ScalarRange& scalar_range(int i) {
    return SCALAR_RANGES[i];
}

std::string first_fault(const GameState& g) {
    for (int r = 0; r < FIELD_ROWS; ++r)
        for (int c = 0; c < FIELD_COLS; ++c) {
            // The index is flattened row by row: board[3][2] is reported as 3 * 5 + 2 = 17.
            std::string f = cell_fault(g.board[r][c], r * FIELD_COLS + c);
            if (!f.empty()) return "board " + f;
        }
    for (int c = 0; c < FIELD_COLS; ++c) {
        std::string f = cell_fault(g.incoming[c], c);
        if (!f.empty()) return "incoming " + f;
    }
    std::string f = link_fault("link_work", g.link_work);
    if (!f.empty()) return f;
    f = link_fault("link_base", g.link_base);
    if (!f.empty()) return f;

    for (const ScalarRange& range : SCALAR_RANGES) {
        const int32_t value = g.*range.field;
        if (value < range.low || value > range.high) {
            // Two int32_t values need at most 11 characters each, so 40 bytes always suffice.
            char allowed[40];
            std::snprintf(allowed, sizeof allowed, "%d..%d", range.low, range.high);
            return fault(range.name, -1, value, allowed);
        }
    }

    // Fields whose values come in steps.
    // The shift of the field moves swap_row up whether or not a swap is under way, so only
    // a swap under way holds it to -1..8; between swaps it only ever falls below 8.
    const int32_t swap_low = g.swap_phase != 0 ? -1 : INT32_MIN;
    // With INT32_MIN as the low bound the first comparison can never be true, so -40 passes
    // between swaps, while -2 fails at swap_phase 60. swap_phase itself is checked only
    // afterwards, so any nonzero value selects the tight bound here.
    if (g.swap_row < swap_low || g.swap_row > FIELD_ROWS - 2)
        return fault("swap_row", -1, g.swap_row, g.swap_phase != 0 ? "-1..8 in a swap" : "..8");
    if (!in_steps(g.swap_phase, 30, 150))
        return fault("swap_phase", -1, g.swap_phase, "0, 30..150 by 30");
    if (!in_steps(g.rise_scroll, 4, 12))
        return fault("rise_scroll", -1, g.rise_scroll, "0, 4, 8, 12");
    if (!in_steps(g.rise_slide, 32, 96))
        return fault("rise_slide", -1, g.rise_slide, "0, 32, 64, 96");
    if (!panel_word_ok(g.swap_upper)) return fault("swap_upper", -1, g.swap_upper, "a panel word");
    if (!panel_word_ok(g.swap_lower)) return fault("swap_lower", -1, g.swap_lower, "a panel word");

    // Bit words and the phase.
    if (g.game_flags & ~FLAG_DEFINED_BITS)
        return fault("game_flags", -1, g.game_flags, "the FLAG_ bits");
    // The values and the names are paired by position, so both lists must keep the same order.
    const int32_t inputs[3] = {g.input_held, g.input_pressed, g.input_previous};
    const char* input_names[3] = {"input_held", "input_pressed", "input_previous"};
    for (int i = 0; i < 3; ++i)
        if (inputs[i] & ~INPUT_DEFINED_BITS)
            return fault(input_names[i], -1, inputs[i], "INPUT_ bits");
    // The valid phases are not contiguous, so an interval row in the table would let 3..9 through.
    if (g.game_phase != PHASE_START && g.game_phase != PHASE_PLAY && g.game_phase != PHASE_END &&
        g.game_phase != PHASE_TOPPED_OUT)
        return fault("game_phase", -1, g.game_phase, "0, 1, 2, 10");
    return {};
}

}  // namespace record_check
