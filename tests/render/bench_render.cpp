// The cost of one paint of the play screen on a busy frame: a full field with a clear under
// way, a swap in flight, rows rising, the popup and the danger lamp.
#include <benchmark/benchmark.h>

#include "game/game.h"
#include "platform/headless/headless.h"
#include "platform/services/resource_table.h"
#include "platform/win/win.h"
#include "render/play_screen.h"
#include "render/sprites.h"
#include "sound/sound.h"
#include "tests/render/screen_setup.h"
#include "tests/render/test_sheet.h"

namespace {

win::HWND open_screen() {
    headless::reset();
    int count = 0;
    const win::ResourceEntry* table = test_sheet::table(nullptr, 0, &count, false, true);
    return open_play_screen(table, count, 100, 100);
}

void busy_field() {
    game = GameState{};
    new_game_reset();
    game.game_flags = FLAG_CLEARING | FLAG_POPUP | FLAG_RISING;
    for (int row = 0; row < FIELD_ROWS; ++row)
        for (int col = 0; col < FIELD_COLS; ++col) game.board[row][col].word = 1 + (row + col) % 4;
    for (int col = 0; col < FIELD_COLS; ++col) {
        game.board[6][col].word = 4 | CELL_LINKED;  // a line being cleared
        game.board[6][col].pending = col % 2 ? 2 : 0;
        game.incoming[col].word = (1 + col % 4) | CELL_INCOMING | CELL_FRESH;
    }
    game.board[3][1] = Cell{0, 0};
    game.board[4][1] = Cell{0, 0};
    game.swap_col = 1;
    game.swap_row = 3;
    game.swap_phase = 90;
    game.swap_upper = 2;
    game.swap_lower = 3;
    game.clear_sweep_col = 2;
    game.clear_sprite = 1;
    game.rise_scroll = 8;
    game.score = 1234567;
    game.popup_value = 4500;
    game.popup_col = 2;
    game.popup_row = 5;
    game.popup_rise = 30;
}

void BM_paint_play_screen(benchmark::State& state) {
    win::HWND window = open_screen();
    busy_field();
    screen_active = 1;
    win::HDC dc = win::GetDC(window);
    for (auto _ : state) {
        paint_play_screen(window, dc);
        ++game.phase_ticks;  // the linked panels flash from one paint to the next
        benchmark::ClobberMemory();
    }
    win::ReleaseDC(window, dc);
    headless::reset();
}
BENCHMARK(BM_paint_play_screen);

// The same busy field painted again and again, unchanged (no panel in the two top rows, so
// that the danger lamp does not blink): every paint gives the picture already shown.
void BM_paint_play_screen_repeated(benchmark::State& state) {
    win::HWND window = open_screen();
    busy_field();
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < FIELD_COLS; ++col) game.board[row][col] = Cell{0, 0};
    screen_active = 1;
    win::HDC dc = win::GetDC(window);
    for (auto _ : state) {
        paint_play_screen(window, dc);
        benchmark::ClobberMemory();
    }
    win::ReleaseDC(window, dc);
    headless::reset();
}
BENCHMARK(BM_paint_play_screen_repeated);

}  // namespace

BENCHMARK_MAIN();
