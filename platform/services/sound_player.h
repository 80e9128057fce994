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

// The audio device is open only while it may be needed: an open device keeps waking to write
// silence. It is closed once the voice has been silent for AUDIO_QUIET_MS, and at once while
// the program is inactive; it is opened again by the next sound, by a key or button pressed (a
// sound may follow it), and on activation, so that it is ready before a sound is due.
// audio_activity: the program gained (true) or lost the activation (with its WM_ACTIVATEAPP).
// audio_input: a key or mouse button went down. audio_idle looks again (the layer calls it at
// each turn of its queue); audio_wait_ms bounds a wait of the queue (`timeout_ms`, negative:
// none) so that it ends when the device is due to close.
constexpr int AUDIO_QUIET_MS = 5000;
void audio_activity(bool active);
void audio_input();
void audio_idle();
int audio_wait_ms(int timeout_ms);

}  // namespace platform
