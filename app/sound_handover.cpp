// The core's sound requests, played in order.
#include "app/sound_handover.h"

#include "game/game.h"
#include "sound/sound.h"

// Drains the core's request queue through play_sound(); zeroing the count afterwards keeps the
// next call from playing the same requests again.
void hand_over_sounds() {
    const bool mouse_control = game.mouse_mode == 1;
    for (int i = 0; i < sound_requests.count; ++i) {
        const SoundRequest& r = sound_requests.items[i];
        play_sound(r.id, r.looped, r.priority, mouse_control);
    }
    sound_requests.count = 0;
}
