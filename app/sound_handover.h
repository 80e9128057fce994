// The hand-over of the core's sound requests to the sound effects.
//
// Callers: the step, after play_tick(); whoever else calls a core operation that may ask for
// a sound outside a step (the menu's Pause command, a replayed pause: set_pause) calls it
// right after, so that a stop never waits for a step that may not come. May call: game/ (the
// requests) and sound/ (play_sound).
#pragma once

// Plays the core's queued sound requests with play_sound(), in the order they were made and
// with the record's control mode, then empties the queue. No audio time passes in between,
// so the priority rule decides as if the core had played them itself.
void hand_over_sounds();
