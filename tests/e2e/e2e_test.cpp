// The real program on a private X server: its shaped, skinned window with GAME START, keys
// that change the screen, a drag that moves the window, and a game played with NEXT to its
// end, after which the program leaves by itself with vornik.ini and the fanfare recorded.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/e2e_checks.h"
#include "tests/sdl/xserver.h"

namespace {

using namespace std::chrono_literals;

int64_t now_ms() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

constexpr uint32_t ROOT = 0xFFFFFF;  // the harness's Xvfb has a white root window

class Program : public ::testing::Test {
   protected:
    sdltest::XServer x_;
    std::filesystem::path folder_;
    sdltest::ProgramRun program_;
    unsigned long xid_ = 0;

    void SetUp() override {
        for (const char* tool : {"Xvfb", "xdotool", "xwininfo", "import", "convert"}) {
            sdltest::Result r = sdltest::run({"sh", "-c", std::string("command -v ") + tool});
            ASSERT_EQ(r.code, 0) << tool << " is missing (scripts/install-deps installs it)";
        }
        ASSERT_TRUE(x_.start("800x700x24")) << "no X server";
        char name[] = "/tmp/vornik-e2e-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder_ = name;
    }

    void TearDown() override {
        program_.kill();
        x_.stop();
        if (!HasFailure())
            std::filesystem::remove_all(folder_);
        else
            std::printf("kept %s\n", folder_.c_str());
    }

    int64_t started_ms_ = 0;  // when the program was started

    // Starts the program in its own folder with SDL's disk audio and finds its window.
    void start() {
        started_ms_ = now_ms();
        // A home of its own: the settings go to config/vornik/vornik.ini in the folder.
        ASSERT_TRUE(program_.start(
            VORNIK_PROGRAM, folder_,
            {"HOME=" + (folder_ / "home").string(),
             "XDG_CONFIG_HOME=" + (folder_ / "config").string(), "SDL_AUDIODRIVER=disk",
             "SDL_DISKAUDIOFILE=" + (folder_ / "audio.raw").string()}));
        int64_t deadline = now_ms() + 10000;
        while (xid_ == 0 && now_ms() < deadline) {
            sdltest::Result r =
                sdltest::run({"xdotool", "search", "--onlyvisible", "--name", "^VORNIK$"});
            if (r.code == 0) xid_ = std::strtoul(r.out.c_str(), nullptr, 10);
            if (xid_ == 0) std::this_thread::sleep_for(20ms);
        }
        ASSERT_NE(xid_, 0u) << "no VORNIK window";
    }

    // The window's top-left corner on the screen.
    void position(int* x, int* y) {
        sdltest::Result r =
            sdltest::run({"xdotool", "getwindowgeometry", "--shell", std::to_string(xid_)});
        *x = *y = -1;
        std::istringstream lines(r.out);
        std::string line;
        while (std::getline(lines, line)) {
            if (line.rfind("X=", 0) == 0) *x = std::atoi(line.c_str() + 2);
            if (line.rfind("Y=", 0) == 0) *y = std::atoi(line.c_str() + 2);
        }
    }

    sdltest::Shot shot() {
        sdltest::Shot s;
        EXPECT_TRUE(sdltest::screenshot(&s));
        return s;
    }

    void key(const char* name) { EXPECT_TRUE(sdltest::xdotool({"key", name})); }

    // Waits until `test` holds on a fresh screenshot, at most `ms`.
    template <typename Test>
    bool wait_for(int ms, Test test) {
        int64_t deadline = now_ms() + ms;
        do {
            int wx, wy;
            position(&wx, &wy);
            if (test(shot(), wx, wy)) return true;
            std::this_thread::sleep_for(50ms);
        } while (now_ms() < deadline);
        return false;
    }

    std::string file(const char* name) { return sdltest::read_file(folder_ / name); }
};

TEST_F(Program, ShapedSkinnedPlayableDraggableAndEndsByItself) {
    start();

    // The outline shapes the real window.
    sdltest::Result shape = sdltest::run({"xwininfo", "-id", std::to_string(xid_), "-shape"});
    EXPECT_EQ(shape.out.find("No window shape defined"), std::string::npos) << shape.out;
    EXPECT_NE(shape.out.find("Window shape extents:"), std::string::npos) << shape.out;

    // The skin inside the outline, the desktop outside it, GAME START in the play screen.
    int wx, wy;
    position(&wx, &wy);
    sdltest::Shot first = shot();
    // GAME START stands for 60 steps (about 1.9 s) after the first one.
    int64_t shot_after = now_ms() - started_ms_;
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
        position(&wx, &wy);
        std::vector<uint32_t> before = e2e::play_screen(shot(), wx, wy);
        key(name);
        EXPECT_TRUE(wait_for(1000, [&](const sdltest::Shot& s, int x,
                                       int y) { return e2e::play_screen(s, x, y) != before; }))
            << name << " changed nothing";
    }

    // A drag on the skin moves the window with the pointer.
    position(&wx, &wy);
    EXPECT_TRUE(
        sdltest::xdotool({"mousemove", std::to_string(wx + 200), std::to_string(wy + 100)}));
    EXPECT_TRUE(sdltest::xdotool({"mousedown", "1"}));
    EXPECT_TRUE(
        sdltest::xdotool({"mousemove", std::to_string(wx + 230), std::to_string(wy + 120)}));
    EXPECT_TRUE(
        sdltest::xdotool({"mousemove", std::to_string(wx + 260), std::to_string(wy + 150)}));
    EXPECT_TRUE(sdltest::xdotool({"mouseup", "1"}));
    std::this_thread::sleep_for(200ms);
    int moved_x, moved_y;
    position(&moved_x, &moved_y);
    EXPECT_EQ(moved_x, wx + 60);
    EXPECT_EQ(moved_y, wy + 50);
    // Off the play screen, where the system cursor would be hidden.
    EXPECT_TRUE(sdltest::xdotool({"mousemove", "790", "690"}));

    // NEXT raises rows until the field tops out and stands still.
    std::vector<uint32_t> last;
    int still = 0;
    int presses = 0;
    bool kept_screenshot = false;
    int64_t deadline = now_ms() + 90000;
    while (still < 2 && now_ms() < deadline) {
        key("Return");
        ++presses;
        std::this_thread::sleep_for(400ms);
        position(&wx, &wy);
        sdltest::Shot s = shot();
        std::vector<uint32_t> now = e2e::play_screen(s, wx, wy);
        still = now == last ? still + 1 : 0;
        last = now;
        if (!kept_screenshot && presses >= 6) {
            // A field with a few rows for the README.
            kept_screenshot = e2e::write_window_png(
                s, wx, wy, std::string(VORNIK_SCREENSHOT_DIR) + "/screenshot.png");
        }
    }
    ASSERT_EQ(still, 2) << "the field never topped out";
    EXPECT_TRUE(kept_screenshot);

    // The continue menu opens with YES; DOWN moves to NO; SPACE confirms.
    EXPECT_TRUE(wait_for(8000, [](const sdltest::Shot& s, int x, int y) {
        return e2e::shows(s, x, y, "continue") && e2e::shows(s, x, y, "yes");
    }));
    key("Down");
    EXPECT_TRUE(wait_for(
        1000, [](const sdltest::Shot& s, int x, int y) { return e2e::shows(s, x, y, "no"); }));
    position(&wx, &wy);
    int score = e2e::read_score(shot(), wx, wy);
    EXPECT_GE(score, 0);
    key("space");
    EXPECT_TRUE(wait_for(1000, [](const sdltest::Shot& s, int x, int y) {
        return e2e::shows(s, x, y, "gameover");
    }));
    int64_t game_over = now_ms();

    // 152 steps of the banner, then the program closes itself.
    int status = program_.wait_exit(10000);
    int64_t took = now_ms() - game_over;
    EXPECT_EQ(status, 0);
    EXPECT_GT(took, 4000);
    EXPECT_LT(took, 7000);
    std::printf("the program ended %lld ms after the game-over banner showed\n",
                static_cast<long long>(took));

    std::string ini = file("config/vornik/vornik.ini");
    EXPECT_NE(ini.find("HIGHTSCORE=" + std::to_string(score) + "\r\n"), std::string::npos) << ini;
    std::string detail;
    EXPECT_TRUE(e2e::audio_holds((folder_ / "audio.raw").string(), 142, &detail)) << detail;
    std::printf("audio: %s\n", detail.c_str());
}

}  // namespace
