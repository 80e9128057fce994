// The phases of a game: the start banner, play, topped out, the continue menu, game over;
// the level, the high score, the pause switch and the new-game reset.
#include "app/menu.h"
#include "platform/win/win_user.h"
#include "support.h"

namespace {

using test::tap;

// Starts each test from a freshly reset game, standing in PHASE_START with the banner not yet
// shown. Tests of the later phases write game_phase themselves and depend on the reset having left
// end_step at 0.
class Phases : public test::CoreTest {
   protected:
    void SetUp() override {
        CoreTest::SetUp();
        test::install_sounds();
        new_game_reset();  // PHASE_START
    }
};

// The first tick shows the banner and counts 1, the next 59 bring phase_ticks to 60, and the 61st
// leaves for play without counting. Play goes on from the same counter, so its first tick makes
// 61; the phase change does not zero it.
TEST_F(Phases, BannerTimesOutOnTick61) {
    ticks(1);
    EXPECT_EQ(game.start_step, 1);
    EXPECT_EQ(game.phase_ticks, 1);
    // The whole flag word is compared, so a second flag left set beside the banner would fail
    // here.
    EXPECT_EQ(game.game_flags, FLAG_BANNER_START);
    EXPECT_EQ(current_sound(), SOUND_FANFARE);
    ticks(59);
    EXPECT_EQ(game.phase_ticks, 60);
    EXPECT_EQ(game.game_phase, PHASE_START);
    ticks(1);
    EXPECT_EQ(game.game_phase, PHASE_PLAY);
    EXPECT_EQ(game.game_flags & FLAG_BANNER_START, 0);
    EXPECT_EQ(game.phase_ticks, 60);  // the leaving tick counts nothing
    ticks(1);
    EXPECT_EQ(game.phase_ticks, 61);
}

struct StartCase {
    const char* name;
    int mouse_mode;
    int key;          // tapped before the banner's first tick, 0 for none
    int32_t clicked;  // mouse_clicked before that tick
    int32_t right;    // mouse_next before that tick
    bool starts;
};
// GoogleTest finds this overload by the argument's type and prints the case name in a failure
// message, where it would otherwise dump the struct's bytes.
void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.name;
}
const StartCase START_CASES[] = {
    {"left_key", 0, win::VK_LEFT, 0, 0, true},
    {"right_key", 0, win::VK_RIGHT, 0, 0, true},
    {"up_key", 0, win::VK_UP, 0, 0, true},
    {"down_key", 0, win::VK_DOWN, 0, 0, true},
    {"rotate_key", 0, win::VK_SPACE, 0, 0, true},
    {"next_key", 0, win::VK_RETURN, 0, 0, true},
    {"pause_key", 0, 'S', 0, 0, false},
    {"unbound_key", 0, 'Q', 0, 0, false},
    {"click_in_keyboard_mode", 0, 0, 1, 0, false},
    {"click_in_mouse_mode", 1, 0, 1, 0, true},
    {"right_click_in_mouse_mode", 1, 0, 0, 1, true},
    {"key_in_mouse_mode", 1, win::VK_SPACE, 0, 0, false},
};
class BannerStart : public Phases, public ::testing::WithParamInterface<StartCase> {};

// Each row is judged after a single tick, so the timeout at tick 61 plays no part and only the
// input can end the banner.
TEST_P(BannerStart, StartsInTheTickThatSeesTheInput) {
    const StartCase& c = GetParam();
    game.mouse_mode = c.mouse_mode;
    if (c.key) tap(c.key);
    game.mouse_clicked = c.clicked;
    game.mouse_next = c.right;
    ticks(1);
    EXPECT_EQ(game.game_phase, c.starts ? PHASE_PLAY : PHASE_START);
    EXPECT_EQ((game.game_flags & FLAG_BANNER_START) != 0, !c.starts);
    // Both outcomes count this tick. A start by input still raises phase_ticks to 1, unlike the
    // timeout tick, which leaves the counter as it was.
    EXPECT_EQ(game.phase_ticks, 1);
    EXPECT_EQ(game.mouse_clicked, 0);  // seen by one tick only
    EXPECT_EQ(game.mouse_next, 0);
    EXPECT_EQ(game.game_flags & FLAG_PAUSED, 0);  // PAUSE is not read on the banner
}

// The lambda makes the case name part of the test name, so names must be unique within the table
// and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, BannerStart, ::testing::ValuesIn(START_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Phases, KeyHeldSinceBeforeTheBannerDoesNotStart) {
    platform::key_event(win::VK_SPACE, true, false);
    // A press is an input that is down now and was up in the previous sample. No tick has sampled
    // the key yet, so the previous sample is written by hand; without it the first tick would take
    // the held key as a new press and start the game.
    game.input_previous = INPUT_ROTATE;  // it was held at the last sample
    ticks(10);
    EXPECT_EQ(game.game_phase, PHASE_START);
    platform::key_event(win::VK_SPACE, false, false);
    // One tick has to sample the key as up, or the tap that follows would look like the same long
    // hold.
    ticks(1);
    tap(win::VK_SPACE);
    ticks(1);
    EXPECT_EQ(game.game_phase, PHASE_PLAY);
}

// The count is the same 61 ticks as without the pause flag, so the banner does not wait for the
// player to resume.
TEST_F(Phases, PausedBannerStillTimesOut) {
    game.game_flags |= FLAG_PAUSED;
    ticks(61);
    EXPECT_EQ(game.game_phase, PHASE_PLAY);
}

// Ticks 1 to 120 only count, and the 121st moves to PHASE_END with end_step still 0. The menu
// opens one tick later, when that phase runs its first step.
TEST_F(Phases, ToppedOutLasts121TicksThenTheMenuOpensOnYes) {
    game.game_phase = PHASE_TOPPED_OUT;
    game.topout_ticks = 0;
    game.continue_choice = 0;
    ticks(120);
    EXPECT_EQ(game.topout_ticks, 120);
    EXPECT_EQ(game.game_phase, PHASE_TOPPED_OUT);
    set_pause(true);  // the menu's Pause command does not stop the count
    ticks(1);
    EXPECT_EQ(game.game_phase, PHASE_END);
    EXPECT_EQ(game.end_step, 0);
    ticks(1);
    EXPECT_EQ(game.end_step, 1);
    EXPECT_NE(game.game_flags & FLAG_CONTINUE_MENU, 0);
    EXPECT_EQ(game.continue_choice, 0);
    EXPECT_EQ(game.end_ticks, 0);
    EXPECT_EQ(current_sound(), SOUND_CONTINUE);
}

// Everything set up here would change in play: the full row would link, the swap would go from 60
// to 90, the scroll would advance and the tap would move the cursor to row 6. Each value must come
// through 20 ticks untouched.
TEST_F(Phases, ToppedOutFreezesTheField) {
    game.game_phase = PHASE_TOPPED_OUT;
    test::set_rows(9, {"44444"});
    game.swap_phase = 60;
    game.rise_phase = 1;
    game.rise_scroll = 4;
    tap(win::VK_UP);
    ticks(20);
    EXPECT_EQ(test::count_linked(), 0);
    EXPECT_EQ(game.swap_phase, 60);
    EXPECT_EQ(game.rise_scroll, 4);
    EXPECT_EQ(game.cursor_row, 7);
}

// Goes straight to the end phase, skipping play and the topped-out wait. The one tick takes
// end_step from 0 to 1, so tests begin with the menu open on YES. The score is nonzero so that a 0
// later on proves a reset.
class Menu : public Phases {
   protected:
    void SetUp() override {
        Phases::SetUp();
        game.game_phase = PHASE_END;
        game.score = 1234;
        ticks(1);  // the menu opens
    }
};

struct MenuKeysCase {
    const char* name;
    // A 0 is a tick without a tap. It lets the key be sampled as up, so that the second DOWN in a
    // row such as DOWN, 0, DOWN counts as a new press.
    std::vector<int> keys;  // one tap per tick
    int32_t choice;         // continue_choice afterwards
    bool new_game;          // the game was reset
    int32_t end_step;
};
void PrintTo(const MenuKeysCase& c, std::ostream* os) {
    *os << c.name;
}
const MenuKeysCase MENU_KEY_CASES[] = {
    {"rotate_confirms_yes", {win::VK_SPACE}, 0, true, 0},
    {"next_confirms_yes", {win::VK_RETURN}, 0, true, 0},
    {"down_highlights_no", {win::VK_DOWN}, 1, false, 1},
    {"down_on_no_changes_nothing", {win::VK_DOWN, 0, win::VK_DOWN}, 1, false, 1},
    {"up_on_yes_changes_nothing", {win::VK_UP}, 0, false, 1},
    {"down_then_up", {win::VK_DOWN, 0, win::VK_UP}, 0, false, 1},
    {"down_then_rotate_confirms_no", {win::VK_DOWN, 0, win::VK_SPACE}, 1, false, 2},
    {"left_does_nothing", {win::VK_LEFT}, 0, false, 1},
};
class MenuKeys : public Menu, public ::testing::WithParamInterface<MenuKeysCase> {};

TEST_P(MenuKeys, MovesAndConfirms) {
    const MenuKeysCase& c = GetParam();
    for (int key : c.keys) {
        if (key) tap(key);
        ticks(1);
    }
    // Confirming YES resets the game within the same tick, so the result shows in the phase, the
    // flags and the score. Confirming NO stays in PHASE_END and moves end_step from 1 to 2.
    if (c.new_game) {
        EXPECT_EQ(game.game_phase, PHASE_START);
        EXPECT_EQ(game.game_flags, FLAG_BANNER_START);
        EXPECT_EQ(game.score, 0);
    } else {
        EXPECT_EQ(game.game_phase, PHASE_END);
        EXPECT_EQ(game.continue_choice, c.choice);
        EXPECT_EQ(game.end_step, c.end_step);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MenuKeys, ::testing::ValuesIn(MENU_KEY_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// Down and ROTATE in the same tick: the highlight moves and the tick ends there.
TEST_F(Menu, MoveWinsOverConfirmInOneTick) {
    tap(win::VK_DOWN);
    tap(win::VK_SPACE);
    ticks(1);
    EXPECT_EQ(game.continue_choice, 1);
    // Had ROTATE been read after the move, it would have confirmed the newly highlighted NO and
    // left end_step at 2.
    EXPECT_EQ(game.end_step, 1);
}

struct MenuMouseCase {
    const char* name;
    int x, y;
    int32_t clicked;
    int32_t choice;
    bool new_game;
    int32_t end_step;
};
void PrintTo(const MenuMouseCase& c, std::ostream* os) {
    *os << c.name;
}
// The choice starts at 0, so the clicks outside both boxes expect it to stay 0 and end_step to
// stay 1. A click inside a box highlights and confirms in one tick: click_no goes from choice 0 to
// choice 1 and end_step 2.
const MenuMouseCase MENU_MOUSE_CASES[] = {
    {"hover_no", 60, 180, 0, 1, false, 1},
    {"hover_yes_corner", 48, 138, 0, 0, false, 1},
    {"hover_no_far_corner", 120, 198, 0, 1, false, 1},
    {"click_outside", 30, 180, 1, 0, false, 1},
    {"click_between_boxes", 60, 170, 1, 0, false, 1},
    {"click_yes", 100, 150, 1, 0, true, 0},
    {"click_no", 100, 190, 1, 1, false, 2},
};
class MenuMouse : public Menu, public ::testing::WithParamInterface<MenuMouseCase> {};

TEST_P(MenuMouse, HoverHighlightsAndClickConfirms) {
    const MenuMouseCase& c = GetParam();
    game.mouse_mode = 1;
    // If this tap were read, it would highlight NO, and the rows that expect choice 0 would fail.
    tap(win::VK_DOWN);  // the keyboard is not read
    mouse_to_cell(c.x, c.y);
    game.mouse_clicked = c.clicked;
    ticks(1);
    if (c.new_game) {
        EXPECT_EQ(game.game_phase, PHASE_START);
        EXPECT_EQ(game.score, 0);
    } else {
        EXPECT_EQ(game.continue_choice, c.choice);
        EXPECT_EQ(game.end_step, c.end_step);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MenuMouse, ::testing::ValuesIn(MENU_MOUSE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// DOWN and ROTATE confirm NO, the next tick puts up the banner, and 151 more are counted in
// end_ticks. The 152nd sets FLAG_QUIT and does not count, so end_ticks stays at 151 from then on.
TEST_F(Menu, GameOverSetsQuitOnThe152ndTick) {
    game.high_score = 77;
    // Leftover flags from play. The pause flag does not hold up the menu, and the banner step
    // replaces the whole flag word, which is why the check below is for equality.
    game.game_flags |= FLAG_PAUSED | FLAG_TOPPED_OUT | FLAG_POPUP;
    tap(win::VK_DOWN);
    ticks(1);
    ticks(1);
    tap(win::VK_SPACE);
    ticks(1);  // NO confirmed
    EXPECT_EQ(game.end_step, 2);
    ticks(1);  // the game-over banner
    EXPECT_EQ(game.game_flags, FLAG_BANNER_GAMEOVER);
    EXPECT_EQ(game.end_step, 3);
    EXPECT_EQ(current_sound(), SOUND_GAME_OVER);
    ticks(151);
    EXPECT_EQ(game.end_ticks, 151);
    EXPECT_EQ(game.game_flags & FLAG_QUIT, 0);
    ticks(1);
    EXPECT_NE(game.game_flags & FLAG_QUIT, 0);
    ticks(5);  // it stays
    EXPECT_EQ(game.game_flags, FLAG_BANNER_GAMEOVER | FLAG_QUIT);
    EXPECT_EQ(game.end_ticks, 151);
    // The score is still 1234 from the fixture, so a high score of 77 shows that the end phase
    // does not raise it.
    EXPECT_EQ(game.high_score, 77);
}

// Calls update_level directly on the global game, with no tick. The scores sit on both sides of a
// threshold: 119999 gives 11 and 120000 gives 12. From 210000 up the level stays at 21, so 250000
// and SCORE_MAX give the same result.
TEST(Level, FromScore) {
    const struct {
        int32_t score, level;
    } cases[] = {{0, 0},       {9999, 0},    {10000, 1},   {19999, 1},
                 {100000, 10}, {110000, 11}, {119999, 11}, {120000, 12},
                 {209999, 20}, {210000, 21}, {250000, 21}, {SCORE_MAX, 21}};
    for (const auto& c : cases) {
        game.score = c.score;
        update_level();
        EXPECT_EQ(game.level, c.level) << c.score;
    }
    EXPECT_EQ(LEVEL_TABLE[0].interval, 120);
    EXPECT_EQ(LEVEL_TABLE[11].interval, 10);
    EXPECT_EQ(LEVEL_TABLE[12].interval, 9);
    EXPECT_EQ(LEVEL_TABLE[21].interval, 0);
    // Ties the table to the cases above: level i begins at exactly 10000 * i points.
    for (int i = 1; i < LEVEL_COUNT; ++i) EXPECT_EQ(LEVEL_TABLE[i].score, 10000 * i);
}

// A lower score leaves the high score alone, and a higher one replaces it in the same tick. 6100
// is still below 10000, so the level stays 0.
TEST_F(Phases, HighScoreFollowsTheScoreInPlay) {
    game.game_phase = PHASE_PLAY;
    game.high_score = 5000;
    game.score = 4000;
    ticks(1);
    EXPECT_EQ(game.high_score, 5000);
    game.score = 6100;
    game.game_flags |= FLAG_PAUSED;  // even while paused
    ticks(1);
    EXPECT_EQ(game.high_score, 6100);
    EXPECT_EQ(game.level, 0);
}

TEST_F(Phases, SetPauseOnStopsSoundOnce) {
    play_sound(SOUND_CLEAR, 1, 5);
    set_pause(true);
    // Handing over after each switch lets a queued stop take effect before the check. Without it,
    // the second set_pause could queue a stop and the sound would still seem to play on.
    hand_over_sounds();
    EXPECT_NE(game.game_flags & FLAG_PAUSED, 0);
    EXPECT_EQ(current_sound(), -1);
    play_sound(SOUND_SWAP, 0, 10);
    set_pause(true);  // already paused: nothing, the sound plays on
    hand_over_sounds();
    EXPECT_EQ(current_sound(), SOUND_SWAP);
    // Resuming must leave the playing sound alone: it neither stops it nor brings back the one
    // that the pause cut off.
    set_pause(false);
    hand_over_sounds();
    EXPECT_EQ(game.game_flags & FLAG_PAUSED, 0);
    EXPECT_EQ(current_sound(), SOUND_SWAP);
}

// Gives each checked field a value that the reset must either clear or keep, so a field moved from
// one group to the other fails here.
TEST_F(Phases, NewGameResetKeepsWhatCarriesOver) {
    game.game_phase = PHASE_PLAY;
    test::set_rows(0, {"12341", "44444"});
    game.board[1][0].pending = 3;
    game.incoming[2].word = 2 | CELL_FRESH | CELL_INCOMING;
    game.link_work[7] = 5;
    // The link arrays are indexed by row * FIELD_COLS + column, so 54 is row 10, column 4, one row
    // below the last board row. The reset has to clear that far.
    game.link_base[54] = 9;
    game.score = 5555;
    game.level = 3;
    game.high_score = 9000;
    game.mouse_mode = 1;
    game.mouse_x = 40;
    game.key_up = 'W';
    game.input_previous = INPUT_UP;
    game.end_ticks = 12;
    game.topout_ticks = 120;
    game.window_type = 3;
    game.cursor_col = 0;
    game.cursor_row = 0;
    game.swap_phase = 90;
    game.rise_phase = 2;
    game.popup_timer = 40;
    game.game_flags = FLAG_PAUSED | FLAG_INACTIVE | FLAG_TOPPED_OUT | FLAG_RISING;
    game.end_step = 3;
    game.continue_choice = 1;
    game.danger_lamp = 1;
    new_game_reset();
    for (auto& row : game.board)
        for (Cell& c : row) EXPECT_EQ(c.word | c.pending, 0);
    for (Cell& c : game.incoming) EXPECT_EQ(c.word | c.pending, 0);
    EXPECT_EQ(game.link_work[7], 0);
    EXPECT_EQ(game.link_base[54], 0);
    EXPECT_EQ(game.score, 0);
    EXPECT_EQ(game.level, 0);
    EXPECT_EQ(game.cursor_col, 2);
    EXPECT_EQ(game.cursor_row, 7);
    EXPECT_EQ(game.swap_phase, 0);
    EXPECT_EQ(game.rise_phase, 0);
    EXPECT_EQ(game.popup_timer, 0);
    EXPECT_EQ(game.game_phase, PHASE_START);
    // FLAG_INACTIVE goes as well: the reset sets the flag word anew and keeps none of its old
    // bits.
    EXPECT_EQ(game.game_flags, FLAG_BANNER_START);
    EXPECT_EQ(game.end_step, 0);
    EXPECT_EQ(game.continue_choice, 0);
    EXPECT_EQ(game.danger_lamp, 0);
    // Carried over.
    EXPECT_EQ(game.high_score, 9000);
    EXPECT_EQ(game.mouse_mode, 1);
    EXPECT_EQ(game.mouse_x, 40);
    EXPECT_EQ(game.key_up, 'W');
    // The last input sample has to survive, or a key held across the reset would count as a new
    // press and end the banner at once.
    EXPECT_EQ(game.input_previous, INPUT_UP);
    EXPECT_EQ(game.end_ticks, 12);
    EXPECT_EQ(game.topout_ticks, 120);
    EXPECT_EQ(game.window_type, 3);
    // The start phase zeroes the topped-out count.
    ticks(1);
    EXPECT_EQ(game.topout_ticks, 0);
}

// The flags are cleared whether or not the phase acts on them, so a click cannot wait and take
// effect in a later phase. Each round starts from fresh_play so that nothing carries over from the
// phase before.
TEST_F(Phases, ClickFlagsLastOneTickInEveryPhase) {
    for (int32_t phase : {PHASE_START, PHASE_PLAY, PHASE_TOPPED_OUT, PHASE_END}) {
        test::fresh_play();
        game.game_phase = phase;
        game.mouse_clicked = 1;
        game.mouse_next = 1;
        ticks(1);
        EXPECT_EQ(game.mouse_clicked, 0) << phase;
        EXPECT_EQ(game.mouse_next, 0) << phase;
    }
}

// The core only asks: the continue menu's opening step queues the stop and the prompt in that
// order, nothing is heard until the caller hands them over, and the hand-over empties the
// queue.
TEST_F(Phases, StepQueuesItsSoundsInOrderForTheCaller) {
    play_sound(SOUND_SWAP, 0, 10);
    game.game_phase = PHASE_END;
    game.end_step = 0;
    // Runs the bare step. The ticks helper also hands the sounds over, which would empty the queue
    // before it could be looked at.
    play_tick();
    // An ASSERT, because the lines below read the first two items and mean nothing if the count is
    // wrong.
    ASSERT_EQ(sound_requests.count, 2);
    // The stop has to come first; handed over after the prompt, it would silence the prompt.
    EXPECT_EQ(sound_requests.items[0].id, SOUND_STOP);
    EXPECT_EQ(sound_requests.items[1].id, SOUND_CONTINUE);
    EXPECT_EQ(sound_requests.items[1].priority, 1);
    EXPECT_EQ(current_sound(), SOUND_SWAP);  // still what played before the step
    hand_over_sounds();
    EXPECT_EQ(sound_requests.count, 0);
    EXPECT_EQ(current_sound(), SOUND_CONTINUE);
}

// The menu's Pause is a call outside a step: its stop is heard at once, not at the next step.
TEST_F(Phases, MenuPauseStopsTheSoundWithoutAStep) {
    play_sound(SOUND_CLEAR, 1, 5);
    // The command id travels in the low word of wParam. No tick runs in this test, so both the
    // flag and the silence come from this call alone.
    frame_command(nullptr, win::MAKEWPARAM(CMD_PAUSE, 0), 0);
    EXPECT_NE(game.game_flags & FLAG_PAUSED, 0);
    EXPECT_EQ(current_sound(), -1);
    // An empty queue shows that the stop was handed over inside the call and will not cut off a
    // later sound.
    EXPECT_EQ(sound_requests.count, 0);
}

// A caller that never hands over loses the requests beyond the queue's room, never more.
TEST_F(Phases, QueueKeepsItsCapacity) {
    // The priority serves as a serial number. With five requests too many, the last slot must
    // still hold number SOUND_REQUEST_CAPACITY - 1, which shows that the late ones were dropped
    // and did not overwrite earlier ones.
    for (int i = 0; i < SOUND_REQUEST_CAPACITY + 5; ++i) request_sound(SOUND_MOVE, 0, i);
    EXPECT_EQ(sound_requests.count, SOUND_REQUEST_CAPACITY);
    EXPECT_EQ(sound_requests.items[SOUND_REQUEST_CAPACITY - 1].priority,
              SOUND_REQUEST_CAPACITY - 1);
}

}  // namespace
