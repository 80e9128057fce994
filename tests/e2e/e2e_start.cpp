// Starting the real program: every start plays another game (the random generator is seeded
// from the clock since the machine started).
#include <string>
#include <vector>

#include "render/play_screen.h"
#include "tests/e2e/e2e_checks.h"
#include "tests/sdl/xserver.h"

namespace {

using sdltest::Geometry;
using sdltest::Shot;

constexpr int FIELD_X = 15, FIELD_Y = 65, CELL_WIDTH = 28, CELL_HEIGHT = 18;
constexpr int CURSOR_COLUMN = 2;  // where a game's cursor starts

// The play screen's pixels of field row `row`, in the columns `from` to `to`.
std::vector<uint32_t> row_pixels(const std::vector<uint32_t>& screen, int row, int from = 0,
                                 int to = 4) {
    std::vector<uint32_t> out;
    for (int y = FIELD_Y + CELL_HEIGHT * row; y < FIELD_Y + CELL_HEIGHT * (row + 1); ++y)
        for (int x = FIELD_X + CELL_WIDTH * from; x < FIELD_X + CELL_WIDTH * (to + 1); ++x)
            out.push_back(screen[size_t(y) * SCREEN_WIDTH + x]);
    return out;
}

// Row 8 beside the cursor's column, which the cursor may cover.
bool row_8_as(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    return row_pixels(a, 8, 0, CURSOR_COLUMN - 1) == row_pixels(b, 8, 0, CURSOR_COLUMN - 1) &&
           row_pixels(a, 8, CURSOR_COLUMN + 1, 4) == row_pixels(b, 8, CURSOR_COLUMN + 1, 4);
}

class Start : public sdltest::ProgramTest {
   protected:
    // Plays until the first row has risen and stands still, with nothing above it; its
    // pixels. The game is left to itself: no key, the pointer away from the window.
    std::vector<uint32_t> first_row() {
        EXPECT_TRUE(sdltest::xdotool({"mousemove", "790", "690"}));
        const bool playing = wait_for_shot(8000, [](const Shot& s, const Geometry& f) {
            return !e2e::shows(s, f.x, f.y, "start") && !e2e::shows(s, f.x, f.y, "pause");
        });
        EXPECT_TRUE(playing) << "GAME START did not end by itself" << ended();
        const Geometry f = frame();
        const std::vector<uint32_t> empty = e2e::play_screen(shot(), f.x, f.y);
        std::vector<uint32_t> found;
        std::vector<uint32_t> last;
        int still = 0;  // shots in a row with the same field
        const bool risen = sdltest::wait_until(
            12000,
            [&] {
                const Geometry g = frame();
                Shot s;
                if (!sdltest::screenshot(&s)) return false;
                std::vector<uint32_t> screen = e2e::play_screen(s, g.x, g.y);
                // Still for four shots (past the new row's blink), row 8 still empty.
                still = screen == last ? still + 1 : 0;
                last = screen;
                if (!row_8_as(screen, empty)) return false;
                if (row_pixels(screen, 9) == row_pixels(empty, 9)) return false;
                found = row_pixels(screen, 9);
                return still >= 3;
            },
            150);
        EXPECT_TRUE(risen) << "no row rose and stood still";
        return found;
    }
};

TEST_F(Start, EveryStartBuildsOtherRows) {
    // Three starts: the chance that three seeds a few seconds apart build the same first row
    // is below one in a million; the same seed builds it every time.
    std::vector<std::vector<uint32_t>> rows;
    for (int i = 0; i < 3; ++i) {
        start();
        if (HasFatalFailure()) return;
        rows.push_back(first_row());
        program_.kill();
        ASSERT_TRUE(sdltest::window_gone("VORNIK"));
        std::filesystem::remove(folder() / "vornik.ini");
    }
    ASSERT_FALSE(rows[0].empty());
    EXPECT_FALSE(rows[0] == rows[1] && rows[1] == rows[2])
        << "three starts built the same first row";
}

}  // namespace
