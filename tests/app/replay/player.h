// A scripted player for whole-program tests on the headless desktop: it plays through the
// desktop's keys and pointer as a person would, looking only at the game record to decide.
//
// It finds a swap that links a line across the field and walks the cursor there (the arrows
// and Space in keyboard control, the pointer and the left button in mouse control); when none
// is to be had it asks for rows. After `clears_per_game` clears it asks for rows until the
// field tops out, answers the first CONTINUE? with YES and the second with NO, so that a
// game ends by itself. Its own choices are drawn from a seeded generator.
#pragma once

#include <cstdint>
#include <random>

namespace replay_test {

struct PlayerPlan {
    bool mouse = false;       // mouse control (the game's MOUSE setting must agree)
    int clears_per_game = 2;  // clears before it lets the field top out
    uint32_t seed = 1;        // the player's own choices
};

// Starts playing at the next scheduled moment and keeps on until the program ends.
void start_player(const PlayerPlan& plan);

// What the player saw while it played.
struct PlayerLog {
    int clears = 0;     // clears it started with a swap
    int continues = 0;  // CONTINUE? menus it met (and answered)
    int top_outs = 0;
};
const PlayerLog& player_log();

}  // namespace replay_test
