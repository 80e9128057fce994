// Dragging the real program's window by its skin while the program lags behind the pointer.
// The program is stopped (SIGSTOP) while xdotool sends a drag and what follows it, so that it
// finds all of it waiting when it goes on, as a program on a loaded machine does: the window
// must end where the drag put it, and stay there. A press whose release never reaches the
// program must drag nothing. With and without a window manager.
#include <signal.h>

#include <string>
#include <vector>

#include "tests/app/e2e/desktop_program.h"
#include "tests/app/e2e/e2e_checks.h"
#include "tests/platform/sdl/xserver.h"

namespace {

using sdltest::Geometry;
using sdltest::Shot;

std::string s(int v) {
    return std::to_string(v);
}

class LateDrag : public e2e::DesktopProgram {
   protected:
    void SetUp() override {
        start_on_desktop();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(shows("start", 5000)) << "no GAME START" << ended();
        frame_ = frame();  // where the drags start from, read again once the game shows
        ASSERT_GE(frame_.x, 0);
    }

    // Sends `commands` (xdotool's) while the program is stopped.
    void while_stopped(const std::vector<std::string>& commands) {
        ASSERT_EQ(kill(program_.pid(), SIGSTOP), 0);
        const bool sent = sdltest::xdotool(commands);
        ASSERT_EQ(kill(program_.pid(), SIGCONT), 0);
        ASSERT_TRUE(sent);
    }

    // True once the program has taken everything sent before: Enter, sent after it, ends the
    // GAME START banner.
    bool caught_up() {
        return sdltest::xdotool({"key", "Return"}) &&
               wait_for_shot(5000, [](const Shot& shot, const Geometry& f) {
                   return !e2e::shows(shot, f.x, f.y, "start");
               });
    }

    // Until the frame window is at (x, y); false when it is not within `ms`. Where it is goes
    // to *at.
    bool window_at(int x, int y, Geometry* at, int ms = 5000) {
        return sdltest::wait_until(ms, [&] {
            *at = frame();
            return at->x == x && at->y == y;
        });
    }

    static constexpr int GRAB_X = SKIN_X, GRAB_Y = SKIN_Y;  // the skin left of the play screen
};

TEST_P(LateDrag, ADragTakenLateMovesTheWindowByThePointersTravelUpToTheRelease) {
    ASSERT_TRUE(sdltest::xdotool({"mousemove", s(frame_.x + GRAB_X), s(frame_.y + GRAB_Y)}));
    // Press on the skin; move to where the play screen was before the window moved (the grab
    // point stays under the pointer, so it is still the skin); release; move on. The pauses
    // are a hand's, not the program's: a window manager holds the pointer still after each
    // press until it lets the press through, and the X server merges the moves sent meanwhile.
    while_stopped({"mousedown",
                   "1",
                   "sleep",
                   "0.2",
                   "mousemove_relative",
                   "--",
                   "100",
                   "20",
                   "sleep",
                   "0.05",
                   "mousemove_relative",
                   "--",
                   "10",
                   "10",
                   "sleep",
                   "0.05",
                   "mouseup",
                   "1",
                   "sleep",
                   "0.2",
                   "mousemove_relative",
                   "--",
                   "100",
                   "50"});
    Geometry at;
    EXPECT_TRUE(window_at(frame_.x + 110, frame_.y + 30, &at))
        << "the window is at " << at.x << ", " << at.y << " after a drag by (110, 30) from "
        << frame_.x << ", " << frame_.y << ended();
    ASSERT_TRUE(caught_up()) << ended();
    at = frame();
    EXPECT_EQ(at.x, frame_.x + 110) << "the move after the release moved the window";
    EXPECT_EQ(at.y, frame_.y + 30);

    // The drag is over: moves with no button held and a click on the play screen leave the
    // window where it is.
    ASSERT_TRUE(sdltest::xdotool({"mousemove_relative", "--", "-60", "-40", "click", "1",
                                  "mousemove_relative", "--", "30", "20"}));
    ASSERT_TRUE(sdltest::xdotool({"key", "s"}));  // the pause banner: all of it was taken
    EXPECT_TRUE(wait_for_shot(5000, [&](const Shot& shot, const Geometry& f) {
        return e2e::shows(shot, f.x, f.y, "pause");
    })) << ended();
    Geometry later = frame();
    EXPECT_EQ(later.x, at.x);
    EXPECT_EQ(later.y, at.y);
    EXPECT_TRUE(program_.running()) << ended();
}

TEST_P(LateDrag, APressWhoseReleaseNeverComesDragsNothing) {
    ASSERT_TRUE(sdltest::xdotool({"mousemove", s(frame_.x + GRAB_X), s(frame_.y + GRAB_Y)}));
    // xdotool sends the press to the window itself (XSendEvent): the X server never had the
    // button down, so its release never comes, as when the release goes to another client.
    ASSERT_TRUE(sdltest::xdotool({"mousedown", "--window", s(int(frame_id_)), "1"}));
    ASSERT_TRUE(sdltest::xdotool({"mousemove_relative", "--", "100", "50"}));
    ASSERT_TRUE(sdltest::xdotool({"mousemove_relative", "--", "10", "10"}));
    ASSERT_TRUE(caught_up()) << ended();
    Geometry at = frame();
    EXPECT_EQ(at.x, frame_.x) << "moves with no button held dragged the window";
    EXPECT_EQ(at.y, frame_.y);

    // A real drag afterwards moves it as ever.
    ASSERT_TRUE(sdltest::xdotool({"mousemove", s(at.x + GRAB_X), s(at.y + GRAB_Y)}));
    ASSERT_TRUE(sdltest::xdotool({"mousedown", "1"}));
    ASSERT_TRUE(sdltest::xdotool({"mousemove_relative", "--", "20", "10"}));
    ASSERT_TRUE(sdltest::xdotool({"mousemove_relative", "--", "20", "20"}));
    ASSERT_TRUE(sdltest::xdotool({"mouseup", "1"}));
    Geometry moved;
    EXPECT_TRUE(window_at(at.x + 40, at.y + 30, &moved))
        << "the window is at " << moved.x << ", " << moved.y << " after a drag by (40, 30) from "
        << at.x << ", " << at.y;
}

INSTANTIATE_TEST_SUITE_P(Desktop, LateDrag, ::testing::Bool(), e2e::desktop_name);

}  // namespace
