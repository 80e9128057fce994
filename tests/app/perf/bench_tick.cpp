// The dearest play ticks on a full field, for the worst case of play_tick: the tick whose link
// search links every panel for the first time (the walks, the points and the start of the
// clear), and the tick in which the field shifts up by a row under a full field and is then
// searched. A swap starts in the same tick (ROTATE newly pressed) in both.
//
// The record is put back before every tick (a 1.3 KB copy, included in the time), so every
// measured tick is that same tick.
#include <benchmark/benchmark.h>

#include <cstring>

#include "app/step.h"
#include "game/game.h"
#include "platform/win/win_user.h"
#include "platform/windowing/keystate.h"
#include "settings/settings.h"

namespace {

enum Scenario { FIRST_LINK, SHIFT };

void prepare(Scenario scenario) {
    game = GameState{};
    new_game_reset();
    default_settings();
    game.game_phase = PHASE_PLAY;
    game.game_flags = 0;
    random_seed = 12345;
    for (int r = 0; r < FIELD_ROWS; ++r)
        for (int c = 0; c < FIELD_COLS; ++c) {
            // FIRST_LINK: zigzags that share every row's points, all linked at once.
            // SHIFT: a full field but for the top row, the shapes at random.
            int32_t shape = c % 2 ? 2 : 1;
            if (scenario == SHIFT) shape = r == 0 ? 0 : random_int(4) + 1;
            game.board[r][c] = Cell{shape, 0};
        }
    if (scenario == SHIFT) {
        // The last scroll step of a rise: this tick shifts the field.
        for (int c = 0; c < FIELD_COLS; ++c)
            game.incoming[c].word = (1 + c % 4) | CELL_FRESH | CELL_INCOMING;
        game.game_flags = FLAG_RISING;
        game.rise_phase = 1;
        game.rise_scroll = 12;
    }
    game.cursor_row = 5;
}

void one_tick(const GameState& start, uint32_t seed) {
    std::memcpy(static_cast<void*>(&game), &start, sizeof game);
    random_seed = seed;
    platform::key_event(win::VK_SPACE, true, false);  // ROTATE: a swap starts
    platform::key_event(win::VK_SPACE, false, false);
    game_step();
}

int linked_cells() {
    int linked = 0;
    for (const auto& row : game.board)
        for (const Cell& cell : row) linked += (cell.word & CELL_LINKED) != 0;
    return linked;
}

void BM_PlayTickWorst(benchmark::State& state, Scenario scenario) {
    prepare(scenario);
    const GameState start = game;
    const uint32_t seed = random_seed;

    // The tick is the one it claims to be.
    one_tick(start, seed);
    if (game.swap_phase == 0) state.SkipWithError("no swap started");
    if (scenario == FIRST_LINK && linked_cells() != FIELD_ROWS * FIELD_COLS)
        state.SkipWithError("the field was not linked whole");
    if (scenario == SHIFT && game.rise_phase != 2) state.SkipWithError("the field did not shift");

    for (auto _ : state) {
        one_tick(start, seed);
        benchmark::DoNotOptimize(game.game_flags);
    }
}
BENCHMARK_CAPTURE(BM_PlayTickWorst, first_link_full_field, FIRST_LINK);
BENCHMARK_CAPTURE(BM_PlayTickWorst, shift_full_field, SHIFT);

}  // namespace

BENCHMARK_MAIN();
