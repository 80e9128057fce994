// libFuzzer harness for the settings reader.
//
// Every input (up to 512 bytes) becomes vornik.ini in a private folder (fuzz_work.h) and is
// loaded with load_settings(), which also reads it through load_file_bytes and the file
// functions.
// Besides the sanitizers' checks, it aborts when
//   - a setting is outside its accepted range after the load,
//   - a file over SETTINGS_MAX_BYTES changed anything, or the file and the in-memory reader
//     disagree on the same bytes,
//   - the text written for the loaded values is over SETTINGS_MAX_BYTES or does not read back
//     to the same values.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "game/game.h"
#include "settings/settings.h"
#include "tests/fuzz/fuzz_work.h"

GameState game;  // the one record; the game room itself is not part of this program

namespace {

constexpr int FIELDS = 10;

void read_fields(int32_t* out) {
    const int32_t fields[FIELDS] = {
        game.key_up,   game.key_down,  game.key_left,   game.key_right,  game.key_rotate,
        game.key_next, game.key_pause, game.mouse_mode, game.high_score, game.window_type};
    memcpy(out, fields, sizeof fields);
}

FILE* report = stderr;  // the real standard error, kept when the program's own lines go

void fail(const char* why) {
    fprintf(report, "fuzz_settings: %s\n", why);
    abort();
}

std::string settings_path;  // vornik.ini in the private folder

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_work::make();
    settings_path = fuzz_work::path("vornik.ini");
    // A file the load refuses is said on standard error, for many inputs: those lines go.
    // libFuzzer keeps the stream it took at its start, and the sanitizers write to fd 2.
    if (FILE* quiet = fopen("/dev/null", "w")) stderr = quiet;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 512) return 0;  // beyond what the runs ask for

    fuzz_work::write("vornik.ini", data, size);
    memset(&game, 0x5A, sizeof game);  // load_settings must set every default itself
    load_settings(settings_path.c_str());
    int32_t loaded[FIELDS];
    read_fields(loaded);

    const int32_t highest[FIELDS] = {65535, 65535, 65535, 65535,     65535,
                                     65535, 65535, 1,     SCORE_MAX, 5};
    for (int i = 0; i < FIELDS; ++i) {
        if (loaded[i] < 0 || loaded[i] > highest[i]) fail("a setting is out of its range");
    }

    int32_t direct[FIELDS];
    default_settings();
    if (size <= size_t(SETTINGS_MAX_BYTES)) {
        apply_settings_text(reinterpret_cast<const char*>(data), int(size));
    }
    read_fields(direct);
    if (memcmp(direct, loaded, sizeof direct) != 0) {
        fail("the file and the text reader disagree (or a long file was read)");
    }

    char text[2 * SETTINGS_MAX_BYTES];
    int length = format_settings(text, sizeof text);
    if (length <= 0 || length > SETTINGS_MAX_BYTES) fail("the written text is too long");
    memset(&game, 0x5A, sizeof game);
    default_settings();
    apply_settings_text(text, length);
    int32_t again[FIELDS];
    read_fields(again);
    if (memcmp(again, loaded, sizeof again) != 0) fail("the written text reads back otherwise");
    return 0;
}
