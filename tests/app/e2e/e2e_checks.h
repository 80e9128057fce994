// Checks of screenshots and recordings of the real program against its own resources.
//
// Callers: the end-to-end tests in this folder, on their one thread. The expected pictures
// come from the program's embedded resources and, for whole play-screen frames, from the
// program's own renderer run on the headless backend inside the test process.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/platform/sdl/xserver.h"

namespace e2e {

constexpr int SKIN_WIDTH = 356;
constexpr int SKIN_HEIGHT = 627;

// Pixels that differ from what GAME START looks like, with the frame window at (wx, wy).
struct StartCheck {
    int skin_wrong = 0;     // inside the outline, outside the play screen: not the skin picture
    int outside_wrong = 0;  // outside the outline: not the desktop's `root` colour
    int screen_wrong = 0;   // in the play screen: not the GAME START frame
};
StartCheck check_start(const sdltest::Shot& shot, int wx, int wy, uint32_t root);
// The skin alone (`screen_wrong` stays 0), over a desktop that is not one colour: outside the
// outline, the pixels of `desktop` (the same screen without the window) are expected.
StartCheck check_skin_over(const sdltest::Shot& shot, int wx, int wy, const sdltest::Shot& desktop);
// The skin alone at a display scale of `n`: each pixel of the picture an n x n block, the
// outline's too, `root` outside it.
StartCheck check_skin_scaled(const sdltest::Shot& shot, int wx, int wy, uint32_t root, int n);

// Whether the picture `what` ("start", "continue", "yes", "no", "gameover", "pause") stands
// whole at its place in the play screen.
bool shows(const sdltest::Shot& shot, int wx, int wy, const std::string& what);

// The column (0..4) in which the lower half of the cursor stands whole in field row `row`
// (1..9), at any height the rising field may have pushed it to; -1 when in none.
int cursor_column(const sdltest::Shot& shot, int wx, int wy, int row);

// Whether the game's own mouse pointer is drawn with its tip at (x, y) of the play screen.
bool shows_pointer(const sdltest::Shot& shot, int wx, int wy, int x, int y);

// The score the play screen shows, -1 when its seven digits cannot be read.
int read_score(const sdltest::Shot& shot, int wx, int wy);

// The play screen's pixels (179 x 263), to see whether something changed.
std::vector<uint32_t> play_screen(const sdltest::Shot& shot, int wx, int wy);

// Writes the frame window as a PNG whose pixels outside the outline are transparent
// (through ImageMagick's convert).
bool write_window_png(const sdltest::Shot& shot, int wx, int wy, const std::string& path);

// Whether the raw recording (16-bit mono samples) holds the whole WAV resource `id`, sample
// for sample. `detail` tells what was found.
bool audio_holds(const std::string& raw_path, int id, std::string* detail);

}  // namespace e2e
