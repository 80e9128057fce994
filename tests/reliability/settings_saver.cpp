// The kill test's saver: the program's settings code in a loop, to be killed mid-save.
//
//   settings_saver loop   loads vornik.ini of the working folder as the program does at its
//                         start, prints "saving" and then saves the two values of
//                         saver_values.h in turn until it is killed
//   settings_saver load   loads it once and ends
#include <cstdio>
#include <cstring>

#include "tests/reliability/saver_values.h"

int main(int argc, char** argv) {
    if (argc != 2 || (std::strcmp(argv[1], "loop") != 0 && std::strcmp(argv[1], "load") != 0)) {
        std::fprintf(stderr, "usage: settings_saver loop|load\n");
        return 2;
    }
    load_settings();
    if (std::strcmp(argv[1], "load") == 0) return 0;
    std::printf("saving\n");
    std::fflush(stdout);
    for (unsigned i = 0;; ++i) {
        saver_values::set(int(i & 1));
        save_settings();
    }
}
