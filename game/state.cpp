// The game record, the sound request queue, the level table and the reset of a new game.
#include "game/game.h"

GameState game;  // static storage: every field is 0 at program start
SoundRequests sound_requests;

void request_sound(int id, int looped, int priority) {
    if (sound_requests.count >= SOUND_REQUEST_CAPACITY) return;
    sound_requests.items[sound_requests.count++] = SoundRequest{id, looped, priority};
}

const LevelEntry LEVEL_TABLE[LEVEL_COUNT] = {
    {0, 120},    {10000, 110}, {20000, 100}, {30000, 90}, {40000, 80},  {50000, 70},
    {60000, 60}, {70000, 50},  {80000, 40},  {90000, 30}, {100000, 20}, {110000, 10},
    {120000, 9}, {130000, 8},  {140000, 7},  {150000, 6}, {160000, 5},  {170000, 4},
    {180000, 3}, {190000, 2},  {200000, 1},  {210000, 0},
};

void new_game_reset() {
    for (auto& row : game.board) {
        for (Cell& cell : row) cell = Cell{0, 0};
    }
    for (Cell& cell : game.incoming) cell = Cell{0, 0};
    for (int i = 0; i < LINK_CELLS; ++i) {
        game.link_work[i] = 0;
        game.link_base[i] = 0;
    }

    game.cursor_col = 0;
    game.cursor_row = 0;
    game.swap_col = 0;
    game.swap_row = 0;
    game.swap_phase = 0;
    game.swap_upper = 0;
    game.swap_lower = 0;

    clear_reset();
    game.rise_phase = 0;
    game.rise_scroll = 0;
    game.rise_slide = 0;
    game.rise_timer = 0;
    game.rise_blink = 0;
    game.rise_count = 0;

    game.popup_col = 0;
    game.popup_row = 0;
    game.popup_rise = 0;
    game.score = 0;
    game.popup_value = 0;
    game.popup_timer = 0;

    game.level = 0;
    game.phase_ticks = 0;
    game.game_phase = PHASE_START;
    game.start_step = 0;
    game.end_step = 0;
    game.continue_choice = 0;
    game.danger_lamp = 0;
    game.danger_lamp_ticks = 0;

    // The cursor starts over rows 7 and 8 of the middle column.
    game.cursor_col = 2;
    game.cursor_row = 7;

    // Clears every other bit, a pause or an inactive window included.
    game.game_flags = FLAG_BANNER_START;
}

void clear_reset() {
    game.clear_step = 0;
    game.clear_sprite = 0;
    game.clear_ticks = 0;
    game.clear_beat = 0;
    game.clear_sweep_col = 0;
    game.clear_pass = 0;
}
