// Inside the one-voice player behind win::sndPlaySoundA: what tests may ask of it.
//
// Callers: tests only. The program itself uses win::sndPlaySoundA alone.
#pragma once

namespace platform {

// True while the voice is audible: a looped sound until it is stopped or replaced, a sound
// played once until its samples are used up (by the audio stream, or by the clock when there
// is no audio device).
bool sound_playing();

// Stops the voice and forgets the audio stream, so that the next use opens it again.
void sound_player_reset();

}  // namespace platform
