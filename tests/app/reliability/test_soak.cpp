// Soak: a long run of random input against the game core and the play screen on the headless
// desktop, with every field of the record checked against its range after every tick and
// after every paint.
//
// The run is a loop of its own in the shape of the main loop: random desktop events, the
// queue pumped (key state, mouse messages, paints), one play_tick, one paint. The frame window
// is left out, so that no menu or dialog can take the run into a modal loop; the two things it
// writes into the record are done here as it does them: a right click asks for a row
// (mouse_next), and losing or regaining activation sets or clears FLAG_INACTIVE. When a game
// ends the program would end: the run then starts again as a new program would, with the
// high score and the bindings it would have read back, in the other control mode.
//
// Size: VORNIK_SOAK_TICKS (default 50000, the size ./check runs); the full soak is
//   VORNIK_SOAK_TICKS=1000000 build/tests/app/reliability/test_reliability --gtest_filter='Soak.*'
// VORNIK_SOAK_SEED changes the seed (default 20261222).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

#include "app/app.h"
#include "app/step.h"
#include "game/game.h"
#include "platform/headless/headless.h"
#include "platform/win/win.h"
#include "platform/windowing/window_internal.h"
#include "render/play_screen.h"
#include "settings/settings.h"
#include "sound/sound.h"
#include "tests/app/reliability/record_check.h"
#include "tests/render/screen_setup.h"
#include "tests/render/test_sheet.h"

namespace {

constexpr int SCREEN_LEFT = 100;  // where the play screen sits on the desktop
constexpr int SCREEN_TOP = 100;

long env_number(const char* name, long fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    return end && *end == 0 && value > 0 ? value : fallback;
}

void pump() {
    win::MSG msg;
    while (win::PeekMessageA(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
        win::TranslateMessage(&msg);
        win::DispatchMessageA(&msg);
    }
}

// A program start as the entry makes it, with what the settings file would give back.
void start_program(int32_t high_score, int32_t mouse_mode) {
    play_sound(SOUND_STOP);
    game = GameState{};
    new_game_reset();
    default_settings();
    game.mouse_mode = mouse_mode;
    game.high_score = high_score;
}

// What the run went through, to show that it covered the game and not one corner of it.
struct Coverage {
    long ticks_in_phase[4] = {};  // start, play, topped out, end
    long programs = 1;            // program starts (the first included)
    long new_games = 0;           // YES in the continue menu
    long clears = 0;              // ticks on which a clear began
    long swaps = 0;               // swaps begun
    long rises = 0;               // rows built
    long paused_ticks = 0;
    long inactive_ticks = 0;
    int32_t best_score = 0;
};

int phase_slot(int32_t phase) {
    switch (phase) {
        case PHASE_START:
            return 0;
        case PHASE_PLAY:
            return 1;
        case PHASE_TOPPED_OUT:
            return 2;
        default:
            return 3;
    }
}

class Player {
   public:
    explicit Player(uint32_t seed) : random_(seed) {}

    // The desktop events of one tick's worth of time.
    void act(win::HWND screen) {
        // The seven bound keys: pressed and released at random, NEXT and PAUSE more rarely
        // so that games last and the pause does not hold the field still for long.
        const struct {
            int key;
            int down_per_mille;  // chance that the key goes down this tick, when up
        } keys[] = {{win::VK_UP, 60},
                    {win::VK_DOWN, 60},
                    {win::VK_LEFT, 70},
                    {win::VK_RIGHT, 70},
                    {win::VK_SPACE, 90},
                    {win::VK_RETURN, 12},
                    {'S', (game.game_flags & FLAG_PAUSED) ? 200 : 3}};
        for (int i = 0; i < 7; ++i) {
            const int key = keys[i].key;
            if (held_[i]) {
                if (chance(450)) {
                    headless::key_up(key);
                    held_[i] = false;
                } else if (chance(100)) {
                    headless::key_repeat(key);
                }
            } else if (chance(keys[i].down_per_mille)) {
                headless::key_down(key);
                held_[i] = true;
            }
        }

        // The pointer: over the play screen mostly, now and then beside it.
        if (chance(300)) {
            const int x = SCREEN_LEFT + between(-12, SCREEN_WIDTH + 12);
            const int y = SCREEN_TOP + between(-12, SCREEN_HEIGHT + 12);
            headless::mouse_move(x, y);
        }
        if (chance(60)) headless::click(headless::mouse_x(), headless::mouse_y());
        if (chance(12)) {
            // The frame window's answer to a right click, which it would receive.
            headless::click(headless::mouse_x(), headless::mouse_y(), backend::BUTTON_RIGHT);
            game.mouse_next = 1;
        }

        // Activation: a dialog of the program taking the focus deactivates the frame while
        // the steps go on.
        if (chance(inactive_ ? 100 : 2)) {
            inactive_ = !inactive_;
            if (inactive_) {
                game.game_flags |= FLAG_INACTIVE;
                screen_active = 0;
            } else {
                game.game_flags &= ~FLAG_INACTIVE;
                screen_active = 1;
            }
            win::InvalidateRect(screen, nullptr, win::FALSE);
        }
    }

    void forget_activation() { inactive_ = false; }

   private:
    bool chance(int per_mille) { return int(random_() % 1000) < per_mille; }
    int between(int low, int high) { return low + int(random_() % uint32_t(high - low + 1)); }

    std::mt19937 random_;
    bool held_[7] = {};
    bool inactive_ = false;
};

class Soak : public ::testing::Test {
   protected:
    win::HWND screen = nullptr;

    void SetUp() override {
        headless::reset();
        headless::audio_clear();
        int count = 0;
        const win::ResourceEntry* table =
            test_sheet::table(platform::embedded_resources, platform::embedded_resource_count,
                              &count, false, platform::embedded_resource_count == 0);
        screen = open_play_screen(table, count, SCREEN_LEFT, SCREEN_TOP);
        ASSERT_NE(screen, nullptr);
        screen_active = 1;
        cursor_shown = 1;
        pump();
    }

    void TearDown() override {
        play_sound(SOUND_STOP);
        headless::reset();
        platform::set_module_resources(nullptr, 0);
    }
};

TEST_F(Soak, RandomInputKeepsEveryFieldInRange) {
    const long ticks = env_number("VORNIK_SOAK_TICKS", 50000);
    const uint32_t seed = uint32_t(env_number("VORNIK_SOAK_SEED", 20261222));
    Player player(seed);
    Coverage seen;
    random_seed = seed;  // the game's own generator, fixed too
    start_program(0, 0);
    const uint64_t paints_before = screen->paints;
    const long presents_before = headless::last_frame(screen).presents;

    for (long tick = 0; tick < ticks; ++tick) {
        player.act(screen);
        pump();
        headless::advance_ms(STEP_INTERVAL_MS);
        headless::audio_clear();  // the recorded stream is not looked at; keep it small

        const int32_t phase_before = game.game_phase;
        const int32_t flags_before = game.game_flags;
        const int32_t swap_before = game.swap_phase;
        const int32_t rise_before = game.rise_phase;
        game_step();
        std::string fault = record_check::first_fault(game);
        ASSERT_TRUE(fault.empty()) << "after tick " << tick << " (seed " << seed << "): " << fault;

        win::InvalidateRect(screen, nullptr, win::FALSE);
        pump();
        fault = record_check::first_fault(game);
        ASSERT_TRUE(fault.empty())
            << "after the paint of tick " << tick << " (seed " << seed << "): " << fault;

        ++seen.ticks_in_phase[phase_slot(game.game_phase)];
        if (!(flags_before & FLAG_CLEARING) && (game.game_flags & FLAG_CLEARING)) ++seen.clears;
        if (swap_before == 0 && game.swap_phase != 0) ++seen.swaps;
        if (rise_before == 0 && game.rise_phase == 1) ++seen.rises;
        if (game.game_flags & FLAG_PAUSED) ++seen.paused_ticks;
        if (game.game_flags & FLAG_INACTIVE) ++seen.inactive_ticks;
        if (game.score > seen.best_score) seen.best_score = game.score;
        if (phase_before == PHASE_END && game.game_phase == PHASE_START) ++seen.new_games;

        if (game.game_flags & FLAG_QUIT) {
            // The program would close here; a new one starts in the other control mode.
            start_program(game.high_score, game.mouse_mode ^ 1);
            player.forget_activation();
            screen_active = 1;
            ++seen.programs;
        }
    }

    std::printf(
        "soak: %ld ticks, seed %u: %ld in start, %ld in play, %ld topped out, %ld in the "
        "end menu; %ld programs, %ld new games, %ld clears, %ld swaps, %ld rows, "
        "%ld paused, %ld inactive, best score %d\n",
        ticks, seed, seen.ticks_in_phase[0], seen.ticks_in_phase[1], seen.ticks_in_phase[2],
        seen.ticks_in_phase[3], seen.programs, seen.new_games, seen.clears, seen.swaps, seen.rises,
        seen.paused_ticks, seen.inactive_ticks, seen.best_score);

    // Every tick was painted (a frame equal to the one shown is not presented again, so the
    // presents are fewer), and the run saw the whole game, not one corner of it.
    EXPECT_GE(screen->paints - paints_before, uint64_t(ticks));
    EXPECT_GT(headless::last_frame(screen).presents - presents_before, ticks / 10);
    for (long in_phase : seen.ticks_in_phase) EXPECT_GT(in_phase, 0);
    EXPECT_GT(seen.clears, 0);
    EXPECT_GT(seen.swaps, 0);
    EXPECT_GT(seen.rises, 0);
    EXPECT_GT(seen.paused_ticks, 0);
    EXPECT_GT(seen.inactive_ticks, 0);
    if (ticks >= 20000) {
        EXPECT_GT(seen.programs, 1) << "no game reached its end";
        EXPECT_GT(seen.new_games, 0) << "no game was continued";
    }
}

}  // namespace
