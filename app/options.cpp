// The command line's options, one table row each, and the usage made from the table.
#include "app/options.h"

#include <cstring>

const char VORNIK_VERSION[] = VORNIK_VERSION_TEXT;  // given by app/CMakeLists.txt

namespace {

// Stores what an option asks for; `value` is null for an option that takes none. False when
// the value is not one the option accepts.
using Apply = bool (*)(Options* options, const char* value);

struct OptionRow {
    const char* name;        // "--scale"
    const char* short_name;  // "-h", or null
    const char* value;       // the value's name in the usage ("N"); null: the option takes none
    const char* help;        // what it does, for the usage
    const char* accepts;     // what a good value is, for the error line; null: no value
    Apply apply;
};

// A whole number from SCALE_MIN to SCALE_MAX, written as one digit.
bool read_scale(const char* text, int* out) {
    if (text[0] < '0' + SCALE_MIN || text[0] > '0' + SCALE_MAX || text[1] != 0) return false;
    *out = text[0] - '0';
    return true;
}

const OptionRow OPTION_ROWS[] = {
    {"--help", "-h", nullptr, "show this help and exit", nullptr,
     [](Options* o, const char*) { return o->help = true; }},
    {"--version", nullptr, nullptr, "show the version and exit", nullptr,
     [](Options* o, const char*) { return o->version = true; }},
    {"--scale", nullptr, "N", "show the game N times as large (N from 1 to 4)",
     "a whole number from 1 to 4",
     [](Options* o, const char* v) { return read_scale(v, &o->scale); }},
    {"--settings", nullptr, "FILE", "read and keep the settings in FILE instead of vornik.ini",
     "a file name",
     [](Options* o, const char* v) {
         o->settings = v;
         return v[0] != 0;
     }},
    {"--mute", nullptr, nullptr, "play no sound (no audio device is opened)", nullptr,
     [](Options* o, const char*) { return o->mute = true; }},
    {"--record", nullptr, "FILE", "write the game to FILE as it is played", "a file name",
     [](Options* o, const char* v) {
         o->record = v;
         return v[0] != 0;
     }},
    {"--replay", nullptr, "FILE", "show the game recorded in FILE again (Esc ends it)",
     "a file name",
     [](Options* o, const char* v) {
         o->replay = v;
         return v[0] != 0;
     }},
};

const OptionRow* find_row(const char* word, size_t length) {
    for (const OptionRow& row : OPTION_ROWS) {
        if (strlen(row.name) == length && strncmp(row.name, word, length) == 0) return &row;
        if (row.short_name && strlen(row.short_name) == length &&
            strncmp(row.short_name, word, length) == 0) {
            return &row;
        }
    }
    return nullptr;
}

// The left column of the usage for `row`: "  -h, --help" or "      --scale N".
int option_column(const OptionRow& row, char* out, size_t capacity) {
    return snprintf(out, capacity, "  %s%s%s%s%s", row.short_name ? row.short_name : "  ",
                    row.short_name ? ", " : "  ", row.name, row.value ? " " : "",
                    row.value ? row.value : "");
}

int refuse(FILE* err, const char* what, const char* word, const char* detail) {
    fprintf(err, "vornik: %s \"%s\"%s%s%s\n", what, word, detail ? " (" : "", detail ? detail : "",
            detail ? ")" : "");
    print_usage(err);
    return 2;
}

}  // namespace

void print_usage(FILE* to) {
    fputs(
        "Usage: vornik [OPTION]...\n"
        "A puzzle game on a hand-held device: swap panels so that their lines run from\n"
        "the left edge of the field to the right edge.\n"
        "\n"
        "Options:\n",
        to);
    int width = 0;
    char column[96];
    for (const OptionRow& row : OPTION_ROWS) {
        int n = option_column(row, column, sizeof column);
        if (n > width) width = n;
    }
    for (const OptionRow& row : OPTION_ROWS) {
        option_column(row, column, sizeof column);
        fprintf(to, "%-*s  %s\n", width, column, row.help);
    }
    fputs(
        "\n"
        "Settings are kept in vornik.ini in the working folder when that folder has one,\n"
        "else in $XDG_CONFIG_HOME/vornik/vornik.ini (~/.config/vornik/vornik.ini when\n"
        "XDG_CONFIG_HOME is unset or empty); --settings names the file outright.\n"
        "\n"
        "Environment:\n"
        "  VORNIK_SCALE=N  the scale when --scale is not given\n"
        "  GDK_SCALE=N     the desktop's scale, used when neither is given; without it,\n"
        "                  the X resource Xft.dpi divided by 96. A scale taken from the\n"
        "                  desktop is lowered until the game fits the screen's height.\n",
        to);
}

int read_command_line(int argc, const char* const* argv, Options* options, FILE* out, FILE* err) {
    for (int i = 1; i < argc; ++i) {
        const char* word = argv[i];
        if (word[0] != '-') continue;  // not an option: ignored
        if (strcmp(word, "--") == 0) break;
        const char* equals = strncmp(word, "--", 2) == 0 ? strchr(word, '=') : nullptr;
        const size_t length = equals ? size_t(equals - word) : strlen(word);
        const OptionRow* row = find_row(word, length);
        if (!row) return refuse(err, "unknown option", word, nullptr);

        const char* value = nullptr;
        if (equals) {
            if (!row->value) {
                fprintf(err, "vornik: %s takes no value\n", row->name);
                print_usage(err);
                return 2;
            }
            value = equals + 1;
        } else if (row->value) {
            // A next word that is an option is not taken for the value.
            if (i + 1 >= argc || argv[i + 1][0] == '-') {
                fprintf(err, "vornik: %s needs %s (%s)\n", row->name, row->value, row->accepts);
                print_usage(err);
                return 2;
            }
            value = argv[++i];
        }
        if (!row->apply(options, value)) {
            char what[64];
            snprintf(what, sizeof what, "bad value for %s:", row->name);
            return refuse(err, what, value, row->accepts);
        }
    }
    if (options->record && options->replay && !options->help && !options->version) {
        fprintf(err, "vornik: --record and --replay cannot be used together\n");
        print_usage(err);
        return 2;
    }
    if (options->help) {
        print_usage(out);
        return 0;
    }
    if (options->version) {
        fprintf(out, "vornik %s\n", VORNIK_VERSION);
        return 0;
    }
    return -1;
}
