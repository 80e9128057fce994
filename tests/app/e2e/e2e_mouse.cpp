// Mouse control of the real program on a private X server, driven with xdotool as a player
// would: the cursor follows the pointer cell by cell with no button held, the game draws its
// own pointer where the system's is hidden, a left click swaps, PAUSE still pauses, right
// clicks raise rows until the field tops out, and CONTINUE? follows the pointer and takes a
// click on YES. With and without a window manager.
#include <string>
#include <vector>

#include "app/app.h"
#include "render/play_screen.h"
#include "tests/app/e2e/desktop_program.h"
#include "tests/app/e2e/e2e_checks.h"
#include "tests/platform/sdl/xserver.h"

namespace {

using sdltest::Geometry;
using sdltest::Shot;

constexpr char MOUSE_SETTINGS[] =
    "UP=38\r\nDOWN=40\r\nLEFT=37\r\nRIGHT=39\r\nROT=32\r\nNEXT=13\r\nPAUSE=83\r\nMOUSE=1\r\n"
    "HIGHTSCORE=0\r\nWINTYPE=5\r\n";

std::string s(int v) {
    return std::to_string(v);
}

class MouseControl : public e2e::DesktopProgram {
   protected:
    void SetUp() override { start_on_desktop(MOUSE_SETTINGS); }

    // Puts the pointer at (x, y) of the play screen.
    void point(int x, int y) {
        EXPECT_TRUE(sdltest::xdotool(
            {"mousemove", s(frame_.x + SCREEN_X + x), s(frame_.y + SCREEN_Y + y)}));
    }
    void click(int button) { EXPECT_TRUE(sdltest::xdotool({"click", s(button)})); }

    void save(const std::string& name) {
        sdltest::save_screenshot(std::string(VORNIK_SCREENSHOT_DIR) + "/" + name, frame_.x,
                                 frame_.y + SCREEN_Y - 20, e2e::SKIN_WIDTH, SCREEN_HEIGHT + 40);
    }

    // Starts play from GAME START with a click on the play screen.
    void begin() {
        ASSERT_TRUE(shows("start", 5000)) << "no GAME START" << ended();
        point(90, 30);
        click(1);
        ASSERT_TRUE(wait_for_shot(3000, [](const Shot& shot, const Geometry& f) {
            return !e2e::shows(shot, f.x, f.y, "start");
        })) << "a click did not start play";
    }

    // Until a game step has run after everything sent so far. The play screen is painted only
    // after a step, and the paint draws the game's arrow where the pointer is: the arrow at a
    // first place shows a paint after that move; at a second place, after a later step's paint.
    bool step_after_this() {
        for (const int x : {30, 60}) {
            point(x, 75);
            if (!wait_for_shot(3000, [&](const Shot& shot, const Geometry& f) {
                    return e2e::shows_pointer(shot, f.x, f.y, x, 75);
                }))
                return false;
        }
        return true;
    }
};

TEST_P(MouseControl, CursorFollowsThePointerAndTheButtonsPlay) {
    ASSERT_NO_FATAL_FAILURE(begin());
    // The fanfare goes first: while it plays, no move or swap sound may start.
    const std::string audio = (folder() / "audio.raw").string();
    std::string detail;
    EXPECT_TRUE(sdltest::wait_until(
        8000, [&] { return e2e::audio_holds(audio, 142, &detail); }, 100))
        << "no fanfare: " << detail;

    // Over the play screen the system pointer is hidden; over the skin it shows.
    point(90, 30);
    EXPECT_TRUE(sdltest::wait_until(3000, [] { return sdltest::system_pointer_pixels() == 0; }))
        << "the system pointer shows over the play screen";
    EXPECT_TRUE(sdltest::xdotool({"mousemove", s(frame_.x + 30), s(frame_.y + 300)}));
    EXPECT_TRUE(sdltest::wait_until(3000, [] { return sdltest::system_pointer_pixels() > 0; }))
        << "the system pointer stays hidden over the skin";

    // Cell by cell, no button held: the cursor takes the pointer's column (its upper row is the
    // pointer's row: its lower half stands one row below, or, if a rise moved the cursor up
    // since, its upper half one row above), and the game's arrow is drawn at the pointer.
    struct Cell {
        int column, row;
    };
    for (const Cell c : {Cell{0, 1}, Cell{4, 2}, Cell{2, 4}, Cell{1, 3}, Cell{3, 1}}) {
        const int x = 15 + 28 * c.column + 8, y = 65 + 18 * c.row + 4;
        point(x, y);
        int seen = -1;
        const bool followed = wait_for_shot(3000, [&](const Shot& shot, const Geometry& f) {
            seen = e2e::cursor_column(shot, f.x, f.y, c.row + 1);
            if (seen < 0) seen = e2e::cursor_column(shot, f.x, f.y, c.row - 1);
            return seen == c.column && e2e::shows_pointer(shot, f.x, f.y, x, y);
        });
        EXPECT_TRUE(followed) << "pointer over column " << c.column << " row " << c.row
                              << ": the cursor stands in column " << seen;
        save("mouse_" + s(c.column) + "_" + s(c.row) + (GetParam() ? "_wm" : "") + ".png");
    }

    // Motion as a hand makes it: many small steps across the field, from column 0 to 4.
    point(15 + 4, 65 + 18 * 2 + 4);
    for (int i = 0; i < 18; ++i)
        EXPECT_TRUE(sdltest::xdotool({"mousemove_relative", "--", "7", "0"}));
    EXPECT_TRUE(wait_for_shot(3000, [&](const Shot& shot, const Geometry& f) {
        return e2e::cursor_column(shot, f.x, f.y, 3) == 4 ||
               e2e::cursor_column(shot, f.x, f.y, 1) == 4;
    })) << "the cursor did not follow a stepped move to column 4";

    EXPECT_TRUE(e2e::audio_holds(audio, 149, &detail)) << "no move sound: " << detail;

    // A left click swaps (its sound plays); PAUSE pauses and resumes in mouse control too.
    click(1);
    EXPECT_TRUE(sdltest::wait_until(
        5000, [&] { return e2e::audio_holds(audio, 140, &detail); }, 100))
        << "no swap sound: " << detail;
    EXPECT_TRUE(sdltest::xdotool({"key", "s"}));
    EXPECT_TRUE(shows("pause")) << "S did not pause";
    // A tap is a press and its release; the next tap is a new press only to a step that has
    // sampled S up in between.
    EXPECT_TRUE(step_after_this()) << "the game's arrow did not follow the pointer";
    EXPECT_TRUE(sdltest::xdotool({"key", "s"}));
    EXPECT_TRUE(wait_for_shot(3000, [](const Shot& shot, const Geometry& f) {
        return !e2e::shows(shot, f.x, f.y, "pause");
    })) << "S did not resume";
}

// Rows rise under a pointer that does not move: the cursor stays under the game's arrow, so
// that a click there swaps the pair the arrow points at.
TEST_P(MouseControl, RisesLeaveTheCursorUnderTheArrow) {
    ASSERT_NO_FATAL_FAILURE(begin());
    const int x = 15 + 28 * 2 + 8, y = 65 + 18 * 5 + 4;  // column 2, row 5
    point(x, y);
    auto under_arrow = [&](const Shot& shot, const Geometry& f) {
        return e2e::cursor_column(shot, f.x, f.y, 6) == 2 &&
               e2e::shows_pointer(shot, f.x, f.y, x, y);
    };
    ASSERT_TRUE(wait_for_shot(3000, under_arrow)) << "the cursor did not take the pointer's cell";
    for (int i = 0; i < 3; ++i) {
        click(3);  // a row at once
        sdltest::sleep_ms(700);
    }
    int lower_row = -1;
    const bool stayed = wait_for_shot(3000, [&](const Shot& shot, const Geometry& f) {
        for (int r = 1; r <= 9 && lower_row < 0; ++r)
            if (e2e::cursor_column(shot, f.x, f.y, r) == 2) lower_row = r;
        return under_arrow(shot, f);
    });
    save(std::string("mouse_after_rises") + (GetParam() ? "_wm" : "") + ".png");
    EXPECT_TRUE(stayed) << "after three rises the cursor's lower half stands in row " << lower_row
                        << ", the arrow over row 5";
    // A click there swaps: its sound, once the start's fanfare (which no other sound breaks
    // into) is over.
    const std::string audio = (folder() / "audio.raw").string();
    std::string detail;
    bool swapped = false;
    for (int i = 0; i < 30 && !swapped; ++i) {
        click(1);
        swapped = sdltest::wait_until(
            400, [&] { return e2e::audio_holds(audio, 140, &detail); }, 100);
    }
    EXPECT_TRUE(swapped) << "no swap sound: " << detail;
}

TEST_P(MouseControl, RightClicksTopOutAndAClickOnYesPlaysAgain) {
    ASSERT_NO_FATAL_FAILURE(begin());

    // Each right click on the play screen raises a row at once: the field tops out far sooner
    // than the rows would rise by themselves (one every 120 steps, 3.8 s, at level 0), and the
    // continue box opens 121 steps after that.
    point(90, 30);
    const int64_t clicked = sdltest::now_ms();
    bool asked = false;
    for (int i = 0; i < 80 && !asked; ++i) {
        click(3);
        asked = wait_for_shot(250, [](const Shot& shot, const Geometry& f) {
            return e2e::shows(shot, f.x, f.y, "continue");
        });
    }
    ASSERT_TRUE(asked) << "right clicks never topped the field out" << ended();
    const int64_t took = sdltest::now_ms() - clicked;
    std::printf("continue box %lld ms after the first right click\n", static_cast<long long>(took));
    EXPECT_LT(took, 25000) << "right clicks do not raise rows at once";
    EXPECT_TRUE(shows("yes")) << "the continue box did not open on YES";

    // The marker follows the pointer: NO's box, then YES's box; a click on YES plays again.
    point(84, 187);
    EXPECT_TRUE(shows("no")) << "the pointer over NO does not choose NO";
    save(std::string("continue_no") + (GetParam() ? "_wm" : "") + ".png");
    point(84, 150);
    EXPECT_TRUE(shows("yes")) << "the pointer over YES does not choose YES";
    save(std::string("continue_yes") + (GetParam() ? "_wm" : "") + ".png");
    click(1);
    point(3, 248);  // off the banner and the score, which the game's arrow would cover
    EXPECT_TRUE(shows("start")) << "a click on YES did not start a new game" << ended();
    EXPECT_EQ(e2e::read_score(shot(), frame_.x, frame_.y), 0);
    EXPECT_TRUE(program_.running());
}

INSTANTIATE_TEST_SUITE_P(Desktop, MouseControl, ::testing::Bool(), e2e::desktop_name);

}  // namespace
