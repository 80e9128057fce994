// Where the settings file lives, decided once at start-up.
//
// Callers: the entry, once, before load_settings(), which it then hands the path (the save
// goes to the same file). Reads the environment and looks into the working folder through
// the platform layer's folder search; writes nothing and creates no folder (the first save
// creates the missing ones).
//
// The rule, first match wins:
//   1. --settings FILE: that file, as given (relative to the working folder).
//   2. The working folder has an entry named "vornik.ini": that one, a portable copy.
//   3. $XDG_CONFIG_HOME/vornik/vornik.ini, when the variable holds an absolute path.
//   4. $HOME/.config/vornik/vornik.ini, when HOME is set and not empty.
//   (On Windows 3 and 4 are one: %APPDATA%\vornik\vornik.ini; platform/own/paths.h.)
//   5. No home at all: "vornik.ini" in the working folder, with one line on standard error.
#pragma once

// The longest settings path the save can use: its temporary file's name is the path with a
// '.' before the file's name and ".save-" and a process id of up to 10 digits after it, and
// that must fit a path buffer of MAX_PATH bytes with its terminating zero.
constexpr int SETTINGS_PATH_MAX = 260 - 1 - 1 - 6 - 10;

// Writes the settings file's path (zero-terminated) into `out`, which holds `capacity` bytes
// (more than SETTINGS_PATH_MAX), and returns 0. A path longer than SETTINGS_PATH_MAX is
// refused with one line on standard error: returns 2 when --settings named it (a bad value),
// 1 when it came from the environment. `option` is the value of --settings, or null.
int find_settings_path(const char* option, char* out, int capacity);
