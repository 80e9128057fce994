// Speed of the core's two hot paths on a full field: the link search, and a play tick while a
// clear runs. Also counts allocations inside play_tick (there must be none).
#include <benchmark/benchmark.h>

#include "game/game.h"
#include "platform/win/win_user.h"
#include "support.h"
#include "tests/support/alloc_counter.h"

namespace {

using test::fresh_play;

// Full fields: every cell holds a panel.
enum Field { LINES, MESH, RANDOM };
void fill(Field kind) {
    random_seed = 12345;
    for (int r = 0; r < FIELD_ROWS; ++r) {
        for (int c = 0; c < FIELD_COLS; ++c) {
            int32_t shape = 4;                        // LINES: every row a straight line
            if (kind == MESH) shape = c % 2 ? 2 : 1;  // zigzags sharing every row's points
            if (kind == RANDOM) shape = random_int(4) + 1;
            game.board[r][c] = Cell{shape, 0};
        }
    }
}

// A search over a full field as it stands: the state it leaves is the state it finds next
// time (the fields linked during a clear, or a field without lines).
void BM_FindLinksSteady(benchmark::State& state) {
    fresh_play();
    fill(Field(state.range(0)));
    find_links();
    for (auto _ : state) {
        find_links();
        benchmark::DoNotOptimize(game.game_flags);
    }
}
BENCHMARK(BM_FindLinksSteady)->Arg(LINES)->Arg(MESH)->Arg(RANDOM)->ArgNames({"field"});

// The first search of a full field, which links everything: the board is put back before
// every search (a 400-byte copy, included in the time).
void BM_FindLinksFirst(benchmark::State& state) {
    fresh_play();
    fill(Field(state.range(0)));
    Cell board[FIELD_ROWS][FIELD_COLS];
    static_assert(sizeof board == sizeof game.board);
    __builtin_memcpy(board, game.board, sizeof board);
    for (auto _ : state) {
        __builtin_memcpy(game.board, board, sizeof board);
        find_links();
        benchmark::DoNotOptimize(game.game_flags);
    }
}
BENCHMARK(BM_FindLinksFirst)->Arg(LINES)->Arg(MESH)->ArgNames({"field"});

// Play ticks while a clear of a full field animates; the record is put back at the commit so
// that every measured tick is one of the animation.
void BM_PlayTickDuringClear(benchmark::State& state) {
    fresh_play();
    fill(Field(state.range(0)));
    game_step();  // the search links the field and the clear starts
    const GameState start = game;
    alloc_counter::reset();
    long ticks = 0;
    for (auto _ : state) {
        alloc_counter::start();
        game_step();
        alloc_counter::stop();
        ++ticks;
        if (game.clear_step != 1) game = start;
    }
    state.counters["allocs_per_tick"] =
        benchmark::Counter(double(alloc_counter::new_calls() + alloc_counter::malloc_calls()) /
                           double(ticks ? ticks : 1));
}
BENCHMARK(BM_PlayTickDuringClear)->Arg(LINES)->Arg(MESH)->ArgNames({"field"});

}  // namespace

BENCHMARK_MAIN();
