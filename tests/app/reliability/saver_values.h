// The two settings the kill test's saver writes in turn, and their file texts.
//
// Callers: settings_saver (which saves them) and the kill test (which expects exactly one of
// the two texts on disk). They differ in length and in almost every line, so that any mix of
// the two, or a file cut short, shows.
#pragma once

#include <string>

#include "game/game.h"
#include "settings/settings.h"

namespace saver_values {

inline void set(int which) {
    default_settings();
    // Both keep the top score: a save writes the higher of its own and the file's.
    game.high_score = 9999999;
    if (which == 0) return;
    game.key_up = 65535;
    game.key_down = 65534;
    game.key_left = 'A';
    game.key_right = 'D';
    game.key_rotate = 'K';
    game.key_next = 'L';
    game.key_pause = 'P';
    game.mouse_mode = 1;
    game.window_type = 0;
}

inline std::string text(int which) {
    set(which);
    char buffer[2 * SETTINGS_MAX_BYTES];
    int length = format_settings(buffer, sizeof buffer);
    return std::string(buffer, size_t(length));
}

}  // namespace saver_values
