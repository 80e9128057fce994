// Helpers of the tests that step the core (game/, input/, render/, sound/): a fresh game record,
// board set-up from text and a resource table of the eight sounds.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/sound_handover.h"
#include "app/step.h"
#include "game/game.h"
#include "platform/headless/headless_clock.h"
#include "platform/services/sound_player.h"
#include "platform/win/win_resource.h"
#include "platform/windowing/keystate.h"
#include "sound/sound.h"

namespace test {

// Frames of a sound of `seconds` at 11025 per second.
inline uint32_t frames_of(double seconds) {
    return uint32_t(seconds * 11025.0 + 0.5);
}

// The eight sounds with their real lengths, sound id `i` made of the constant sample
// SOUND_VALUE + i, so that the recorded stream tells which one played. `missing_from` cuts
// the table before the sound with that load-order position (8: all present).
constexpr int16_t SOUND_VALUE = 1000;
void install_sounds(int missing_from = 8);
void remove_sounds();  // an empty resource table, sounds unloaded, the player reset

// Length of each sound in seconds, by sound id.
constexpr double SOUND_SECONDS[SOUND_COUNT] = {0.154, 0.160, 1.579, 0.668,
                                               1.004, 1.367, 1.059, 2.948};

// Sets rows of the board from text, top row first starting at `first_row`: '.' empty, '1'..'4'
// a shape; a following 'L' marks the panel linked, 'F' fresh (e.g. "4L4L4L4L4L").
void set_rows(int first_row, const std::vector<std::string>& rows);
// The board as text rows (shapes, '.' empty), with 'L' after linked panels.
std::vector<std::string> board_text();
int count_linked();
inline int32_t shape_at(int r, int c) {
    return game.board[r][c].word & CELL_SHAPE;
}

// A key tapped (down and up) before the next tick: one press for the next sample.
inline void tap(int virtual_key) {
    platform::key_event(virtual_key, true, false);
    platform::key_event(virtual_key, false, false);
}

// The game record as a fresh game in PHASE_PLAY, default keys, no flags, no sounds playing.
void fresh_play();

// Base fixture: a clean record in play, keys released, sound stopped, no sounds loaded.
class CoreTest : public ::testing::Test {
   protected:
    void SetUp() override;
    void TearDown() override;
    // Steps as the main loop makes them: keys sampled, the tick, its sounds handed over.
    static void ticks(int n) {
        for (int i = 0; i < n; ++i) game_step();
    }
};

}  // namespace test
