// Clearing and scoring through the play tick: the sweep, the commit, the finish, the all-clear
// bonus and the popup.
#include "platform/win/win_user.h"
#include "support.h"

namespace {

using test::count_linked;
using test::set_rows;
using test::shape_at;
using test::tap;

class Clear : public test::CoreTest {
   protected:
    void SetUp() override {
        CoreTest::SetUp();
        test::install_sounds();
    }
};

// A line of five with one more panel elsewhere (no all-clear), not cut short.
TEST_F(Clear, FullAnimationCommitsInTick120AndFinishesAfter) {
    set_rows(9, {"44444"});
    game.board[3][2].word = 4;
    game.cursor_col = 1;
    game.cursor_row = 7;

    ticks(1);  // the line is found: animation tick 1
    EXPECT_EQ(count_linked(), 5);
    EXPECT_EQ(game.clear_step, 1);
    EXPECT_EQ(current_sound(), SOUND_CLEAR);
    EXPECT_EQ(game.popup_timer, 164);  // 165, then the popup's own tick
    EXPECT_EQ(game.popup_value, 500);
    EXPECT_NE(game.game_flags & FLAG_POPUP, 0);

    ticks(118);  // animation tick 119
    EXPECT_EQ(game.clear_step, 1);
    EXPECT_EQ(count_linked(), 5);
    EXPECT_EQ(game.score, 0);

    ticks(1);  // animation tick 120: the commit
    EXPECT_EQ(game.clear_step, 2);
    EXPECT_EQ(count_linked(), 0);
    for (int c = 0; c < FIELD_COLS; ++c) EXPECT_EQ(game.board[9][c].word, 0);
    EXPECT_EQ(game.score, 500);
    EXPECT_NE(game.game_flags & FLAG_CLEARING, 0);
    EXPECT_EQ(current_sound(), SOUND_CLEAR);

    ticks(1);  // the finish
    EXPECT_EQ(game.game_flags & FLAG_CLEARING, 0);
    EXPECT_EQ(game.clear_step, 0);
    EXPECT_EQ(current_sound(), -1);
    EXPECT_EQ(game.score, 500);  // a panel is left: no bonus

    // The popup raised in tick 1 goes in tick 165.
    ticks(164 - 121);
    EXPECT_NE(game.game_flags & FLAG_POPUP, 0);
    EXPECT_EQ(game.popup_rise, 164);
    ticks(1);
    EXPECT_EQ(game.game_flags & FLAG_POPUP, 0);
    EXPECT_EQ(game.popup_rise, 0);
}

// The sweep's frames and column over the first ticks of the animation.
TEST_F(Clear, SweepFramesAndColumns) {
    set_rows(9, {"44444"});
    game.board[3][2].word = 4;
    struct Seen {
        int32_t sprite, col, pass;
    };
    const Seen expected[] = {
        {0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 0, 0},
        {2, 0, 0}, {1, 0, 0}, {1, 1, 0},  // tick 8 moves the sweep on after setting its frame
        {0, 1, 0}, {0, 1, 0}, {1, 1, 0},
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        ticks(1);
        EXPECT_EQ(game.clear_sprite, expected[i].sprite) << "tick " << i + 1;
        EXPECT_EQ(game.clear_sweep_col, expected[i].col) << "tick " << i + 1;
        EXPECT_EQ(game.clear_pass, expected[i].pass) << "tick " << i + 1;
    }
    ticks(40 - 11);  // one whole pass
    EXPECT_EQ(game.clear_sweep_col, 0);
    EXPECT_EQ(game.clear_pass, 1);
}

struct CutCase {
    const char* name;
    int mouse_mode;
    bool next_key;     // NEXT tapped before the tick the line is found
    bool right_click;  // mouse_next set before that tick
    bool cut;          // the commit happens in that same tick
};
void PrintTo(const CutCase& c, std::ostream* os) {
    *os << c.name;
}
const CutCase CUT_CASES[] = {
    {"next_key_in_keyboard_mode", 0, true, false, true},
    {"right_click_in_mouse_mode", 1, false, true, true},
    {"next_key_in_mouse_mode", 1, true, false, false},
    {"right_click_in_keyboard_mode", 0, false, true, false},
};
class ClearCut : public Clear, public ::testing::WithParamInterface<CutCase> {};

TEST_P(ClearCut, NextCutsTheAnimationShortInItsOwnMode) {
    const CutCase& c = GetParam();
    game.mouse_mode = c.mouse_mode;
    set_rows(9, {"44444"});
    game.board[3][2].word = 4;
    if (c.next_key) tap(win::VK_RETURN);
    if (c.right_click) game.mouse_next = 1;
    ticks(1);
    EXPECT_EQ(game.clear_step, c.cut ? 2 : 1);
    EXPECT_EQ(game.score, c.cut ? 500 : 0);
    EXPECT_EQ(count_linked(), c.cut ? 0 : 5);
    ticks(1);
    EXPECT_EQ((game.game_flags & FLAG_CLEARING) != 0, !c.cut);
}

INSTANTIATE_TEST_SUITE_P(Modes, ClearCut, ::testing::ValuesIn(CUT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// A line of six grows to nine before the commit: the clear pays 9 * 5 * 100 once.
TEST_F(Clear, GrowingClearPaysForItsFinalSize) {
    set_rows(4, {"..3..", "44444"});
    game.board[0][4].word = 1;  // keeps the field from being cleared completely
    ticks(1);
    EXPECT_EQ(count_linked(), 6);
    EXPECT_EQ(game.popup_value, 1200);
    ticks(9);
    const int32_t timer = game.popup_timer;
    set_rows(4, {"333.."});
    game.board[4][3].word = 3;
    ticks(1);
    EXPECT_EQ(count_linked(), 9);
    EXPECT_EQ(game.popup_value, 4500);
    EXPECT_EQ(game.popup_timer, timer - 1);  // a growing clear keeps its timer
    EXPECT_EQ(game.clear_step, 1);
    ticks(109);  // animation tick 120
    EXPECT_EQ(game.clear_step, 2);
    EXPECT_EQ(game.score, 4500);
    ticks(1);
    EXPECT_EQ(game.score, 4500);
}

// A swap into a linked cell: the panel waits behind it and takes its place at the commit.
TEST_F(Clear, SwapIntoLinkedCellShowsAfterCommit) {
    set_rows(8, {"..1..", "44444"});
    game.cursor_col = 2;
    game.cursor_row = 8;
    ticks(1);
    ASSERT_EQ(count_linked(), 5);
    tap(win::VK_SPACE);
    ticks(5);  // start and land
    EXPECT_EQ(game.swap_phase, 0);
    EXPECT_EQ(game.board[8][2].word, 0);  // the plain panel's cell gave it away
    EXPECT_EQ(game.board[9][2].word, 4 | CELL_LINKED);
    EXPECT_EQ(game.board[9][2].pending, 1);
    ticks(120 - 6);
    EXPECT_EQ(game.clear_step, 2);
    EXPECT_EQ(game.board[9][2].word, 1);
    EXPECT_EQ(game.board[9][2].pending, 0);
    for (int c : {0, 1, 3, 4}) EXPECT_EQ(game.board[9][c].word, 0);
}

TEST_F(Clear, AllClearPaysTheBonus) {
    set_rows(9, {"44444"});
    tap(win::VK_RETURN);
    ticks(1);  // found and committed at once
    EXPECT_EQ(game.score, 500);
    ticks(1);  // the finish
    EXPECT_EQ(game.score, 10500);
    EXPECT_EQ(game.popup_col, 2);
    EXPECT_EQ(game.popup_row, 6);
    EXPECT_EQ(game.popup_value, 10000);
    EXPECT_EQ(game.popup_timer, 89);
    EXPECT_NE(game.game_flags & FLAG_POPUP, 0);
    EXPECT_EQ(current_sound(), SOUND_FANFARE);
    ticks(88);
    EXPECT_NE(game.game_flags & FLAG_POPUP, 0);
    ticks(1);
    EXPECT_EQ(game.game_flags & FLAG_POPUP, 0);
}

// The sixth panel is carried by a swap still under way at the finish: it counts.
TEST_F(Clear, PanelCarriedBySwapPreventsTheBonus) {
    set_rows(9, {"44444"});
    game.board[3][2].word = 2;
    game.cursor_col = 2;
    game.cursor_row = 3;
    tap(win::VK_RETURN);
    tap(win::VK_SPACE);
    ticks(1);  // commit, and the swap starts
    ASSERT_EQ(game.clear_step, 2);
    ASSERT_NE(game.swap_phase, 0);
    EXPECT_EQ(game.board[3][2].word, 0);
    ticks(1);  // the finish, the swap still under way
    EXPECT_EQ(game.game_flags & FLAG_CLEARING, 0);
    EXPECT_EQ(game.score, 500);
}

TEST_F(Clear, ScoreSaturates) {
    game.score = 9999500;
    set_rows(4, {"..3..", "44444"});
    game.board[0][0].word = 1;
    tap(win::VK_RETURN);
    ticks(1);
    EXPECT_EQ(game.score, SCORE_MAX);
    // The all-clear bonus saturates too.
    test::fresh_play();
    game.score = 9995000;
    set_rows(9, {"44444"});
    tap(win::VK_RETURN);
    ticks(2);
    EXPECT_EQ(game.score, SCORE_MAX);
}

// The pause freezes the animation and the popup and silences the clear for good.
TEST_F(Clear, PauseFreezesAndSilences) {
    set_rows(9, {"44444"});
    game.board[3][2].word = 4;
    ticks(10);
    tap('S');
    ticks(1);  // the clear still runs in this tick; the cursor step then pauses
    const GameState before = game;
    EXPECT_NE(game.game_flags & FLAG_PAUSED, 0);
    EXPECT_EQ(current_sound(), -1);
    ticks(50);
    EXPECT_EQ(game.clear_step, before.clear_step);
    EXPECT_EQ(game.clear_sprite, before.clear_sprite);
    EXPECT_EQ(game.clear_ticks, before.clear_ticks);
    EXPECT_EQ(game.clear_beat, before.clear_beat);
    EXPECT_EQ(game.clear_sweep_col, before.clear_sweep_col);
    EXPECT_EQ(game.popup_timer, before.popup_timer);
    EXPECT_EQ(game.popup_rise, before.popup_rise);
    tap('S');
    ticks(1);  // resumed only in the cursor step: the clear stands still once more
    EXPECT_EQ(game.game_flags & FLAG_PAUSED, 0);
    EXPECT_EQ(game.clear_ticks, before.clear_ticks);
    EXPECT_EQ(current_sound(), -1);  // the loop does not come back
    ticks(120 - 11);
    EXPECT_EQ(game.clear_step, 2);
    EXPECT_EQ(game.score, 500);
}

// The commit puts waiting panels in place that form a line: it is found in the finish tick,
// the finish still ends the clear, and the next tick starts a new one.
TEST_F(Clear, LineFormedByTheCommitStartsANewClear) {
    set_rows(9, {"44444"});
    for (int c = 0; c < FIELD_COLS; ++c) game.board[9][c].pending = 4;
    tap(win::VK_RETURN);
    ticks(1);  // commit: the waiting panels take the cells, unlinked
    EXPECT_EQ(count_linked(), 0);
    EXPECT_EQ(shape_at(9, 0), 4);
    game.popup_value = 0;
    ticks(1);  // the finish: the new line is linked and valued, yet the clear ends
    EXPECT_EQ(count_linked(), 5);
    EXPECT_EQ(game.popup_value, 500);
    EXPECT_EQ(game.game_flags & FLAG_CLEARING, 0);
    EXPECT_EQ(game.clear_step, 0);
    EXPECT_EQ(game.score, 500);  // panels remain: no bonus
    ticks(1);
    EXPECT_NE(game.game_flags & FLAG_CLEARING, 0);
    EXPECT_EQ(game.clear_step, 1);
    EXPECT_EQ(game.popup_timer, 164);
    EXPECT_EQ(current_sound(), SOUND_CLEAR);
}

// A popup that starts while another is shown continues from its rise.
TEST_F(Clear, NewPopupKeepsTheRise) {
    set_rows(9, {"44444"});
    tap(win::VK_RETURN);
    ticks(2);  // the clear and the all-clear bonus right after it
    EXPECT_EQ(game.popup_value, 10000);
    EXPECT_EQ(game.popup_rise, 2);
}

}  // namespace
