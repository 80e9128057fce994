// The cursor, NEXT, PAUSE and the swap; the mouse position mapped to a cell.
#include "platform/win/win_user.h"
#include "support.h"

namespace {

using test::set_rows;
using test::tap;

// Sounds go in after the base set-up, which leaves none loaded. Without them current_sound() could
// not tell a move or swap click from silence. Tests here either fill input_pressed and call
// cursor_tick() directly, or tap keys and run whole ticks.
class Cursor : public test::CoreTest {
   protected:
    void SetUp() override {
        CoreTest::SetUp();
        test::install_sounds();
    }
};

// One cursor step: start cell, FLAG_RISING or not, a mask of INPUT_ bits, then the cell wanted and
// whether the move clicks.
struct MoveCase {
    const char* name;
    int32_t row, col;
    bool rising;
    int32_t pressed;
    int32_t want_row, want_col;
    bool sound;
};
// GoogleTest finds this by argument type and prints the case's name in a failure message instead
// of the struct's raw bytes.
void PrintTo(const MoveCase& c, std::ostream* os) {
    *os << c.name;
}
// The cursor marks the upper cell of a pair, so row 8 is its lowest on a field of rows 0 to 9, and
// row 7 while the field rises. UP is chosen before the bounds are looked at: with UP and DOWN
// together at row 0 the cursor stays there instead of going to row 1. The two axes are
// independent, so UP and RIGHT from (5,2) give (4,3).
const MoveCase MOVE_CASES[] = {
    {"up", 5, 2, false, INPUT_UP, 4, 2, true},
    {"up_at_top", 0, 2, false, INPUT_UP, 0, 2, false},
    {"down", 7, 2, false, INPUT_DOWN, 8, 2, true},
    {"down_at_bottom", 8, 2, false, INPUT_DOWN, 8, 2, false},
    {"down_at_7_while_rising", 7, 2, true, INPUT_DOWN, 7, 2, false},
    {"down_to_7_while_rising", 6, 2, true, INPUT_DOWN, 7, 2, true},
    {"left", 3, 2, false, INPUT_LEFT, 3, 1, true},
    {"left_at_edge", 3, 0, false, INPUT_LEFT, 3, 0, false},
    {"right", 3, 3, false, INPUT_RIGHT, 3, 4, true},
    {"right_at_edge", 3, 4, false, INPUT_RIGHT, 3, 4, false},
    {"up_wins_over_down", 5, 2, false, INPUT_UP | INPUT_DOWN, 4, 2, true},
    {"left_wins_over_right", 5, 2, false, INPUT_LEFT | INPUT_RIGHT, 5, 1, true},
    {"up_at_top_blocks_down", 0, 2, false, INPUT_UP | INPUT_DOWN, 0, 2, false},
    {"diagonal", 5, 2, false, INPUT_UP | INPUT_RIGHT, 4, 3, true},
};
class CursorMove : public Cursor, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(CursorMove, StaysInBoundsAndClicksOnlyWhenItMoves) {
    const MoveCase& c = GetParam();
    game.cursor_row = c.row;
    game.cursor_col = c.col;
    if (c.rising) game.game_flags |= FLAG_RISING;
    game.input_pressed = c.pressed;
    cursor_tick();
    // cursor_tick() only requests its sound; the hand-over, which a full tick does itself, has to
    // come before current_sound() is read.
    hand_over_sounds();
    EXPECT_EQ(game.cursor_row, c.want_row);
    EXPECT_EQ(game.cursor_col, c.want_col);
    EXPECT_EQ(current_sound(), c.sound ? SOUND_MOVE : -1);
    EXPECT_EQ(game.swap_phase, 0);
}

// GoogleTest builds the test names from these strings, so they must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, CursorMove, ::testing::ValuesIn(MOVE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// The two cells of a vertical pair as {word, pending}, before the swap and after it has landed.
// `pending` is the shape waiting behind a linked panel, 0 for none.
struct SwapCase {
    const char* name;
    Cell upper, lower;              // before
    Cell upper_after, lower_after;  // after landing
};
void PrintTo(const SwapCase& c, std::ostream* os) {
    *os << c.name;
}
// A linked panel never leaves its cell; the swap moves what waits behind it. With {4 linked, 1}
// over {2, 0}, the waiting 1 goes down and the 2 takes its place behind the 4, giving {4 linked,
// 2} over {1, 0}. Between two linked panels just the waiting shapes change places.
const SwapCase SWAP_CASES[] = {
    {"two_panels", {1, 0}, {2, 0}, {2, 0}, {1, 0}},
    {"two_empty_cells", {0, 0}, {0, 0}, {0, 0}, {0, 0}},
    {"panel_and_empty", {3, 0}, {0, 0}, {0, 0}, {3, 0}},
    {"fresh_panel_stops_blinking", {3 | CELL_FRESH, 0}, {4, 0}, {4, 0}, {3, 0}},
    // A linked panel stays; the plain panel goes behind it and leaves its cell empty.
    {"linked_with_plain", {4 | CELL_LINKED, 0}, {2, 0}, {4 | CELL_LINKED, 2}, {0, 0}},
    {"plain_with_linked", {2, 0}, {4 | CELL_LINKED, 0}, {0, 0}, {4 | CELL_LINKED, 2}},
    // What waits behind a linked panel is what a swap takes out of it.
    {"linked_with_waiting_panel", {4 | CELL_LINKED, 1}, {2, 0}, {4 | CELL_LINKED, 2}, {1, 0}},
    {"two_linked",
     {4 | CELL_LINKED, 1},
     {3 | CELL_LINKED, 0},
     {4 | CELL_LINKED, 0},
     {3 | CELL_LINKED, 1}},
};
class Swap : public Cursor, public ::testing::WithParamInterface<SwapCase> {};

// The starting tick sets the phase to 60, three more bring 90, 120 and 150, and the fifth lands
// the panels. ROTATE is pressed again on the way to show that it neither restarts nor delays the
// swap.
TEST_P(Swap, TakesFiveTicksAndLandsCrosswise) {
    const SwapCase& c = GetParam();
    game.cursor_row = 4;
    game.cursor_col = 1;
    game.board[4][1] = c.upper;
    game.board[5][1] = c.lower;
    game.input_pressed = INPUT_ROTATE;
    cursor_tick();
    hand_over_sounds();
    EXPECT_EQ(current_sound(), SOUND_SWAP);
    EXPECT_EQ(game.swap_row, 4);
    EXPECT_EQ(game.swap_col, 1);
    game.input_pressed = 0;
    for (int32_t phase : {60, 90, 120, 150}) {
        EXPECT_EQ(game.swap_phase, phase);
        // The blink mark is dropped when the panel is picked up, not when it lands.
        EXPECT_EQ(game.swap_upper & CELL_FRESH, 0);
        if (!(c.upper.word & CELL_LINKED)) {
            EXPECT_EQ(game.board[4][1].word, 0);  // the carried panels are in no cell
        }
        if (phase != 150) cursor_tick();
        // The pass at 90 has just ticked to 120; this tick goes on to 150 with ROTATE pressed, and
        // the loop ends there, one tick before the landing.
        if (phase == 90) {
            game.input_pressed = INPUT_ROTATE;  // ignored while a swap is under way
            cursor_tick();
            game.input_pressed = 0;
            EXPECT_EQ(game.swap_phase, 150);
            break;
        }
    }
    cursor_tick();  // the fifth tick lands them
    EXPECT_EQ(game.swap_phase, 0);
    EXPECT_EQ(game.board[4][1].word, c.upper_after.word);
    EXPECT_EQ(game.board[4][1].pending, c.upper_after.pending);
    EXPECT_EQ(game.board[5][1].word, c.lower_after.word);
    EXPECT_EQ(game.board[5][1].pending, c.lower_after.pending);
    EXPECT_EQ(game.game_phase, PHASE_PLAY);
}

INSTANTIATE_TEST_SUITE_P(Cases, Swap, ::testing::ValuesIn(SWAP_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// The swap's phases seen after each play tick, and the cursor free to move meanwhile.
TEST_F(Cursor, SwapPhasesPerTickWhileCursorMoves) {
    set_rows(7, {"..1..", "..2.."});
    tap(win::VK_SPACE);
    ticks(1);
    EXPECT_EQ(game.swap_phase, 60);
    // The swap keeps its own column: the cursor goes to column 1, while the panels still land in
    // column 2.
    tap(win::VK_LEFT);
    ticks(1);
    EXPECT_EQ(game.swap_phase, 90);
    EXPECT_EQ(game.cursor_col, 1);
    ticks(2);
    EXPECT_EQ(game.swap_phase, 150);
    ticks(1);
    EXPECT_EQ(game.swap_phase, 0);
    EXPECT_EQ(test::board_text()[7], "..2..");
    EXPECT_EQ(test::board_text()[8], "..1..");
}

// A swap on rows 8 and 9 follows the shift and lands in rows 7 and 8; the new row 9 is not
// touched.
TEST_F(Cursor, SwapAcrossShiftFollowsItsCells) {
    set_rows(8, {"..1..", "..2.."});
    // The incoming row is empty but for column 2, whose panel must arrive in row 9 with its marks
    // unchanged, although the swap began on that row.
    for (Cell& c : game.incoming) c.word = CELL_INCOMING;
    game.incoming[2].word = 3 | CELL_FRESH | CELL_INCOMING;
    game.rise_phase = 1;
    game.rise_scroll = 8;
    game.game_flags |= FLAG_RISING;
    game.cursor_row = 8;
    tap(win::VK_SPACE);
    ticks(1);  // scroll 12; the swap starts on rows 8, 9
    EXPECT_EQ(game.swap_row, 8);
    ticks(1);  // the shift
    EXPECT_EQ(game.swap_row, 7);
    EXPECT_EQ(game.cursor_row, 7);
    ticks(3);  // lands
    EXPECT_EQ(game.swap_phase, 0);
    EXPECT_EQ(game.board[7][2].word, 2);
    EXPECT_EQ(game.board[8][2].word, 1);
    EXPECT_EQ(game.board[9][2].word, 3 | CELL_FRESH | CELL_INCOMING);
    EXPECT_EQ(game.game_phase, PHASE_PLAY);
}

// A swap on rows 0 and 1 during which the field shifts tops out on landing, carried panels
// or not; the panel from the upper cell lands in row 0.
TEST_F(Cursor, SwapAboveTheTopTopsOutOnLanding) {
    // With 0 the upper cell is empty, with 1 it carries a panel. After the shift the pair stands
    // at rows -1 and 0, so the upper cell's content lands in row 0, while the 2 bound for row -1
    // has no cell and is dropped.
    for (int32_t upper : {0, 1}) {
        test::fresh_play();
        play_sound(SOUND_STOP);
        game.board[0][3].word = upper;
        game.board[1][3].word = 2;
        game.rise_phase = 1;
        game.rise_scroll = 8;
        game.cursor_row = 0;
        game.cursor_col = 3;
        // A popup with time left shows that topping out takes it down at once.
        game.game_flags |= FLAG_POPUP;
        game.popup_timer = 100;
        tap(win::VK_SPACE);
        ticks(2);  // the swap starts, then the shift: the top row is empty then
        EXPECT_EQ(game.swap_row, -1);
        EXPECT_EQ(game.game_phase, PHASE_PLAY);
        ticks(3);
        EXPECT_EQ(game.game_phase, PHASE_TOPPED_OUT);
        EXPECT_NE(game.game_flags & FLAG_TOPPED_OUT, 0);
        EXPECT_EQ(game.game_flags & FLAG_POPUP, 0);
        EXPECT_EQ(game.swap_lower, 0);
        EXPECT_EQ(game.board[0][3].word, upper);
        EXPECT_EQ(current_sound(), SOUND_TOPPED_OUT);
    }
}

struct MouseCellCase {
    int x, y;
    bool moved;
    int32_t col, row;
};
// Columns are 28 wide from x = 15 and rows 18 high from y = 65, so x = 42 is still column 0 and 43
// is column 1. The last row is clamped, since the cursor needs a cell below it: y = 227 gives (227
// - 65) / 18 = 9, which becomes 8. A point outside the field changes neither cell nor mouse_moved,
// yet its coordinates are stored.
TEST_F(Cursor, MouseToCell) {
    const MouseCellCase cases[] = {
        {15, 65, true, 0, 0},    {154, 244, true, 4, 8},  {42, 82, true, 0, 0},
        {43, 83, true, 1, 1},    {100, 226, true, 3, 8},  {100, 227, true, 3, 8},
        {14, 100, false, 0, 0},  {155, 100, false, 0, 0}, {100, 64, false, 0, 0},
        {100, 245, false, 0, 0}, {0, 0, false, 0, 0},     {65535, 65535, false, 0, 0},
    };
    for (const auto& c : cases) {
        game.mouse_moved = 0;
        game.mouse_col = 0;
        game.mouse_row = 0;
        mouse_to_cell(c.x, c.y);
        EXPECT_EQ(game.mouse_moved, c.moved ? 1 : 0) << c.x << "," << c.y;
        EXPECT_EQ(game.mouse_col, c.col) << c.x << "," << c.y;
        EXPECT_EQ(game.mouse_row, c.row) << c.x << "," << c.y;
        EXPECT_EQ(game.mouse_x, c.x);
        EXPECT_EQ(game.mouse_y, c.y);
    }
}

// Mouse control is switched on last, because the base set-up makes the record afresh.
class MouseCursor : public Cursor {
   protected:
    void SetUp() override {
        Cursor::SetUp();
        game.mouse_mode = 1;
    }
};

TEST_F(MouseCursor, TakesTheCellUnderThePointer) {
    game.cursor_col = 2;
    game.cursor_row = 7;
    // A pointer event within the cursor's own cell is used up by the tick but makes no click.
    mouse_to_cell(15 + 28 * 2 + 5, 65 + 18 * 7 + 5);  // the cell it already has
    ticks(1);
    EXPECT_EQ(game.mouse_moved, 0);
    EXPECT_EQ(current_sound(), -1);

    mouse_to_cell(15 + 28 * 4 + 1, 240);  // the bottom row
    ticks(1);
    EXPECT_EQ(game.cursor_col, 4);
    EXPECT_EQ(game.cursor_row, 8);
    EXPECT_EQ(current_sound(), SOUND_MOVE);

    play_sound(SOUND_STOP);
    game.game_flags |= FLAG_RISING;
    game.rise_phase = 1;  // a rise under way
    // y = 240 maps to row 8, as above; the limit of 7 during a rise is applied when the cursor
    // takes the cell, not in mouse_to_cell().
    mouse_to_cell(20, 240);
    cursor_tick();
    EXPECT_EQ(game.cursor_col, 0);
    EXPECT_EQ(game.cursor_row, 7);
}

// The field rises under a pointer that stays over row 5: the cursor goes back under it each
// time, silently, and a click then swaps the two panels under the arrow.
TEST_F(MouseCursor, RisesLeaveTheCursorUnderThePointer) {
    const int x = 15 + 28 * 1 + 5, y = 65 + 18 * 5 + 5;  // column 1, row 5
    mouse_to_cell(x, y);
    ticks(1);
    ASSERT_EQ(game.cursor_row, 5);
    play_sound(SOUND_STOP);
    int rises = 0, move_sounds = 0;
    for (int t = 0; t < 200 && rises < 3; ++t) {
        if (game.rise_phase == 0 && !(game.game_flags & FLAG_RISE_NOW)) game.mouse_next = 1;
        const int32_t rise_phase = game.rise_phase;
        ticks(1);
        if (rise_phase == 1 && game.rise_phase == 2) ++rises;
        if (current_sound() == SOUND_MOVE) ++move_sounds;
        play_sound(SOUND_STOP);
        EXPECT_EQ(game.cursor_row, 5) << "tick " << t;
        EXPECT_EQ(game.cursor_col, 1) << "tick " << t;
    }
    ASSERT_EQ(rises, 3);
    EXPECT_EQ(move_sounds, 0);
    EXPECT_EQ(game.game_flags & FLAG_CURSOR_RAISED, 0);
    game.mouse_clicked = 1;
    ticks(1);
    EXPECT_EQ(game.swap_row, 5);
    EXPECT_EQ(game.swap_col, 1);
}

// The pointer moves in the tick whose rise moved the cursor: a move from where the cursor was
// before the rise, which sounds only when it reaches another cell.
struct RaisedCase {
    const char* name;
    int pointer_row;  // where the pointer moves in the shift's tick; -1: it stays
    int32_t want_row;
    bool sound;
};
void PrintTo(const RaisedCase& c, std::ostream* os) {
    *os << c.name;
}
class MouseAfterRise : public MouseCursor, public ::testing::WithParamInterface<RaisedCase> {};

TEST_P(MouseAfterRise, TheCursorIsPlacedUnderThePointerAgain) {
    const RaisedCase& c = GetParam();
    mouse_to_cell(15 + 28 * 3 + 5, 65 + 18 * 5 + 5);
    ticks(1);
    play_sound(SOUND_STOP);
    game.game_flags |= FLAG_RISING;
    game.rise_phase = 1;
    game.rise_scroll = 12;  // the next rise step shifts the field
    if (c.pointer_row >= 0) mouse_to_cell(15 + 28 * 3 + 5, 65 + 18 * c.pointer_row + 5);
    ticks(1);
    EXPECT_EQ(game.rise_phase, 2);
    EXPECT_EQ(game.cursor_row, c.want_row);
    EXPECT_EQ(game.cursor_col, 3);
    EXPECT_EQ(current_sound(), c.sound ? SOUND_MOVE : -1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MouseAfterRise,
    ::testing::Values(RaisedCase{"pointer_stays", -1, 5, false},
                      RaisedCase{"pointer_moves_within_its_cell", 5, 5, false},
                      RaisedCase{"pointer_moves_a_row_down", 6, 6, true},
                      RaisedCase{"pointer_moves_to_where_the_rise_took_the_cursor", 4, 4, true}),
    [](const auto& info) { return std::string(info.param.name); });

// In keyboard control the rise still carries the cursor up with its panels.
TEST_F(Cursor, KeyboardCursorRisesWithTheField) {
    game.cursor_row = 5;
    mouse_to_cell(15 + 5, 65 + 18 * 5 + 5);
    game.game_flags |= FLAG_RISING;
    game.rise_phase = 1;
    game.rise_scroll = 12;
    ticks(1);
    EXPECT_EQ(game.cursor_row, 4);
    EXPECT_EQ(game.game_flags & FLAG_CURSOR_RAISED, 0);
}

TEST_F(MouseCursor, ClickDuringSwapIsDropped) {
    set_rows(7, {"..1..", "..2.."});
    game.mouse_clicked = 1;
    ticks(1);
    EXPECT_EQ(game.swap_phase, 60);
    game.mouse_clicked = 1;
    ticks(1);
    EXPECT_EQ(game.swap_phase, 90);
    EXPECT_EQ(game.mouse_clicked, 0);
    ticks(3);
    EXPECT_EQ(game.swap_phase, 0);
    // A remembered click would start a swap in the first of these ticks and still be turning after
    // the third, since a swap takes five.
    ticks(3);
    EXPECT_EQ(game.swap_phase, 0);  // the dropped click is not remembered
    EXPECT_EQ(test::board_text()[7], "..2..");
}

// In mouse control the right button takes over the part of NEXT, and each click is used up by the
// tick that acts on it.
TEST_F(MouseCursor, RightClickRaisesAndKeysDoNothing) {
    game.input_pressed = INPUT_NEXT | INPUT_ROTATE | INPUT_UP;
    cursor_tick();
    EXPECT_EQ(game.game_flags & FLAG_RISE_NOW, 0);
    EXPECT_EQ(game.swap_phase, 0);
    EXPECT_EQ(game.cursor_row, 7);
    game.input_pressed = 0;
    game.mouse_next = 1;
    cursor_tick();
    EXPECT_NE(game.game_flags & FLAG_RISE_NOW, 0);
    EXPECT_EQ(game.mouse_next, 0);
    game.input_pressed = INPUT_PAUSE;  // PAUSE works in mouse control too
    cursor_tick();
    EXPECT_NE(game.game_flags & FLAG_PAUSED, 0);
}

// Keys are still sampled during a pause, but the cursor step acts on PAUSE alone. The toggle comes
// before the other keys are looked at, so UP in the resuming tick moves the cursor from 7 to 6.
TEST_F(Cursor, PauseKeyTogglesAndFreezesTheRest) {
    tap('S');
    ticks(1);
    EXPECT_NE(game.game_flags & FLAG_PAUSED, 0);
    tap(win::VK_RETURN);
    tap(win::VK_UP);
    tap(win::VK_SPACE);
    ticks(1);
    EXPECT_EQ(game.game_flags & FLAG_RISE_NOW, 0);
    EXPECT_EQ(game.cursor_row, 7);
    EXPECT_EQ(game.swap_phase, 0);
    ticks(1);  // keys up: UP held in the last sample would not be a new press
    tap('S');
    tap(win::VK_UP);
    ticks(1);  // resumes, and the same tick's keys act
    EXPECT_EQ(game.game_flags & FLAG_PAUSED, 0);
    EXPECT_EQ(game.cursor_row, 6);
}

// The phase is held, not reset: two ticks before the freeze and three after it make up the usual
// five.
TEST_F(Cursor, InactiveWindowFreezesSwapMidTurn) {
    set_rows(7, {"..1..", "..2.."});
    tap(win::VK_SPACE);
    ticks(2);
    EXPECT_EQ(game.swap_phase, 90);
    game.game_flags |= FLAG_INACTIVE;
    ticks(10);
    EXPECT_EQ(game.swap_phase, 90);
    game.game_flags &= ~FLAG_INACTIVE;
    ticks(3);
    EXPECT_EQ(game.swap_phase, 0);
    EXPECT_EQ(test::board_text()[8], "..1..");
}

}  // namespace
