// Inside the one-voice player behind win::sndPlaySoundA: what tests may ask of it.
//
// Callers: the layer's window and message code (activation) and tests. The program itself
// uses win::sndPlaySoundA alone.
#pragma once

namespace platform {

// True while the voice is audible: a looped sound until it is stopped or replaced, a sound
// played once until its samples are used up (by the audio stream, or by the clock when there
// is no audio device).
bool sound_playing();

// Stops the voice and forgets the audio stream, so that the next use opens it again.
void sound_player_reset();

// The layer tells the player when the program gains or loses the activation (with its
// WM_ACTIVATEAPP): inactive and silent, the audio device is closed; active again, it is opened
// at once, before any sound is due. audio_idle looks again (the layer calls it at each turn
// of its queue); audio_wait_ms bounds a wait of the queue (`timeout_ms`, negative: none) so
// that it ends when a sound playing at the deactivation ends.
void audio_activity(bool active);
void audio_idle();
int audio_wait_ms(int timeout_ms);

}  // namespace platform
