// The real program on a private X server: its shaped, skinned window with GAME START, keys
// that change the screen, a drag that moves the window, and a game played with NEXT to its
// end, after which the program leaves by itself with vornik.ini and the fanfare recorded.
#include <string>
#include <vector>

#include "tests/app/e2e/e2e_checks.h"
#include "tests/platform/sdl/xserver.h"

namespace {

using sdltest::Geometry;
using sdltest::Shot;

constexpr uint32_t ROOT = 0xFFFFFF;  // the harness's Xvfb has a white root window

class Program : public sdltest::ProgramTest {
   protected:
    void key(const char* name) { EXPECT_TRUE(sdltest::xdotool({"key", name})); }

    // Until `test(shot, x, y)` holds, with the frame window at (x, y), at most `ms`.
    template <typename Test>
    bool wait_for(int ms, Test test) {
        return wait_for_shot(ms,
                             [&](const Shot& s, const Geometry& f) { return test(s, f.x, f.y); });
    }
};

TEST_F(Program, ShapedSkinnedPlayableDraggableAndEndsByItself) {
    start();

    // The outline shapes the real window.
    sdltest::Result shape = sdltest::run({"xwininfo", "-id", std::to_string(frame_id_), "-shape"});
    EXPECT_EQ(shape.out.find("No window shape defined"), std::string::npos) << shape.out;
    EXPECT_NE(shape.out.find("Window shape extents:"), std::string::npos) << shape.out;

    // The skin inside the outline, the desktop outside it, GAME START in the play screen.
    Geometry f = frame();
    int wx = f.x, wy = f.y;
    sdltest::Shot first = shot();
    // GAME START stands for 60 steps (about 1.9 s) after the first one.
    int64_t shot_after = sdltest::now_ms() - started_ms_;
    std::printf("first screenshot %lld ms after the start\n", static_cast<long long>(shot_after));
    e2e::StartCheck start_check = e2e::check_start(first, wx, wy, ROOT);
    EXPECT_EQ(start_check.skin_wrong, 0);
    EXPECT_EQ(start_check.outside_wrong, 0);
    EXPECT_EQ(start_check.screen_wrong, 0)
        << "the play screen is not GAME START (screenshot " << shot_after << " ms after start)";
    EXPECT_TRUE(e2e::shows(first, wx, wy, "start"));

    // Enter ends the banner; arrows move the cursor and Space swaps: each changes the screen.
    key("Return");
    EXPECT_TRUE(wait_for(
        1000, [](const sdltest::Shot& s, int x, int y) { return !e2e::shows(s, x, y, "start"); }));
    for (const char* name : {"Left", "Up", "space", "Right", "Down"}) {
        f = frame();
        std::vector<uint32_t> before = e2e::play_screen(shot(), f.x, f.y);
        key(name);
        EXPECT_TRUE(wait_for(1000, [&](const sdltest::Shot& s, int x,
                                       int y) { return e2e::play_screen(s, x, y) != before; }))
            << name << " changed nothing";
    }

    // A drag on the skin moves the window with the pointer.
    f = frame();
    wx = f.x;
    wy = f.y;
    EXPECT_TRUE(
        sdltest::xdotool({"mousemove", std::to_string(wx + 200), std::to_string(wy + 100)}));
    EXPECT_TRUE(sdltest::xdotool({"mousedown", "1"}));
    EXPECT_TRUE(
        sdltest::xdotool({"mousemove", std::to_string(wx + 230), std::to_string(wy + 120)}));
    EXPECT_TRUE(
        sdltest::xdotool({"mousemove", std::to_string(wx + 260), std::to_string(wy + 150)}));
    EXPECT_TRUE(sdltest::xdotool({"mouseup", "1"}));
    Geometry moved;
    EXPECT_TRUE(sdltest::wait_until(3000,
                                    [&] {
                                        moved = frame();
                                        return moved.x == wx + 60 && moved.y == wy + 50;
                                    }))
        << "the window is at " << moved.x << ", " << moved.y << " after the drag from " << wx
        << ", " << wy;
    // Off the play screen, where the system cursor would be hidden.
    EXPECT_TRUE(sdltest::xdotool({"mousemove", "790", "690"}));

    // The game's start sounded its fanfare whole. Looked at now: the audio device closes
    // after five silent seconds and SDL's disk driver begins its file again when it reopens,
    // which the rising rows below may take, however long the machine makes them.
    const std::string audio = (folder() / "audio.raw").string();
    std::string detail;
    EXPECT_TRUE(sdltest::wait_until(
        3000, [&] { return e2e::audio_holds(audio, 142, &detail); }, 100))
        << detail;
    std::printf("audio: %s\n", detail.c_str());

    // NEXT raises rows until the field tops out (its sound says so), then no more: the
    // continue box would take a NEXT as its answer.
    bool topped_out = false;
    int presses = 0;
    bool kept_screenshot = false;
    const int64_t deadline = sdltest::now_ms() + 90000;
    while (!topped_out && sdltest::now_ms() < deadline) {
        key("Return");
        ++presses;
        if (!kept_screenshot && presses >= 6) {
            // A field with a few rows for the README.
            f = frame();
            kept_screenshot = e2e::write_window_png(
                shot(), f.x, f.y, std::string(VORNIK_SCREENSHOT_DIR) + "/screenshot.png");
        }
        topped_out = sdltest::wait_until(
            400, [&] { return e2e::audio_holds(audio, 141, &detail); }, 100);
    }
    ASSERT_TRUE(topped_out) << "the field never topped out: " << detail;
    EXPECT_TRUE(kept_screenshot);

    // The continue menu opens with YES; DOWN moves to NO; SPACE confirms.
    EXPECT_TRUE(wait_for(8000, [](const sdltest::Shot& s, int x, int y) {
        return e2e::shows(s, x, y, "continue") && e2e::shows(s, x, y, "yes");
    }));
    key("Down");
    EXPECT_TRUE(wait_for(
        1000, [](const sdltest::Shot& s, int x, int y) { return e2e::shows(s, x, y, "no"); }));
    f = frame();
    int score = e2e::read_score(shot(), f.x, f.y);
    EXPECT_GE(score, 0);
    key("space");
    EXPECT_TRUE(wait_for(1000, [](const sdltest::Shot& s, int x, int y) {
        return e2e::shows(s, x, y, "gameover");
    }));
    int64_t game_over = sdltest::now_ms();

    // 152 steps of the banner (4.9 s; never fewer, however loaded the machine), then the
    // program closes itself.
    int status = program_.wait_exit(30000);
    int64_t took = sdltest::now_ms() - game_over;
    EXPECT_EQ(status, 0);
    EXPECT_GT(took, 3000) << "the game-over banner did not stand its 152 steps";
    std::printf("the program ended %lld ms after the game-over banner showed\n",
                static_cast<long long>(took));

    std::string ini = settings();
    EXPECT_NE(ini.find("HIGHTSCORE=" + std::to_string(score) + "\r\n"), std::string::npos) << ini;
}

}  // namespace
