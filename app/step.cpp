// One game step: the keys sampled into the record, the core's step, its sounds played.
#include "app/step.h"

#include "app/session.h"
#include "app/sound_handover.h"
#include "game/game.h"
#include "input/sample_input.h"

bool game_step() {
    if (replaying()) {
        if (!replay_step_input()) return false;
    } else {
        sample_input();
        record_step_input();
    }
    play_tick();
    hand_over_sounds();
    session_step_done();
    return true;
}
