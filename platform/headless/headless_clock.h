// The headless backend's clock, audio stream and shell: a virtual clock that tests advance,
// an audio stream that records what it was given, and an address opener that only remembers.
//
// Callers: tests, and the headless backend's own event code (a wait for "N ms or a message"
// advances the virtual clock). Single thread: the audio render is pulled from advance_ms()
// on the caller's thread, behind the audio lock.
#pragma once

#include <cstdint>
#include <vector>

namespace headless {

// Moves the virtual clock on by `ms` and, when the audio stream is open, pulls the player's
// render for exactly the frames that elapsed (11025 per second, remainders carried).
void advance_ms(uint64_t ms);
uint64_t now_ms();  // the virtual clock, the same as backend::ticks_ms()
// Moves the clock on by `ms` without pulling any audio: for a test that starts the program at
// another time, such as just below the 32-bit wrap of timeGetTime.
void skip_ms(uint64_t ms);

// Every frame the stream pulled since it opened or since audio_clear(), silence included.
const std::vector<int16_t>& audio_recorded();
void audio_clear();
bool audio_open();  // true once audio_start() succeeded (and until the device goes)

// Whether audio_start() finds a device (true at start). Taking the device away also closes a
// stream already open: nothing more is pulled (reset the player afterwards, see
// platform/services/sound_player.h, so that it opens the stream again and learns there is none).
void set_audio_device(bool present);

// The last address given to backend::open_address, "" when none.
const char* opened_address();
// Whether the desktop has an opener (true at start): without one backend::open_address
// fails and remembers nothing, as when xdg-open is missing.
void set_opener(bool present);

}  // namespace headless
