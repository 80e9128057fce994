// The reliability tests' saver: the program's settings code, saving in a loop.
//
//   settings_saver loop          loads vornik.ini of the working folder as the program does at
//                                its start, prints "saving" and then saves the two values of
//                                saver_values.h in turn until it is killed
//   settings_saver load          loads it once and ends
//   settings_saver race N FIRST  loads it, then saves N times with the high scores FIRST,
//                                FIRST + 2, ... (another copy saves the other parity meanwhile).
//                                After each save the file must hold at least the score just
//                                saved: a copy saving in between keeps the higher one. Prints
//                                "failed F lower L" and ends with 0 when both are 0.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/app/reliability/saver_values.h"

namespace {

// The HIGHTSCORE the file holds now, -1 when it cannot be read.
int stored_high_score() {
    char text[SETTINGS_MAX_BYTES + 1];
    int length = load_file_bytes(SETTINGS_FILE, text, SETTINGS_MAX_BYTES);
    if (length == 0) return -1;
    text[length] = 0;
    const char* key = std::strstr(text, "HIGHTSCORE=");
    return key ? std::atoi(key + 11) : -1;
}

int race(int saves, int first) {
    int failed = 0, lower = 0;
    for (int i = 0; i < saves; ++i) {
        saver_values::set(i & 1);
        game.high_score = first + 2 * i;
        if (!save_settings()) ++failed;
        if (stored_high_score() < game.high_score) ++lower;
    }
    std::printf("failed %d lower %d\n", failed, lower);
    return failed == 0 && lower == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "";
    bool known = (argc == 2 && (!std::strcmp(mode, "loop") || !std::strcmp(mode, "load"))) ||
                 (argc == 4 && !std::strcmp(mode, "race"));
    if (!known) {
        std::fprintf(stderr, "usage: settings_saver loop|load|race SAVES FIRST\n");
        return 2;
    }
    load_settings();
    if (!std::strcmp(mode, "load")) return 0;
    if (!std::strcmp(mode, "race")) return race(std::atoi(argv[2]), std::atoi(argv[3]));
    std::printf("saving\n");
    std::fflush(stdout);
    for (unsigned i = 0;; ++i) {
        saver_values::set(int(i & 1));
        save_settings();
    }
}
