// One game step: the keys sampled into the record, the core's step, its sounds played.
#include "app/step.h"

#include "app/session.h"
#include "game/game.h"
#include "input/sample_input.h"
#include "sound/sound.h"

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

void hand_over_sounds() {
    const bool mouse_control = game.mouse_mode == 1;
    for (int i = 0; i < sound_requests.count; ++i) {
        const SoundRequest& r = sound_requests.items[i];
        play_sound(r.id, r.looped, r.priority, mouse_control);
    }
    sound_requests.count = 0;
}
