// The eight sound effects and the priority rule that decides which one is heard.
//
// Callers: the entry calls load_sounds() once at start-up, before any window exists; the
// entry plays the core's sound requests with play_sound() right after each core call, in the
// order they were made; the play screen's paint starts and stops the danger loop. Everything
// runs on the one thread of the message loop.
//
// This room calls only the platform layer (resources and sndPlaySoundA); of the core it knows
// only the sound ids (game/sound_ids.h); the control mode comes with each call. Playback is
// asynchronous in the platform's one-voice player; this module only remembers which sound it
// started last and at which priority.
#pragma once

#include "game/sound_ids.h"

// Resource ids of the "WAV" resources, indexed by sound id.
constexpr int SOUND_RESOURCE_IDS[SOUND_COUNT] = {149, 140, 151, 144, 147, 142, 146, 141};
// The order in which load_sounds() looks the sounds up (sound ids).
constexpr int SOUND_LOAD_ORDER[SOUND_COUNT] = {SOUND_MOVE,      SOUND_SWAP,      SOUND_FANFARE,
                                               SOUND_GAME_OVER, SOUND_CLEAR,     SOUND_DANGER,
                                               SOUND_CONTINUE,  SOUND_TOPPED_OUT};

// Finds and locks the sounds in load order; the first one missing ends the loading, so it and
// every later one stay silent. Forgets any set loaded before.
void load_sounds();

// Plays sound `id` once, or looped when `looped` is 1, if `priority` lets it in; in mouse
// control (`mouse_control`) no sound restarts itself. Returns 1 when it started, 0 when it did
// not (missing, refused or outside -1..7), -1 for SOUND_STOP.
int play_sound(int id, int looped = 0, int priority = 0, bool mouse_control = false);

// Id of the last sound started, -1 after a stop (a sound that ended by itself still counts).
int current_sound();

void start_danger_loop();  // the danger loop at its priority, not restarting itself
void stop_danger_loop();   // stops the sound only when the danger loop is the current one
