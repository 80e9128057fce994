// Paths as the system writes them, and where it keeps the user's settings of programs.
//
// Callers: the settings file (the folder of its temporaries), the settings' place at start-up
// and the search for the game's own page beside the program. One thread; nothing here touches
// a file. On Linux a backslash is an ordinary character of a name.
#pragma once

#include <cstddef>

namespace platform {

// What the program puts between a folder and a name it joins to it.
#ifdef _WIN32
constexpr char PATH_SEPARATOR = '\\';
#else
constexpr char PATH_SEPARATOR = '/';
#endif

// Where `path`'s last part starts: after its last separator ('/' on Linux; '\' or '/' on
// Windows, where the ':' of a drive counts too, as in "C:vornik.ini"); `path` itself when it
// has none.
const char* path_name(const char* path);

// Whether `path` is absolute: it starts with '/' on Linux; with a drive and a separator
// ("C:\", "C:/") or with two separators ("\\server\share") on Windows.
bool path_is_absolute(const char* path);

// The file:// address of the absolute `path` ("file:///usr/share/...", "file:///C:/Games/..."),
// its bytes outside A-Z a-z 0-9 - . _ ~ / (and a drive's ':') percent-encoded, a Windows
// separator written '/'. False when `path` is not absolute or the address does not fit in
// `capacity` bytes.
bool file_address(const char* path, char* out, size_t capacity);

// The folder under which the desktop keeps the user's settings of programs, with *below set
// to what follows it before a program's own folder: on Linux $XDG_CONFIG_HOME when absolute
// (below ""), else $HOME (below "/.config"); on Windows %APPDATA% when absolute (below "").
// Null when there is none, with *missing saying what was looked for.
const char* settings_home(const char** below, const char** missing);

}  // namespace platform
