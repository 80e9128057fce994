// A real game on a private X server played with a virtual game pad of SDL's alone (the program
// of pad_game.cpp): GAME START, cursor moves by the D-pad and the stick, a swap, pause, the
// menu that Back opens with the High Score box chosen and closed, the pad pulled out while a
// direction is held and another plugged in, rows raised until the field tops out, CONTINUE?
// answered NO, GAME OVER and the program's own end. What the game made of the pad is read back
// from the recording the program writes (--record): every new press, step by step.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "app/recording.h"
#include "game/game.h"
#include "render/play_screen.h"
#include "tests/app/e2e/e2e_checks.h"
#include "tests/platform/sdl/xserver.h"

namespace {

using sdltest::Geometry;
using sdltest::Shot;

constexpr int HOLD_MS = 110;  // a press seen by three steps or more (31 reads a second)

class PadGame : public sdltest::ProgramTest {
   protected:
    void SetUp() override {
        ProgramTest::SetUp();
        if (HasFatalFailure()) return;
        program_path_ = VORNIK_PAD_GAME;
        fifo_ = (folder() / "pad").string();
        ASSERT_EQ(mkfifo(fifo_.c_str(), 0600), 0);
    }

    // One command to the program's pad driver, done once it says so.
    void pad(const std::string& command) {
        int fd = -1;
        // The driver opens the pipe again after each command.
        sdltest::wait_until(5000, [&] {
            fd = open(fifo_.c_str(), O_WRONLY | O_NONBLOCK);
            return fd >= 0;
        });
        ASSERT_GE(fd, 0) << "the pad driver does not read" << ended();
        const std::string line = command + "\n";
        ASSERT_EQ(write(fd, line.data(), line.size()), ssize_t(line.size()));
        close(fd);
        ++sent_;
        ASSERT_TRUE(sdltest::wait_until(5000, [&] { return done() >= sent_; }))
            << "no answer to " << command << ended();
        EXPECT_EQ(file("stderr.txt").find("PAD REFUSED"), std::string::npos) << command;
    }
    int done() const {
        const std::string err = file("stderr.txt");
        int n = 0;
        for (size_t at = err.find("PAD "); at != std::string::npos; at = err.find("PAD ", at + 1))
            ++n;
        return n;
    }
    void tap(int n, const std::string& button) {
        pad("press " + std::to_string(n) + " " + button);
        sdltest::sleep_ms(HOLD_MS);
        pad("release " + std::to_string(n) + " " + button);
        sdltest::sleep_ms(HOLD_MS);
    }
    bool shows(const std::string& what, int ms = 3000) {
        return wait_for_shot(ms, [&](const Shot& shot, const Geometry& f) {
            return e2e::shows(shot, f.x, f.y, what);
        });
    }

    std::string fifo_;
    int sent_ = 0;
};

// The new presses of the recorded game, step by step (steps with none left out).
struct Played {
    std::vector<int32_t> presses;
    bool ended = false;
};
Played read_recording(const std::string& bytes) {
    Played p;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    RecordingHeader header{};
    RecordReader reader{};
    if (read_header(data, bytes.size(), &header, &reader) != RECORDING_GOOD) return p;
    Record r{};
    RecordingFault fault = RECORDING_GOOD;
    while (next_record(&reader, &r, &fault) == 1) {
        if (r.kind == RECORD_CHANGE) {
            if (r.values.value[OUT_INPUT_PRESSED] != 0)
                p.presses.push_back(r.values.value[OUT_INPUT_PRESSED]);
        }
        p.ended |= r.kind == RECORD_END;
    }
    return p;
}

TEST_F(PadGame, APadAlonePlaysAGameFromGameStartToGameOver) {
    const std::string recording = (folder() / "game.rec").string();
    start({"VORNIK_TEST_PAD_FIFO=" + fifo_}, {"--record", recording});
    if (HasFatalFailure()) return;
    ASSERT_TRUE(shows("start", 5000)) << "no GAME START" << ended();

    pad("attach");
    tap(0, "a");  // ends the banner
    ASSERT_TRUE(wait_for_shot(3000, [](const Shot& shot, const Geometry& f) {
        return !e2e::shows(shot, f.x, f.y, "start");
    })) << "the pad's A did not start play";
    tap(0, "dpright");
    tap(0, "dpdown");
    // The stick pushed left and let back near the centre: one step, no drift.
    pad("axis 0 leftx -30000");
    sdltest::sleep_ms(3 * HOLD_MS);
    pad("axis 0 leftx 3000");
    sdltest::sleep_ms(2 * HOLD_MS);
    pad("axis 0 leftx 0");
    tap(0, "a");      // a swap
    tap(0, "start");  // pause
    tap(0, "start");  // and on again

    // Back opens the menu; down three times lights High Score; A opens it; B is its Esc,
    // which it ignores; A presses its OK.
    tap(0, "back");
    for (int i = 0; i < 3; ++i) tap(0, "dpdown");
    const Geometry f = frame();
    sdltest::save_screenshot(std::string(VORNIK_SCREENSHOT_DIR) + "/pad_menu.png", f.x, f.y + 300,
                             e2e::SKIN_WIDTH, 327);
    tap(0, "a");
    EXPECT_NE(sdltest::find_window("High Score", 3000), 0u) << "no High Score box" << ended();
    tap(0, "b");
    EXPECT_NE(sdltest::find_window("High Score", 500), 0u) << "B closed the High Score box";
    tap(0, "a");
    EXPECT_TRUE(sdltest::window_gone("High Score")) << "A did not close the box";

    // Pulled out in the middle of a held direction, and another pad plugged in.
    pad("press 0 dpright");
    sdltest::sleep_ms(3 * HOLD_MS);
    pad("detach 0");
    sdltest::sleep_ms(2 * HOLD_MS);
    pad("attach");
    // B raises rows until the field tops out.
    for (int i = 0; i < 16; ++i) tap(1, "b");
    ASSERT_TRUE(shows("continue", 15000)) << "no CONTINUE?" << ended();
    EXPECT_TRUE(shows("yes"));
    tap(1, "dpdown");
    EXPECT_TRUE(shows("no")) << "down did not light NO";
    sdltest::save_screenshot(std::string(VORNIK_SCREENSHOT_DIR) + "/pad_continue.png", f.x,
                             f.y + SCREEN_Y, e2e::SKIN_WIDTH, SCREEN_HEIGHT);
    tap(1, "a");
    EXPECT_TRUE(shows("gameover")) << "A did not answer NO";
    EXPECT_EQ(program_.wait_exit(15000), 0) << "the program did not end by itself" << ended();

    const Played played = read_recording(file("game.rec"));
    EXPECT_TRUE(played.ended);
    // Every new press the game saw, in order: none from the menu or its box, one per push.
    std::vector<int32_t> expected = {INPUT_ROTATE, INPUT_RIGHT, INPUT_DOWN,  INPUT_LEFT,
                                     INPUT_ROTATE, INPUT_PAUSE, INPUT_PAUSE, INPUT_RIGHT};
    ASSERT_GE(played.presses.size(), expected.size() + 3);
    std::vector<int32_t> head(played.presses.begin(),
                              played.presses.begin() + long(expected.size()));
    EXPECT_EQ(head, expected);
    // Then only B's rows, until the last two: down to NO, and A.
    for (size_t i = expected.size(); i + 2 < played.presses.size(); ++i)
        EXPECT_EQ(played.presses[i], INPUT_NEXT) << "press " << i;
    EXPECT_EQ(played.presses[played.presses.size() - 2], INPUT_DOWN);
    EXPECT_EQ(played.presses.back(), INPUT_ROTATE);
}

}  // namespace
