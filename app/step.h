// One game step as the program makes it.
//
// Callers: the main loop calls game_step() whenever a step is due. May call: input/
// (sample_input), game/, the sounds' hand-over (app/sound_handover.h) and the session
// (app/session.h).
#pragma once

// Samples the keys into the record (or, in a replay, takes the recorded input), makes one
// play_tick() and hands its sounds over; a recording notes the step. False, with no step
// made, when a replay is over: the program should end.
bool game_step();
