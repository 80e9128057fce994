/*
 * Plays the game through a chain of scheduled callbacks: each look reads the game record, sends at
 * most one key press, pointer move or click, and schedules the next look. Aiming and acting
 * therefore fall on different looks, and the target is searched afresh each time, so a field that
 * moved meanwhile only changes the aim. Plan, log and generator are shared by the whole file, so
 * there is one player at a time.
 */
#include "tests/app/replay/player.h"

#include "app/app.h"
#include "game/game.h"
#include "platform/headless/headless.h"
#include "platform/win/win.h"
#include "render/play_screen.h"

namespace replay_test {

namespace {

constexpr uint64_t ACTION_MS = 45;  // a little more than a step between two actions

PlayerPlan plan;
PlayerLog log;
std::mt19937 choice;
int target_col = 0, target_row = 0;
int32_t last_phase = -1;
bool menu_open = false;  // the CONTINUE? menu was open at the last look

int count_linked() {
    int n = 0;
    for (const auto& row : game.board)
        for (const Cell& c : row) n += (c.word & CELL_LINKED) != 0;
    return n;
}

bool movable(const Cell& c) {
    return !(c.word & (CELL_LINKED | CELL_INCOMING | CELL_FRESH));
}

// A swap of the cells (row, col) and (row + 1, col) that links a new line, tried on the record
// and undone again.
bool find_target() {
    // The pair is row and row + 1: normally the lowest is rows 8 and 9, during a rise 7 and 8,
    // which leaves row 9 out.
    const int lowest = (game.game_flags & FLAG_RISING) ? 7 : 8;
    const int before = count_linked();
    for (int row = lowest; row >= 0; --row) {
        for (int col = 0; col < FIELD_COLS; ++col) {
            Cell& upper = game.board[row][col];
            Cell& lower = game.board[row + 1][col];
            if (!movable(upper) || !movable(lower)) continue;
            if ((upper.word & CELL_SHAPE) == (lower.word & CELL_SHAPE)) continue;
            // The whole record is kept, since find_links works on the record itself; it is put
            // back before either outcome, so the trial leaves no trace.
            const GameState saved = game;
            std::swap(upper, lower);
            find_links();
            const bool links = count_linked() > before;
            game = saved;
            if (links) {
                target_col = col;
                target_row = row;
                return true;
            }
        }
    }
    return false;
}

// Screen point of a play-screen pixel.
win::POINT on_screen(int x, int y) {
    win::POINT p{x, y};
    win::ClientToScreen(screen_window, &p);
    return p;
}

void point_at(int x, int y) {
    const win::POINT p = on_screen(x, y);
    headless::mouse_move(p.x, p.y);
}

void click_at(int x, int y, int button = backend::BUTTON_LEFT) {
    const win::POINT p = on_screen(x, y);
    headless::click(p.x, p.y, button);
}

void ask_for_row() {
    if (plan.mouse)
        click_at(SCREEN_WIDTH / 2, 20, backend::BUTTON_RIGHT);
    else
        headless::key_press(win::VK_RETURN);
}

void answer_continue() {
    // act() has already counted this menu, so the first one sees 1 here (YES) and the second sees
    // 2 (NO).
    const bool yes = log.continues == 1;
    if (plan.mouse) {
        const int y = yes ? 150 : 187;
        // Choice 0 is YES, 1 is NO; confirming waits for a look at which the record shows the
        // wanted choice.
        if (game.continue_choice != (yes ? 0 : 1)) {
            point_at(84, y);
        } else {
            click_at(84, y);
        }
        return;
    }
    if (game.continue_choice != (yes ? 0 : 1)) {
        headless::key_press(yes ? win::VK_UP : win::VK_DOWN);
    } else {
        headless::key_press(win::VK_SPACE);
    }
}

void play() {
    if (game.swap_phase != 0 || (game.game_flags & FLAG_CLEARING)) {
        // Meanwhile the pointer wanders a little in mouse control.
        if (plan.mouse && choice() % 4 == 0)
            point_at(FIELD_LEFT + int(choice() % FIELD_WIDTH), FIELD_TOP + int(choice() % 100));
        return;
    }
    // The clears are never reset between games, so the limit grows: with 2 per game it is 2 at
    // first and 4 after one CONTINUE?.
    const bool topping_out = log.clears >= plan.clears_per_game * (log.continues + 1);  // per game
    if (topping_out || !find_target()) {
        if (choice() % 3 == 0) ask_for_row();
        return;
    }
    if (plan.mouse) {
        const int x = FIELD_LEFT + CELL_WIDTH * target_col + CELL_WIDTH / 2;
        const int y = FIELD_TOP + CELL_HEIGHT * target_row + CELL_HEIGHT / 2;
        if (game.cursor_col != target_col || game.cursor_row != target_row) {
            point_at(x, y);
        } else {
            click_at(x, y);
            ++log.clears;
        }
        return;
    }
    // One step per look, rows before columns: from row 5, column 1 to row 3, column 2 takes Up,
    // Up, Right, then Space.
    if (game.cursor_row > target_row) {
        headless::key_press(win::VK_UP);
    } else if (game.cursor_row < target_row) {
        headless::key_press(win::VK_DOWN);
    } else if (game.cursor_col > target_col) {
        headless::key_press(win::VK_LEFT);
    } else if (game.cursor_col < target_col) {
        headless::key_press(win::VK_RIGHT);
    } else {
        headless::key_press(win::VK_SPACE);
        ++log.clears;
    }
}

void act() {
    // Without a window there is nothing to play on yet; rescheduling keeps the chain alive.
    if (!screen_window) {
        headless::schedule_in(ACTION_MS, act);
        return;
    }
    // Counted only on entering the phase, as it can last many looks.
    if (game.game_phase == PHASE_TOPPED_OUT && last_phase != PHASE_TOPPED_OUT) ++log.top_outs;
    last_phase = game.game_phase;
    const bool menu = (game.game_flags & FLAG_CONTINUE_MENU) != 0;
    if (menu && !menu_open) ++log.continues;
    menu_open = menu;
    if (menu) {
        answer_continue();
    } else if (game.game_phase == PHASE_START && game.phase_ticks > 20) {
        ask_for_row();  // any key (or click) starts the game
    } else if (game.game_phase == PHASE_PLAY) {
        play();
    }
    // The next look comes 45 to 64 ms later.
    headless::schedule_in(ACTION_MS + choice() % 20, act);
}

}  // namespace

void start_player(const PlayerPlan& p) {
    plan = p;
    log = PlayerLog{};
    choice.seed(p.seed);
    last_phase = -1;
    menu_open = false;
    headless::schedule_in(ACTION_MS, act);
}

// Refers to the live log, which the next start_player clears.
const PlayerLog& player_log() {
    return log;
}

}  // namespace replay_test
