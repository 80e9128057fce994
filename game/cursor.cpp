// The two-cell cursor, the NEXT request, the PAUSE key and the swap of the two panels under
// the cursor; the mouse position mapped to a field cell.
#include "game/game.h"

namespace {

constexpr int32_t SWAP_STEP = 30;  // degrees the carried panels turn per tick
constexpr int32_t SWAP_END = 180;  // half a turn: the panels land

// Lowest upper row the cursor may take: it never covers row 9 while a row rises in.
int32_t lowest_cursor_row() {
    return (game.game_flags & FLAG_RISING) ? 7 : 8;
}

void move_sound() {
    request_sound(SOUND_MOVE, 0, 20);
}

// Takes the panel out of a cell for the swap. A linked panel stays and finishes its clear;
// only what waits behind it comes out.
int32_t take_panel(Cell& cell) {
    int32_t panel;
    if (cell.word & CELL_LINKED) {
        panel = cell.pending;
        cell.pending = 0;
    } else {
        panel = cell.word & ~CELL_FRESH;  // a swapped panel stops blinking
        cell.word = 0;
    }
    return panel;
}

// Puts a carried panel into a cell; behind a linked panel it waits for the clear to end.
void put_panel(int row, int col, int32_t panel) {
    if (row < 0 || row >= FIELD_ROWS || col < 0 || col >= FIELD_COLS) return;
    Cell& cell = game.board[row][col];
    if (cell.word & CELL_LINKED) {
        cell.pending = panel;
    } else {
        cell.word = panel;
    }
}

void start_swap() {
    request_sound(SOUND_SWAP, 0, 10);
    game.swap_col = game.cursor_col;
    game.swap_row = game.cursor_row;
    game.swap_phase = SWAP_STEP;
    game.swap_upper = take_panel(game.board[game.swap_row][game.swap_col]);
    game.swap_lower = take_panel(game.board[game.swap_row + 1][game.swap_col]);
}

void advance_swap() {
    const int32_t phase = game.swap_phase + SWAP_STEP;
    if (phase < SWAP_END) {
        game.swap_phase = phase;
        return;
    }
    game.swap_phase = 0;
    if (game.swap_row >= 0) put_panel(game.swap_row, game.swap_col, game.swap_lower);
    if (game.swap_row == -1) {
        // The field shifted under the swap and its upper cell left the top: topped out.
        game.swap_lower = 0;
        game.game_flags &= ~FLAG_POPUP;
        game.game_flags |= FLAG_TOPPED_OUT;
        game.game_phase = PHASE_TOPPED_OUT;
        request_sound(SOUND_TOPPED_OUT, 0, 2);
    }
    put_panel(game.swap_row + 1, game.swap_col, game.swap_upper);
}

// The cursor's upper row for the pointer's mapped row: row 8 is out of reach during a rise.
int32_t row_under_pointer() {
    int32_t row = game.mouse_row;
    if ((game.game_flags & FLAG_RISING) && row > 7) {
        row = 7;
    } else if (row > 8) {
        row = 8;
    }
    return row;
}

void mouse_step() {
    if (game.game_flags & FLAG_CURSOR_RAISED) {
        // A rise moved the cursor up from under the pointer. A pointer that moved since is a
        // move from where the cursor was before the rise (and sounds if it reached another
        // cell); one that stayed has the cursor placed under it again, silently.
        game.game_flags &= ~FLAG_CURSOR_RAISED;
        if (game.mouse_moved == 1) {
            ++game.cursor_row;
        } else {
            game.cursor_col = game.mouse_col;
            game.cursor_row = row_under_pointer();
        }
    }
    if (game.mouse_moved == 1) {
        const int32_t col = game.mouse_col;
        const int32_t row = row_under_pointer();
        const bool changed = col != game.cursor_col || row != game.cursor_row;
        game.cursor_col = col;
        game.cursor_row = row;
        game.mouse_moved = 0;
        if (changed) move_sound();
    }
    bool swap = false;
    if (game.mouse_clicked == 1 && game.swap_phase == 0) {
        swap = true;
        game.mouse_clicked = 0;
    }
    if (game.mouse_next == 1) {
        game.mouse_next = 0;
        game.game_flags |= FLAG_RISE_NOW;
    }
    if (swap) start_swap();
}

void keyboard_step() {
    const int32_t pressed = game.input_pressed;
    if (pressed & INPUT_UP) {
        if (game.cursor_row > 0) {
            --game.cursor_row;
            move_sound();
        }
    } else if (pressed & INPUT_DOWN) {
        if (game.cursor_row < lowest_cursor_row()) {
            ++game.cursor_row;
            move_sound();
        }
    }
    if (pressed & INPUT_LEFT) {
        if (game.cursor_col > 0) {
            --game.cursor_col;
            move_sound();
        }
    } else if (pressed & INPUT_RIGHT) {
        if (game.cursor_col < FIELD_COLS - 1) {
            ++game.cursor_col;
            move_sound();
        }
    }
    if (pressed & INPUT_NEXT) game.game_flags |= FLAG_RISE_NOW;
    // ROTATE during a swap is dropped, not queued.
    if ((pressed & INPUT_ROTATE) && game.swap_phase == 0) start_swap();
}

}  // namespace

void cursor_tick() {
    if (game.input_pressed & INPUT_PAUSE) set_pause(!(game.game_flags & FLAG_PAUSED));
    if (game.game_flags & (FLAG_PAUSED | FLAG_INACTIVE)) return;

    if (game.mouse_mode == 1) {
        mouse_step();
    } else {
        keyboard_step();
    }
    if (game.swap_phase != 0) advance_swap();
}

void mouse_to_cell(int x, int y) {
    if (x >= FIELD_LEFT && x < FIELD_LEFT + FIELD_WIDTH && y >= FIELD_TOP &&
        y < FIELD_TOP + FIELD_HEIGHT) {
        game.mouse_moved = 1;
        int col = (x - FIELD_LEFT) / CELL_WIDTH;
        int row = (y - FIELD_TOP) / CELL_HEIGHT;
        if (col > FIELD_COLS - 1) col = FIELD_COLS - 1;
        if (row > 8) row = 8;  // the bottom row's pixels give the cursor's lowest upper row
        game.mouse_col = col;
        game.mouse_row = row;
    }
    // The continue menu reads the position over the whole play screen.
    game.mouse_x = x;
    game.mouse_y = y;
}
