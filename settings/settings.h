// The settings file "vornik.ini": key bindings, control mode, high score and window type.
//
// Callers: the entry calls load_settings() once at start-up, after new_game_reset() and
// before the frame window exists, and save_settings() once after the main loop has ended (or
// when the program must end at once: a signal, the display gone). Nothing else touches the
// file. This room reads and writes the fields of `game` and calls only the file functions of
// the platform layer (platform/win/win_file.h, platform/own/file_status.h). What the player must
// know goes to standard error, one line each: a file that exists but is not used, a failed save.
//
// The file is 8-bit text, one "KEY=value" line per setting, each ended by CR LF, in this
// order: UP, DOWN, LEFT, RIGHT, ROT, NEXT, PAUSE, MOUSE, HIGHTSCORE (spelled with the T),
// WINTYPE.
#pragma once

constexpr int SETTINGS_MAX_BYTES = 256;  // longer files are ignored, longer texts unwritten
inline constexpr char SETTINGS_FILE[] = "vornik.ini";  // in the working directory

// Sets the ten defaults, removes temporary files that a killed save left behind, then reads
// the file at `path` (absolute, or relative to the working directory; its folder need not
// exist) and applies every setting found in it. The later save goes to the same path.
// Nothing there, an empty file or a symlink that leads nowhere: the defaults, and the save
// creates the file. A file that exists but is not read (it cannot be opened or read, is
// longer than SETTINGS_MAX_BYTES or is not a regular file), or that is read-only (it is read
// then), is never replaced: its settings are not this run's to overwrite. One line on
// standard error then names the file, says why, and that the settings will not be saved.
void load_settings(const char* path = SETTINGS_FILE);

// True when `path` names a file that is plainly not a settings file: it exists, is not empty,
// is read (at most SETTINGS_MAX_BYTES) and holds none of the ten keys anywhere. The entry
// refuses such a file when the command line names it, instead of replacing it at exit.
bool holds_no_settings(const char* path);

// Writes the ten current values to the file that load_settings read (SETTINGS_FILE when it
// did not run), creating its missing folders, unless the load refused it. Under an exclusive
// lock on the folder shared with other copies of the program, it reads the HIGHTSCORE the file
// holds now and writes the higher of the two; every other value is this run's own; a file
// that has become unusable since the start (read-only, a folder...) is left alone. True when
// the file was written; a save that fails keeps the old file and says so on standard error
// (file and reason). Uses only the stack: it may run at any moment outside a save.
bool save_settings();

// The whole file at `path` into `buffer`: the number of bytes read, or 0 when the file cannot
// be opened, is empty, is longer than `capacity` (it is then not read at all) or cannot be read.
int load_file_bytes(const char* path, char* buffer, int capacity);

// Replaces the file at `path` by the `length` bytes at `data`, without ever destroying the old
// file: the bytes go to a new temporary file in the same folder, named "." + the file's name +
// ".save-" + the process id (its name appears only with its lock held, so that another copy's
// remove_stale_saves cannot take it), which is written, flushed to disk and closed, then renamed
// over `path` (a symlink there is replaced, not followed) and the folder synced. Returns 1 when the
// new file is in place; 0 otherwise, with the old file as it was and the temporary removed.
int store_file_bytes(const char* path, const char* data, int length);

// ---- The pieces of the two, for tests and the fuzzer ------------------------------------

// The ten defaults: keys 38, 40, 37, 39, 32, 13, 83, keyboard control, high score 0, type 5.
void default_settings();

// Applies the settings found in `length` bytes of text (which end early at a zero byte). Keys
// are found anywhere; values are read like atoi, saturated to 32 bits, then clamped.
void apply_settings_text(const char* text, int length);

// The file's text for the current values into `out` (zero-terminated when it fits): returns
// the text's length without the zero, which may exceed `capacity - 1` (then it is cut short).
int format_settings(char* out, int capacity);

// Deletes the temporary files of store_file_bytes for `path` that no running save holds open:
// those left by a process that was killed while saving.
void remove_stale_saves(const char* path);
