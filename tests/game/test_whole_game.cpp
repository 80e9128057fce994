// Whole games on the headless backend: keys through the key state, the clock advanced 32 ms
// per tick with the sounds playing, thousands of ticks with a fixed seed; through a clear, a
// top-out, YES, a second game, NO and FLAG_QUIT. Checks the record's ranges after every tick
// and that play_tick never allocates.
#include "platform/win/win_user.h"
#include "support.h"
#include "tests/support/alloc_counter.h"

namespace {

using test::tap;

constexpr int32_t KNOWN_FLAGS = FLAG_RISING | FLAG_CLEARING | FLAG_NEW_LINK | FLAG_PAUSED |
                                FLAG_INACTIVE | FLAG_RISE_NOW | FLAG_BANNER_START | FLAG_POPUP |
                                FLAG_BANNER_GAMEOVER | FLAG_CONTINUE_MENU | FLAG_QUIT |
                                FLAG_TOPPED_OUT | FLAG_CURSOR_RAISED;
constexpr int32_t KNOWN_MARKS = CELL_SHAPE | CELL_LINKED | CELL_FRESH | CELL_INCOMING;

// The ranges the record keeps between ticks.
void check_ranges(long tick) {
    SCOPED_TRACE(testing::Message() << "tick " << tick);
    ASSERT_GE(game.cursor_col, 0);
    ASSERT_LE(game.cursor_col, 4);
    ASSERT_GE(game.cursor_row, 0);
    ASSERT_LE(game.cursor_row, 8);
    ASSERT_TRUE(game.swap_phase == 0 ||
                (game.swap_phase >= 60 && game.swap_phase <= 150 && game.swap_phase % 30 == 0));
    if (game.swap_phase != 0) {
        ASSERT_GE(game.swap_row, -1);
        ASSERT_LE(game.swap_row, 8);
    }
    ASSERT_TRUE(game.clear_step >= 0 && game.clear_step <= 2);
    ASSERT_TRUE(game.clear_sprite >= 0 && game.clear_sprite <= 2);
    ASSERT_TRUE(game.clear_ticks >= 0 && game.clear_ticks <= 1);
    ASSERT_TRUE(game.clear_beat >= 0 && game.clear_beat <= 3);
    ASSERT_TRUE(game.clear_sweep_col >= 0 && game.clear_sweep_col <= 4);
    ASSERT_TRUE(game.clear_pass >= 0 && game.clear_pass <= 2);
    ASSERT_TRUE(game.rise_phase >= 0 && game.rise_phase <= 3);
    ASSERT_TRUE(game.rise_scroll == 0 || game.rise_scroll == 4 || game.rise_scroll == 8 ||
                game.rise_scroll == 12);
    ASSERT_TRUE(game.rise_slide == 0 || game.rise_slide == 32 || game.rise_slide == 64 ||
                game.rise_slide == 96);
    ASSERT_TRUE(game.rise_timer >= 0 && game.rise_timer <= 120);
    ASSERT_TRUE(game.rise_blink >= 0 && game.rise_blink <= 29);
    ASSERT_TRUE(game.rise_count >= 0 && game.rise_count <= 5);
    ASSERT_LE(game.popup_timer, 165);
    ASSERT_TRUE(game.score >= 0 && game.score <= SCORE_MAX);
    ASSERT_TRUE(game.level >= 0 && game.level <= 21);
    ASSERT_TRUE(game.game_phase == PHASE_START || game.game_phase == PHASE_PLAY ||
                game.game_phase == PHASE_END || game.game_phase == PHASE_TOPPED_OUT);
    ASSERT_EQ(game.game_flags & ~KNOWN_FLAGS, 0);
    ASSERT_LE(game.end_ticks, 151);
    ASSERT_LE(game.topout_ticks, 120);
    for (int r = 0; r < FIELD_ROWS; ++r) {
        for (int c = 0; c < FIELD_COLS; ++c) {
            const Cell& cell = game.board[r][c];
            ASSERT_EQ(cell.word & ~KNOWN_MARKS, 0);
            ASSERT_LE(cell.word & CELL_SHAPE, 4);
            ASSERT_EQ(cell.pending & ~CELL_SHAPE, 0);
            if (cell.pending) {
                ASSERT_NE(cell.word & CELL_LINKED, 0);
            }
        }
    }
    ASSERT_EQ(game.mouse_clicked | game.mouse_next, 0);
}

// Exchanges the two cells at (row, col) and (row + 1, col) at once, as a landed swap would;
// false when the swap would not be a plain exchange (linked or incoming cells) or moves nothing.
bool exchange(int row, int col) {
    Cell& upper = game.board[row][col];
    Cell& lower = game.board[row + 1][col];
    if ((upper.word | lower.word) & (CELL_LINKED | CELL_INCOMING)) return false;
    if (((upper.word | lower.word) & CELL_SHAPE) == 0) return false;
    const int32_t u = upper.word & ~CELL_FRESH;
    upper.word = lower.word & ~CELL_FRESH;
    lower.word = u;
    return true;
}

bool links_now() {
    find_links();
    return (game.game_flags & FLAG_NEW_LINK) != 0;
}

// Would the swap at (row, col), then maybe one more swap, link a new line?
bool swap_links(int row, int col, int lowest, bool look_further) {
    const GameState saved = game;
    bool links = false;
    if (exchange(row, col)) {
        const GameState after = game;
        links = links_now();
        for (int r = 0; look_further && !links && r <= lowest; ++r) {
            for (int c = 0; !links && c < FIELD_COLS; ++c) {
                game = after;
                links = exchange(r, c) && links_now();
            }
        }
    }
    game = saved;
    return links;
}

// A player: walks the cursor to the nearest swap that makes a line (or, failing that, the
// nearest that makes one with one more swap) and swaps there, one key press at a time with a free
// tick in between (a key held over two samples is one press).
class Player {
   public:
    void act() {
        if (rest_) {
            rest_ = false;
            return;
        }
        if (game.game_phase != PHASE_PLAY || game.swap_phase != 0 ||
            (game.game_flags & FLAG_CLEARING)) {
            return;
        }
        const int lowest = (game.game_flags & FLAG_RISING) ? 7 : 8;
        int best_row = -1, best_col = -1, best_distance = 1000;
        for (bool further : {false, true}) {
            for (int r = 0; r <= lowest; ++r) {
                for (int c = 0; c < FIELD_COLS; ++c) {
                    const int distance =
                        std::abs(r - game.cursor_row) + std::abs(c - game.cursor_col);
                    if (distance < best_distance && swap_links(r, c, lowest, further)) {
                        best_distance = distance;
                        best_row = r;
                        best_col = c;
                    }
                }
            }
            if (best_row >= 0) break;
        }
        if (best_row < 0) return;
        if (best_distance == 0) {
            press(win::VK_SPACE);
            ++swaps;
        } else {
            if (best_row < game.cursor_row) press(win::VK_UP);
            if (best_row > game.cursor_row) press(win::VK_DOWN);
            if (best_col < game.cursor_col) press(win::VK_LEFT);
            if (best_col > game.cursor_col) press(win::VK_RIGHT);
        }
    }
    int swaps = 0;

   private:
    void press(int key) {
        tap(key);
        rest_ = true;
    }
    bool rest_ = false;
};

class WholeGame : public test::CoreTest {
   protected:
    void SetUp() override {
        CoreTest::SetUp();
        test::install_sounds();
        new_game_reset();
        random_seed = 20240601;
    }

    // One step of the main loop: 32 ms pass, then the tick; the record is checked after it.
    void step() {
        headless::advance_ms(32);
        alloc_counter::reset();
        alloc_counter::start();
        game_step();
        alloc_counter::stop();
        ASSERT_EQ(alloc_counter::new_calls() + alloc_counter::malloc_calls(), 0)
            << "play_tick allocated, tick " << tick_;
        ++tick_;
        check_ranges(tick_);
        if (game.clear_step == 2) ++commits_;
    }
    // Steps until `done` holds, at most `limit` ticks; false when it never did.
    template <class Done>
    bool run_until(Done done, long limit) {
        for (long i = 0; i < limit; ++i) {
            if (done()) return true;
            step();
            if (HasFatalFailure()) return false;
        }
        return done();
    }
    // Asks for rows until the field tops out.
    bool top_out() {
        long n = 0;
        return run_until(
            [&] {
                if (game.game_phase == PHASE_PLAY && ++n % 2 == 0) tap(win::VK_RETURN);
                return game.game_phase == PHASE_TOPPED_OUT;
            },
            20000);
    }

    long tick_ = 0;
    int commits_ = 0;
};

TEST_F(WholeGame, ClearTopOutYesSecondGameNoQuit) {
    // The banner: a press starts play.
    step();
    EXPECT_EQ(game.game_phase, PHASE_START);
    tap(win::VK_SPACE);
    step();
    ASSERT_EQ(game.game_phase, PHASE_PLAY);

    // The player plays on, through its clears, until the rising rows top the field out.
    Player player;
    ASSERT_TRUE(run_until(
        [&] {
            player.act();
            return game.game_phase != PHASE_PLAY;
        },
        30000));
    ASSERT_EQ(game.game_phase, PHASE_TOPPED_OUT);
    EXPECT_GE(tick_, 2000);
    EXPECT_GE(commits_, 1);
    EXPECT_GE(player.swaps, 1);
    EXPECT_GE(game.score, 500);
    EXPECT_EQ(game.high_score, game.score);
    const int32_t first_score = game.score;
    EXPECT_NE(game.game_flags & FLAG_TOPPED_OUT, 0);
    const GameState frozen = game;
    ASSERT_TRUE(run_until([] { return game.game_phase == PHASE_END; }, 200));
    EXPECT_EQ(game.topout_ticks, 120);
    for (int r = 0; r < FIELD_ROWS; ++r)
        for (int c = 0; c < FIELD_COLS; ++c)
            EXPECT_EQ(game.board[r][c].word, frozen.board[r][c].word);

    // The continue menu: YES.
    step();
    EXPECT_NE(game.game_flags & FLAG_CONTINUE_MENU, 0);
    EXPECT_EQ(game.continue_choice, 0);
    tap(win::VK_SPACE);
    step();
    ASSERT_EQ(game.game_phase, PHASE_START);
    EXPECT_EQ(game.score, 0);
    EXPECT_EQ(game.game_flags, FLAG_BANNER_START);
    EXPECT_GE(game.high_score, first_score);

    // The second game: the banner times out, then rows until it tops out again.
    ASSERT_TRUE(run_until([] { return game.game_phase == PHASE_PLAY; }, 100));
    ASSERT_TRUE(top_out());
    ASSERT_TRUE(run_until([] { return game.game_phase == PHASE_END; }, 200));
    step();  // the menu opens

    // NO: the game-over banner, then FLAG_QUIT in the 152nd tick after it.
    tap(win::VK_DOWN);
    step();
    EXPECT_EQ(game.continue_choice, 1);
    step();
    tap(win::VK_RETURN);
    step();
    step();
    EXPECT_EQ(game.game_flags, FLAG_BANNER_GAMEOVER);
    const long banner_tick = tick_;
    ASSERT_TRUE(run_until([] { return (game.game_flags & FLAG_QUIT) != 0; }, 400));
    EXPECT_EQ(tick_ - banner_tick, 152);
    EXPECT_GE(game.high_score, first_score);

    // The sounds were heard along the way.
    long sounding = 0;
    for (int16_t s : headless::audio_recorded()) sounding += s != 0;
    EXPECT_GT(sounding, 11025);
}

// The same seed and the same keys give the same game, tick for tick.
TEST_F(WholeGame, SameSeedSameGame) {
    std::vector<uint64_t> traces[2];
    for (auto& trace : traces) {
        test::fresh_play();
        new_game_reset();
        random_seed = 777;
        Player player;
        for (int i = 0; i < 4000 && game.game_phase != PHASE_TOPPED_OUT; ++i) {
            player.act();
            step();
            uint64_t h = 1469598103934665603ull;  // FNV-1a over the record
            const auto* bytes = reinterpret_cast<const unsigned char*>(&game);
            for (size_t k = 0; k < sizeof game; ++k) h = (h ^ bytes[k]) * 1099511628211ull;
            trace.push_back(h);
        }
    }
    EXPECT_EQ(traces[0], traces[1]);
    EXPECT_GT(traces[0].size(), 500u);
}

}  // namespace
