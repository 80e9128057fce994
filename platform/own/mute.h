// Silence for the whole run (the --mute option).
//
// Callers: the program's start (main), before the first sound; tests.
#pragma once

namespace platform {

// No audio device is ever opened from now on: sounds keep their timing, unheard.
void mute_audio();

}  // namespace platform
