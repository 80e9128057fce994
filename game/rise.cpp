// Rising rows: the rise timer, the row build with its random rule, the scroll and shift of the
// field, the slide of the new row and its blink; and the game's random generator.
#include "game/game.h"

uint32_t random_seed;  // the generator's one word, outside the game record

namespace {

constexpr int32_t SCROLL_STEP = 4;      // pixels the field scrolls up per tick
constexpr int32_t SCROLL_ROW = 16;      // scroll at which the field shifts by one row
constexpr int32_t SLIDE_STEP = 32;      // pixels the new row slides per tick
constexpr int32_t SLIDE_END = 120;      // slide at which the new row is in place
constexpr int32_t BLINK_TICKS = 30;     // rise_blink value that ends the blink
constexpr int32_t ROWS_PER_SINGLE = 5;  // rows with four panels before a one-panel row

int32_t rise_interval() {
    int32_t level = game.level;
    if (level < 0) level = 0;
    if (level >= LEVEL_COUNT) level = LEVEL_COUNT - 1;
    return LEVEL_TABLE[level].interval;
}

int32_t random_panel() {
    return (random_int(4) + 1) | CELL_FRESH | CELL_INCOMING;
}

void build_row() {
    if (game.game_flags & FLAG_CLEARING) return;  // waits until the clear has ended

    for (Cell& cell : game.incoming) cell.word = CELL_INCOMING;

    int panels = 4;
    if (++game.rise_count > ROWS_PER_SINGLE) {
        game.rise_count = 0;
        panels = 1;
    }

    // A tall column next to an empty one: the rightmost empty column gets a panel first.
    int32_t column_panels[FIELD_COLS] = {};
    for (int r = 0; r < FIELD_ROWS; ++r) {
        for (int c = 0; c < FIELD_COLS; ++c) {
            if (game.board[r][c].word & CELL_SHAPE) ++column_panels[c];
        }
    }
    bool tall = false;
    int empty_col = -1;
    for (int c = FIELD_COLS - 1; c >= 0; --c) {
        if (column_panels[c] >= 2) tall = true;
        if (column_panels[c] == 0 && empty_col < 0) empty_col = c;
    }
    if (tall && empty_col >= 0) {
        game.incoming[empty_col].word = random_panel();
        --panels;
    }

    for (int i = 0; i < panels; ++i) {
        const int32_t shape = random_int(4) + 1;  // shape first, then the column
        const int col = random_int(FIELD_COLS);
        game.incoming[col].word = shape | CELL_FRESH | CELL_INCOMING;
    }

    game.game_flags &= ~FLAG_RISE_NOW;
    game.game_flags |= FLAG_RISING;
    game.rise_phase = 1;
}

void top_out() {
    game.game_flags &= ~FLAG_POPUP;
    game.game_flags |= FLAG_TOPPED_OUT;
    game.game_phase = PHASE_TOPPED_OUT;
    request_sound(SOUND_TOPPED_OUT, 0, 2);
}

void scroll_and_shift() {
    const int32_t scroll = game.rise_scroll + SCROLL_STEP;
    if (scroll < SCROLL_ROW) {
        game.rise_scroll = scroll;
        return;
    }
    game.rise_scroll = 0;

    // A panel in the top row tops the field out; the shift still happens.
    for (const Cell& cell : game.board[0]) {
        if (cell.word & CELL_SHAPE) {
            top_out();
            break;
        }
    }
    for (int r = 0; r < FIELD_ROWS; ++r) {
        for (int c = 0; c < FIELD_COLS; ++c) {
            game.board[r][c] = r + 1 < FIELD_ROWS ? game.board[r + 1][c] : game.incoming[c];
        }
    }
    if (game.cursor_row > 0) {
        --game.cursor_row;  // the cursor stays on its panels
        // In mouse control the pointer has not moved: the cursor goes back under it.
        if (game.mouse_mode == 1) game.game_flags |= FLAG_CURSOR_RAISED;
    }
    --game.swap_row;  // a swap under way follows its cells
    game.rise_phase = 2;
}

void blink() {
    if (game.game_flags & FLAG_RISE_NOW) {
        game.rise_blink = 0;  // a waiting request skips the blink
    } else {
        if (++game.rise_blink < BLINK_TICKS) return;
        game.rise_blink = 0;
    }
    for (Cell& cell : game.board[FIELD_ROWS - 1]) cell.word &= ~CELL_FRESH;
    game.rise_timer = 0;
    game.rise_phase = 0;
}

void slide() {
    const int32_t offset = game.rise_slide + SLIDE_STEP;
    if (offset < SLIDE_END) {
        game.rise_slide = offset;
        return;
    }
    game.rise_slide = 0;
    for (Cell& cell : game.board[FIELD_ROWS - 1]) cell.word &= ~CELL_INCOMING;
    game.rise_phase = 3;
    game.game_flags &= ~FLAG_RISING;
    blink();  // the blink begins in the same tick
}

}  // namespace

void rise_tick() {
    if (game.game_flags & (FLAG_PAUSED | FLAG_INACTIVE)) return;

    const int32_t interval = rise_interval();
    if (game.rise_timer < interval && !(game.game_flags & FLAG_RISE_NOW) && game.rise_phase == 0) {
        // The timer stands still while linked panels are being cleared.
        if (!(game.game_flags & FLAG_CLEARING)) ++game.rise_timer;
    } else {
        switch (game.rise_phase) {
            case 0:
                build_row();
                break;
            case 1:
                scroll_and_shift();
                break;
            case 2:
                slide();
                break;
            case 3:
                blink();
                break;
            default:
                break;
        }
    }

    find_links();
    clear_tick();
    popup_tick();
}

int random_int(int n) {
    random_seed = random_seed * 1103515245u + 12345u;
    return static_cast<int>(((random_seed >> 16) * static_cast<uint32_t>(n)) >> 16);
}

void seed_random(uint32_t seed) {
    random_seed = seed;
}
