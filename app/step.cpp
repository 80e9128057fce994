// One game step: the keys sampled into the record, the core's step, its sounds played.
#include "app/step.h"

#include "game/game.h"
#include "input/sample_input.h"
#include "sound/sound.h"

void game_step() {
    sample_input();
    play_tick();
    hand_over_sounds();
}

void hand_over_sounds() {
    const bool mouse_control = game.mouse_mode == 1;
    for (int i = 0; i < sound_requests.count; ++i) {
        const SoundRequest& r = sound_requests.items[i];
        play_sound(r.id, r.looped, r.priority, mouse_control);
    }
    sound_requests.count = 0;
}
