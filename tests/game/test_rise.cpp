// Rising rows: the generator, the row build and its rules, the timing of a rise, the shift
// with its top-out, NEXT and the clear's hold on the timer.
#include "platform/win/win_user.h"
#include "support.h"

namespace {

using test::set_rows;
using test::shape_at;
using test::tap;

constexpr int32_t IN = CELL_INCOMING;
constexpr int32_t FRESH_IN = CELL_FRESH | CELL_INCOMING;

// The generator's state after `draws` more draws (the linear congruence itself).
uint32_t seed_after(uint32_t seed, int draws) {
    for (int i = 0; i < draws; ++i) seed = seed * 1103515245u + 12345u;
    return seed;
}

struct RandomCase {
    uint32_t seed;
    int n;
    std::vector<int> values;
};
// Golden values of ((seed' >> 16) * n) >> 16 for the first draws after the seed.
const RandomCase RANDOM_CASES[] = {
    {0, 4, {0, 3, 2, 3, 0, 3}},
    {1, 4, {1, 2, 0, 3, 3, 2}},
    {12345, 4, {3, 2, 3, 0, 3, 0}},
    {0xDEADBEEF, 4, {0, 2, 1, 1, 1, 1}},
};

TEST(Random, GoldenSequences) {
    for (const RandomCase& c : RANDOM_CASES) {
        random_seed = c.seed;
        for (size_t i = 0; i < c.values.size(); ++i) {
            EXPECT_EQ(random_int(c.n), c.values[i]) << "seed " << c.seed << " draw " << i;
        }
    }
    random_seed = 0;
    for (int i = 0; i < 6; ++i) random_int(4);
    EXPECT_EQ(random_int(5), 1);
    EXPECT_EQ(random_int(5), 4);
    EXPECT_EQ(random_int(5), 3);
    EXPECT_EQ(random_int(65535), 8409);
    EXPECT_EQ(random_seed, 0x20DA7756u);
}

TEST(Random, StaysInRange) {
    random_seed = 99;
    for (int n : {1, 2, 4, 5, 7, 65535}) {
        for (int i = 0; i < 2000; ++i) {
            const int v = random_int(n);
            ASSERT_GE(v, 0);
            ASSERT_LT(v, n);
        }
    }
}

class Rise : public test::CoreTest {
   protected:
    // Runs the rise step alone until the row is built (NEXT at once).
    void build_now() {
        game.game_flags |= FLAG_RISE_NOW;
        rise_tick();
    }
};

struct BuildCase {
    const char* name;
    uint32_t seed;
    int32_t rise_count;              // before the build
    std::vector<int> column_panels;  // panels per column, stacked from row 9 up
    int32_t incoming[FIELD_COLS];    // expected words
    int draws;                       // generator steps the build takes
};
void PrintTo(const BuildCase& c, std::ostream* os) {
    *os << c.name;
}
const BuildCase BUILD_CASES[] = {
    // Empty field: four random placements; columns may repeat, so fewer panels.
    {"empty_field_three_panels",
     7,
     0,
     {0, 0, 0, 0, 0},
     {4 | FRESH_IN, 1 | FRESH_IN, 2 | FRESH_IN, IN, IN},
     8},
    {"empty_field_two_panels",
     2024,
     0,
     {0, 0, 0, 0, 0},
     {IN, 2 | FRESH_IN, IN, 1 | FRESH_IN, IN},
     8},
    // A tall column and empty ones: the rightmost empty column (3) gets the first panel.
    {"rightmost_empty_column_first",
     7,
     0,
     {0, 2, 0, 0, 1},
     {1 | FRESH_IN, IN, 3 | FRESH_IN, 4 | FRESH_IN, IN},
     7},
    // The sixth row has a single panel, and the rule places it.
    {"sixth_row_single_panel_by_rule", 7, 5, {2, 0, 1, 1, 1}, {IN, 4 | FRESH_IN, IN, IN, IN}, 1},
    {"sixth_row_single_random_panel", 7, 5, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, 2},
    // Every column holds a panel, or none holds two: no rule.
    {"no_empty_column", 7, 0, {1, 2, 1, 1, 1}, {0, 0, 0, 0, 0}, 8},
    {"no_tall_column", 7, 0, {1, 1, 0, 1, 0}, {0, 0, 0, 0, 0}, 8},
};
class RowBuild : public Rise, public ::testing::WithParamInterface<BuildCase> {};

TEST_P(RowBuild, PlacesPanelsByTheRule) {
    const BuildCase& c = GetParam();
    for (int col = 0; col < FIELD_COLS; ++col) {
        for (int k = 0; k < c.column_panels[col]; ++k) game.board[9 - k][col].word = 2;
    }
    game.rise_count = c.rise_count;
    random_seed = c.seed;
    build_now();
    EXPECT_EQ(random_seed, seed_after(c.seed, c.draws));
    EXPECT_EQ(game.rise_count, c.rise_count == 5 ? 0 : c.rise_count + 1);
    EXPECT_EQ(game.rise_phase, 1);
    EXPECT_NE(game.game_flags & FLAG_RISING, 0);
    EXPECT_EQ(game.game_flags & FLAG_RISE_NOW, 0);
    int panels = 0;
    for (int col = 0; col < FIELD_COLS; ++col) {
        const int32_t w = game.incoming[col].word;
        EXPECT_NE(w & CELL_INCOMING, 0);
        if (w & CELL_SHAPE) {
            ++panels;
            EXPECT_NE(w & CELL_FRESH, 0);
        }
        if (c.incoming[col] != 0) {
            EXPECT_EQ(w, c.incoming[col]) << "column " << col;
        }
    }
    EXPECT_GE(panels, 1);
    EXPECT_LE(panels, c.rise_count == 5 ? 1 : 4);
}

INSTANTIATE_TEST_SUITE_P(Cases, RowBuild, ::testing::ValuesIn(BUILD_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// Counting from a new game, every sixth row has one panel.
TEST_F(Rise, EverySixthRowHasOnePanel) {
    random_seed = 5;
    for (int row = 1; row <= 12; ++row) {
        const uint32_t before = random_seed;
        game.rise_phase = 0;
        build_now();
        const bool single = row % 6 == 0;
        EXPECT_EQ(random_seed, seed_after(before, single ? 2 : 8)) << "row " << row;
        for (auto& r : game.board)
            for (Cell& cell : r) cell = Cell{0, 0};  // keep the field empty
    }
}

// The whole timing of a rise at level 0 from a new game, tick by tick.
TEST_F(Rise, TimingOfOneRise) {
    random_seed = 7;
    struct Expect {
        int tick;
        int32_t phase, scroll, slide, blink, timer;
        bool rising;
    };
    const Expect expected[] = {
        {1, 0, 0, 0, 0, 1, false},      {120, 0, 0, 0, 0, 120, false},
        {121, 1, 0, 0, 0, 120, true},   {122, 1, 4, 0, 0, 120, true},
        {124, 1, 12, 0, 0, 120, true},  {125, 2, 0, 0, 0, 120, true},
        {126, 2, 0, 32, 0, 120, true},  {128, 2, 0, 96, 0, 120, true},
        {129, 3, 0, 0, 1, 120, false},  {130, 3, 0, 0, 2, 120, false},
        {157, 3, 0, 0, 29, 120, false}, {158, 0, 0, 0, 0, 0, false},
        {278, 0, 0, 0, 0, 120, false},  {279, 1, 0, 0, 0, 120, true},
    };
    int tick = 0;
    for (const Expect& e : expected) {
        while (tick < e.tick) {
            game_step();
            ++tick;
        }
        EXPECT_EQ(game.rise_phase, e.phase) << "tick " << tick;
        EXPECT_EQ(game.rise_scroll, e.scroll) << "tick " << tick;
        EXPECT_EQ(game.rise_slide, e.slide) << "tick " << tick;
        EXPECT_EQ(game.rise_blink, e.blink) << "tick " << tick;
        EXPECT_EQ(game.rise_timer, e.timer) << "tick " << tick;
        EXPECT_EQ((game.game_flags & FLAG_RISING) != 0, e.rising) << "tick " << tick;
        if (tick == 125) {
            // The shift: row 9 took the incoming row, still marked incoming and fresh.
            EXPECT_EQ(game.board[9][0].word, 4 | FRESH_IN);
            EXPECT_EQ(game.incoming[0].word, 4 | FRESH_IN);  // kept until the next build
        }
        if (tick == 129) {
            EXPECT_EQ(game.board[9][0].word, 4 | CELL_FRESH);
        }
        if (tick == 158) {
            EXPECT_EQ(game.board[9][0].word, 4);
        }
    }
}

// At level 21 the interval is 0: each row is built in the tick after the last blink ended.
TEST_F(Rise, LevelTwentyOneRisesBackToBack) {
    game.score = 250000;
    random_seed = 3;
    ticks(1);
    EXPECT_EQ(game.level, 21);
    EXPECT_EQ(game.rise_phase, 1);  // built in the first tick
    ticks(37);
    EXPECT_EQ(game.rise_phase, 0);
    ticks(1);
    EXPECT_EQ(game.rise_phase, 1);
}

struct ShiftCase {
    const char* name;
    int32_t row0_word;  // word of board[0][2] before the shift
    bool topped_out;
};
void PrintTo(const ShiftCase& c, std::ostream* os) {
    *os << c.name;
}
const ShiftCase SHIFT_CASES[] = {
    {"empty_top_row", 0, false},
    {"panel_in_top_row", 3, true},
    {"linked_panel_in_top_row", 3 | CELL_LINKED, true},
    {"incoming_mark_alone", CELL_INCOMING, false},
};
class Shift : public Rise, public ::testing::WithParamInterface<ShiftCase> {};

TEST_P(Shift, TopRowPanelTopsOutAndTheShiftStillHappens) {
    test::install_sounds();
    const ShiftCase& c = GetParam();
    game.board[0][2].word = c.row0_word;
    game.board[1][2] = Cell{2 | CELL_LINKED, 1};
    game.game_flags |= FLAG_POPUP;
    game.popup_timer = 100;
    game.rise_phase = 1;
    game.rise_scroll = 12;
    game.incoming[1].word = 4 | FRESH_IN;
    rise_tick();
    hand_over_sounds();
    EXPECT_EQ(game.rise_phase, 2);
    EXPECT_EQ(game.board[0][2].word, 2 | CELL_LINKED);
    EXPECT_EQ(game.board[0][2].pending, 1);
    EXPECT_EQ(game.board[9][1].word, 4 | FRESH_IN);
    EXPECT_EQ(game.game_phase, c.topped_out ? PHASE_TOPPED_OUT : PHASE_PLAY);
    EXPECT_EQ((game.game_flags & FLAG_TOPPED_OUT) != 0, c.topped_out);
    EXPECT_EQ((game.game_flags & FLAG_POPUP) != 0, !c.topped_out);
    if (c.topped_out) {
        EXPECT_EQ(current_sound(), SOUND_TOPPED_OUT);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Shift, ::testing::ValuesIn(SHIFT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Rise, ShiftMovesCursorAndSwapRowUp) {
    const struct {
        int32_t cursor_before, cursor_after, swap_before, swap_after;
    } cases[] = {{0, 0, 0, -1}, {8, 7, 8, 7}, {4, 3, 3, 2}};
    for (const auto& c : cases) {
        game.cursor_row = c.cursor_before;
        game.swap_row = c.swap_before;
        game.rise_phase = 1;
        game.rise_scroll = 12;
        rise_tick();
        EXPECT_EQ(game.cursor_row, c.cursor_after);
        EXPECT_EQ(game.swap_row, c.swap_after);
    }
}

// While linked panels are cleared the timer stands and no row is built; NEXT waits.
TEST_F(Rise, ClearingHoldsTheTimerAndTheBuild) {
    set_rows(5, {"44444"});
    game.board[9][0].word = 1;
    game.rise_timer = 50;
    ticks(1);  // the timer counts before the search finds the line
    ASSERT_NE(game.game_flags & FLAG_CLEARING, 0);
    EXPECT_EQ(game.rise_timer, 51);
    tap(win::VK_RETURN);  // NEXT cuts the clear short and asks for a row
    ticks(1);
    EXPECT_EQ(game.clear_step, 2);
    EXPECT_NE(game.game_flags & FLAG_RISE_NOW, 0);
    EXPECT_EQ(game.rise_phase, 0);
    ticks(1);  // the finish: the build still waits (it runs before the finish)
    EXPECT_EQ(game.game_flags & FLAG_CLEARING, 0);
    EXPECT_EQ(game.rise_phase, 0);
    EXPECT_EQ(game.rise_timer, 51);
    ticks(1);
    EXPECT_EQ(game.rise_phase, 1);
    EXPECT_EQ(game.game_flags & FLAG_RISE_NOW, 0);
}

// A rise under way goes on during a clear and carries the linked panels up.
TEST_F(Rise, RiseUnderWayCarriesLinkedPanels) {
    set_rows(5, {"44444"});
    game.board[9][0].word = 1;
    game.rise_phase = 1;
    game.rise_scroll = 8;
    ticks(1);  // scroll 12, the line is linked
    ticks(1);  // shift
    EXPECT_EQ(game.board[4][0].word, 4 | CELL_LINKED);
    EXPECT_EQ(game.rise_phase, 2);
}

// NEXT during the scroll: the row comes in without its blink and the next one starts at once.
TEST_F(Rise, NextDuringScrollSkipsTheBlink) {
    random_seed = 7;
    tap(win::VK_RETURN);
    ticks(1);  // NEXT is read after the rise step: the flag is set for the next tick
    ticks(1);  // build
    EXPECT_EQ(game.rise_phase, 1);
    ticks(1);
    tap(win::VK_RETURN);
    ticks(1);  // scroll 8; NEXT set again
    ticks(2);  // 12, shift
    ticks(4);  // slide 32, 64, 96, end: the blink ends at once
    EXPECT_EQ(game.rise_phase, 0);
    EXPECT_EQ(game.rise_blink, 0);
    EXPECT_EQ(game.rise_timer, 0);
    EXPECT_EQ(game.board[9][0].word & CELL_FRESH, 0);
    ticks(1);
    EXPECT_EQ(game.rise_phase, 1);  // the next row is built in the following tick
}

TEST_F(Rise, NextDuringBlinkEndsItNextTick) {
    game.rise_phase = 3;
    game.rise_blink = 10;
    game.board[9][3].word = 2 | CELL_FRESH;
    game.game_flags |= FLAG_RISE_NOW;
    rise_tick();
    EXPECT_EQ(game.rise_phase, 0);
    EXPECT_EQ(game.rise_blink, 0);
    EXPECT_EQ(game.board[9][3].word, 2);
}

// Paused or inactive: no rise, no search, no clear, no popup.
TEST_F(Rise, PauseAndInactiveStandStill) {
    for (int32_t flag : {FLAG_PAUSED, FLAG_INACTIVE}) {
        test::fresh_play();
        set_rows(9, {"44444"});
        game.game_flags = flag | FLAG_POPUP;
        game.popup_timer = 10;
        game.rise_timer = 119;
        ticks(5);
        EXPECT_EQ(game.rise_timer, 119);
        EXPECT_EQ(test::count_linked(), 0);
        EXPECT_EQ(game.popup_timer, 10);
        EXPECT_EQ(game.phase_ticks, 5);  // the play tick itself counts on
    }
}

// Two runs with the same seed and the same play build the same rows.
TEST_F(Rise, SameSeedSameRows) {
    std::vector<int32_t> runs[2];
    for (auto& words : runs) {
        test::fresh_play();
        random_seed = 424242;
        for (int i = 0; i < 600; ++i) {
            if (i % 50 == 0) tap(win::VK_RETURN);
            game_step();
            for (const Cell& c : game.incoming) words.push_back(c.word);
        }
    }
    EXPECT_EQ(runs[0], runs[1]);
}

}  // namespace
