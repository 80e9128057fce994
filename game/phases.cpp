// The top-level phases of a game: start banner, play, topped out, continue menu and game over.
#include "game/game.h"

namespace {

constexpr int32_t START_BANNER_TICKS = 60;  // ticks the start banner stands without input
constexpr int32_t TOPPED_OUT_TICKS = 120;   // ticks counted while the field stands frozen
constexpr int32_t GAME_OVER_TICKS = 150;    // end_ticks beyond which the program quits

// Hit boxes of the continue menu's answers, play-screen pixels, bounds inclusive.
constexpr int32_t MENU_LEFT = 48;
constexpr int32_t MENU_RIGHT = 120;
constexpr int32_t MENU_YES_TOP = 138;
constexpr int32_t MENU_YES_BOTTOM = 161;
constexpr int32_t MENU_NO_TOP = 176;
constexpr int32_t MENU_NO_BOTTOM = 198;

constexpr int32_t START_KEYS =
    INPUT_LEFT | INPUT_RIGHT | INPUT_UP | INPUT_DOWN | INPUT_ROTATE | INPUT_NEXT;

bool mouse_control() {
    return game.mouse_mode == 1;
}

void start_tick() {
    int32_t count;
    if (game.start_step == 0) {
        game.start_step = 1;
        request_sound(SOUND_FANFARE, 0, 1);
        game.game_flags |= FLAG_BANNER_START;
        count = 0;
    } else {
        if (game.phase_ticks >= START_BANNER_TICKS) {
            game.game_flags &= ~FLAG_BANNER_START;
            game.game_phase = PHASE_PLAY;
            return;
        }
        count = game.phase_ticks;
    }

    // PAUSE is not a start key; the other input only counts in its own control mode.
    const bool start = mouse_control() ? (game.mouse_clicked == 1 || game.mouse_next == 1)
                                       : (game.input_pressed & START_KEYS) != 0;
    if (start) {
        game.game_flags &= ~FLAG_BANNER_START;
        game.game_phase = PHASE_PLAY;
    }
    game.phase_ticks = count + 1;
}

void play_phase_tick() {
    update_level();
    if (game.score > game.high_score) game.high_score = game.score;
    rise_tick();    // stands still while paused or inactive
    cursor_tick();  // reads PAUSE even then
    ++game.phase_ticks;
}

bool inside(int32_t x, int32_t y, int32_t top, int32_t bottom) {
    return x >= MENU_LEFT && x <= MENU_RIGHT && y >= top && y <= bottom;
}

void continue_menu_tick() {
    if (mouse_control()) {
        if (inside(game.mouse_x, game.mouse_y, MENU_YES_TOP, MENU_YES_BOTTOM)) {
            game.continue_choice = 0;
            if (game.mouse_clicked == 1) new_game_reset();
        } else if (inside(game.mouse_x, game.mouse_y, MENU_NO_TOP, MENU_NO_BOTTOM)) {
            game.continue_choice = 1;
            if (game.mouse_clicked == 1) game.end_step = 2;
        }
        return;
    }

    if (game.continue_choice == 0 && (game.input_pressed & INPUT_DOWN)) {
        game.continue_choice = 1;
        return;
    }
    if (game.continue_choice == 1 && (game.input_pressed & INPUT_UP)) {
        game.continue_choice = 0;
        return;
    }
    if (game.input_pressed & (INPUT_ROTATE | INPUT_NEXT)) {
        if (game.continue_choice == 0) {
            new_game_reset();
        } else {
            game.end_step = 2;
        }
    }
}

void end_tick() {
    switch (game.end_step) {
        case 0:
            game.game_flags |= FLAG_CONTINUE_MENU;
            game.end_ticks = 0;
            game.end_step = 1;
            request_sound(SOUND_STOP);
            request_sound(SOUND_CONTINUE, 0, 1);
            continue_menu_tick();  // the menu reads its input in the tick that opens it
            break;
        case 1:
            continue_menu_tick();
            break;
        case 2:
            game.game_flags = FLAG_BANNER_GAMEOVER;  // every other bit goes at once
            request_sound(SOUND_GAME_OVER, 0, 1);
            game.end_step = 3;
            break;
        default:
            if (game.end_ticks > GAME_OVER_TICKS) {
                game.game_flags |= FLAG_QUIT;
            } else {
                ++game.end_ticks;
            }
            break;
    }
}

void topped_out_tick() {
    // The field stands frozen: no rise, no clear, no cursor.
    if (game.topout_ticks < TOPPED_OUT_TICKS) {
        ++game.topout_ticks;
    } else {
        game.game_phase = PHASE_END;
    }
}

}  // namespace

void play_tick() {
    switch (game.game_phase) {
        case PHASE_START:
            game.topout_ticks = 0;
            start_tick();
            break;
        case PHASE_PLAY:
            play_phase_tick();
            break;
        case PHASE_END:
            end_tick();
            break;
        case PHASE_TOPPED_OUT:
            topped_out_tick();
            break;
        default:
            break;
    }
    // A click is seen by exactly one tick.
    game.mouse_clicked = 0;
    game.mouse_next = 0;
}

void set_pause(bool on) {
    if (on) {
        if (game.game_flags & FLAG_PAUSED) return;
        game.game_flags |= FLAG_PAUSED;
        request_sound(SOUND_STOP);
    } else {
        // Nothing restarts: a loop the pause silenced stays silent.
        game.game_flags &= ~FLAG_PAUSED;
    }
}

void update_level() {
    int32_t level = 0;
    for (int i = 1; i < LEVEL_COUNT; ++i) {
        if (game.score < LEVEL_TABLE[i].score) break;
        level = i;
    }
    game.level = level;
}
