// The command line: the one parser of the program's options.
//
// Callers: main() calls read_command_line() once, before anything else starts; when it
// returns a status the program ends with it at once (nothing opened, nothing written). The
// parser calls nothing of the program: it reads `argv` and prints to the two streams.
//
// Options are GNU-style words: "--scale 2" or "--scale=2"; "--" ends the options. A word that
// starts with '-' and is no option, or an option with a missing or bad value, is refused.
// Every other word is ignored. Adding an option is a field below and one row of OPTION_ROWS
// in options.cpp; the usage text is made from those rows.
#pragma once

#include <cstdio>

// The program's version, from the project's CMake version.
extern const char VORNIK_VERSION[];

constexpr int SCALE_MIN = 1;  // --scale N: each pixel of the program as N x N pixels
constexpr int SCALE_MAX = 4;

struct Options {
    bool help = false;               // --help, -h: the usage on standard output
    bool version = false;            // --version: "vornik X.Y.Z" on standard output
    int scale = 0;                   // --scale N, SCALE_MIN..SCALE_MAX; 0: the desktop's
    const char* settings = nullptr;  // --settings FILE: the settings file, else the usual
    bool mute = false;               // --mute: no audio device is opened
    const char* record = nullptr;    // --record FILE: the game is written to FILE as it goes
    const char* replay = nullptr;    // --replay FILE: the game recorded in FILE is shown again
};

// Parses `argv` into `options` (which keeps its defaults for what is not given). Returns -1
// when the program should start; otherwise the status to end with: 0 after printing the
// usage (--help) or the version (--version) to `out`, 2 after printing one line saying what
// is wrong and then the usage to `err` (--record and --replay together are refused too).
int read_command_line(int argc, const char* const* argv, Options* options, FILE* out, FILE* err);

// The usage text: how to call the program, each option, the files and variables it reads.
void print_usage(FILE* to);
