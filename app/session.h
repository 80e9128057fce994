// Recording a game as it is played (--record FILE) and showing a recording again (--replay).
//
// Callers: main() opens at most one session before the entry (record_open or replay_open; a
// refused file ends the program before anything is shown) and ends it after the entry
// (session_end, which prints the final line). Files go through the layer's file calls
// (platform/win/win_file.h, platform/own/file_status.h) only. win_main() calls session_begin() once
// the settings are read, before the frame window exists. game_step() calls replay_step_input() or,
// after sampling, record_step_input() before each play_tick(), and session_step_done() after the
// step's sounds. Without a session every call does nothing.
//
// A recording holds the header (the seed and the settings the game starts from) and, for every
// step, the outside fields that changed since the step before left them (app/recording.h).
// A replay sets those fields before each step, whatever the player does meanwhile; it ends at
// the recording's end, or when the player presses Esc or closes the window.
//
// The state hash covers what play decides: the field and link arrays, the cursor and swap,
// the clear, the rise, the popup and score, the level, game_flags, the phase words
// (phase_ticks, game_phase, start_step, end_step, continue_choice), the high score, end_ticks,
// topout_ticks, and the random generator. Left out: the key bindings, the control mode, the
// input and mouse fields (they are in the recording), window_type, and the danger lamp, which
// painting advances.
#pragma once

#include <cstdint>
#include <cstdio>

// Opens FILE for writing, creating it if need be. False, after one line on `err`, when it
// cannot, when it is not a regular file (a pipe, a device), or when it exists, is not empty
// and does not start with a recording's mark: a file plainly not a recording is never
// replaced. A recording already there is replaced once the recording is first written (after
// its first steps); a session that ends before any step leaves it untouched (and removes a
// file it created), with one line on `err`. The session's later lines (a failed write, a
// replay that parts) go to `err` too.
//
// The records are written through the layer's file calls about once a second. When a write
// fails (a full disk), the file is cut back to its last whole record, one line says why, and
// the session stops gathering records while the game plays on; its end says what the file
// holds and ends with status 1.
bool record_open(const char* path, FILE* err);
// Reads and checks the whole recording FILE. False, after one line on `err`, when it is not a
// regular file, is larger than any recording (known before a byte is read), or is not a
// recording this program can show.
bool replay_open(const char* path, FILE* err);

bool replaying();  // a replay session is open

// Writes the header from the record as it stands (recording), or puts the header's seed and
// settings into the record (replay).
void session_begin();

// Replay: sets the next step's outside fields; false when the replay is over (the recording
// has no more steps, or Esc was pressed).
bool replay_step_input();
// Recording: notes the outside fields the next step will read.
void record_step_input();
// After the step: counts it, hashes the record, writes or checks a checkpoint.
void session_step_done();

// Ends the session: the recording's end record, then "ticks=N score=S hash=H" on `out`.
// Returns 0, or 1 when a replay parted from its recording or a recording could not be written
// whole (said on `err`). No session: 0. Called once by main() after the entry, or by the
// display-lost ending instead (the process then ends at once).
int session_end(FILE* out, FILE* err);

// The hash of what play decides (see above), and of the random generator.
uint64_t state_hash();
