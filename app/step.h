// One game step as the program makes it, and the hand-over of the core's sound requests.
//
// Callers: the main loop calls game_step() whenever a step is due. Whoever else calls a core
// operation that may ask for a sound outside a step (the menu's Pause command: set_pause)
// calls hand_over_sounds() right after it, so that a stop never waits for a step that may not
// come. May call: input/ (sample_input), game/, sound/ (play_sound) and the session
// (app/session.h).
#pragma once

// Samples the keys into the record (or, in a replay, takes the recorded input), makes one
// play_tick() and hands its sounds over; a recording notes the step. False, with no step
// made, when a replay is over: the program should end.
bool game_step();

// Plays the core's queued sound requests with play_sound(), in the order they were made and
// with the record's control mode, then empties the queue. No audio time passes in between,
// so the priority rule decides as if the core had played them itself.
void hand_over_sounds();
