// The real program on a private X server, ended from outside: by each ending signal, and by
// its X server going away. Every such ending saves vornik.ini with what the player changed
// during the session; a crash never saves.
//
// The program starts from a short vornik.ini of the working folder that holds two changed
// settings. During play the player chooses mouse control in the key customization box; a
// save rewrites the file whole (all ten lines), so the full text with the two start values
// and MOUSE=1 shows that this run saved it, after the change.
#include <signal.h>

#include <cstdint>
#include <string>

#include "app/recording.h"
#include "tests/platform/sdl/xserver.h"

namespace {

using sdltest::Geometry;
using sdltest::ProgramTest;
using sdltest::Shot;

constexpr char START_FILE[] = "UP=87\r\nHIGHTSCORE=4321\r\n";
constexpr char SAVED_FILE[] =
    "UP=87\r\nDOWN=40\r\nLEFT=37\r\nRIGHT=39\r\nROT=32\r\nNEXT=13\r\nPAUSE=83\r\n"
    "MOUSE=1\r\nHIGHTSCORE=4321\r\nWINTYPE=5\r\n";

// The text's ink, smoothed: an enabled button's reaches near black, a disabled one's is grey
// (0x808080) at its darkest.
constexpr int DARK = 0x60, INK = 0xA0;

class SessionEnd : public ProgramTest {
   protected:
    // The program's process id, from its frame window.
    pid_t program_pid() {
        sdltest::Result r = sdltest::run({"xdotool", "getwindowpid", std::to_string(frame_id_)});
        return r.code == 0 ? pid_t(std::atol(r.out.c_str())) : -1;
    }

    // The session's change: "Keybord Custom", then "Mouse", seen done on the screen (the key
    // buttons turn grey). With `close`, OK closes the box; else it stays open.
    void choose_mouse_control(bool close) {
        choose_from_menu(MENU_KEY_CUSTOM);
        if (HasFatalFailure()) return;
        const unsigned long box = sdltest::find_window("Key-bord Custom", 5000);
        ASSERT_NE(box, 0u) << "no Key-bord Custom box" << ended();
        box_ = sdltest::window_geometry(box);
        // The box is 210 x 209 dialog units: its size gives the font's averages exactly.
        for (int c = 1; c < 64; ++c) {
            if ((210 * c + 2) / 4 == box_.width) cx_ = c;
            if ((209 * c + 4) / 8 == box_.height) cy_ = c;
        }
        ASSERT_TRUE(cx_ > 0 && cy_ > 0) << "a box of " << box_.width << " x " << box_.height;

        ASSERT_TRUE(wait_for_shot(
            3000, [&](const Shot& s, const Geometry&) { return up_ink(s, DARK) > 0; }))
            << "the Up button shows no text" << ended();
        click(55 + 17, 15 + 5);  // the middle of "Mouse"
        ASSERT_TRUE(wait_for_shot(3000,
                                  [&](const Shot& s, const Geometry&) {
                                      return up_ink(s, DARK) == 0 && up_ink(s, INK) > 0;
                                  }))
            << "mouse control did not disable the key buttons" << ended();
        if (!close) return;
        click(80 + 25, 190 + 7);  // the middle of OK
        ASSERT_TRUE(sdltest::window_gone("Key-bord Custom", 3000)) << "the box stays" << ended();
    }

   private:
    int x_of(int dlu) const { return box_.x + (dlu * cx_ + 2) / 4; }
    int y_of(int dlu) const { return box_.y + (dlu * cy_ + 4) / 8; }
    void click(int dlu_x, int dlu_y) {
        ASSERT_TRUE(sdltest::xdotool(
            {"mousemove", std::to_string(x_of(dlu_x)), std::to_string(y_of(dlu_y)), "click", "1"}));
    }
    // Pixels of the "Up" button's text area (inside its focus frame) whose every channel is
    // below `below`.
    int up_ink(const Shot& s, int below) const {
        const int mx = x_of(81 + 25), my = y_of(45 + 7);
        int n = 0;
        for (int y = my - cy_ / 2; y <= my + cy_ / 2; ++y) {
            for (int x = mx - 2 * cx_; x <= mx + 2 * cx_; ++x) {
                if (x < 0 || y < 0 || x >= s.width || y >= s.height) continue;
                const uint32_t p = s.at(x, y);
                n += int(p >> 16) < below && int(p >> 8 & 0xFF) < below && int(p & 0xFF) < below;
            }
        }
        return n;
    }
    Geometry box_;
    int cx_ = 0, cy_ = 0;
};

struct EndingSignal {
    int number;
    const char* name;
};

TEST_F(SessionEnd, EachEndingSignalSavesTheSessionsChangeAndEndsCleanly) {
    const EndingSignal signals[] = {
        {SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}, {SIGQUIT, "SIGQUIT"}};
    for (const EndingSignal& s : signals) {
        SCOPED_TRACE(s.name);
        write_file("vornik.ini", START_FILE);
        start();
        if (HasFatalFailure()) return;
        choose_mouse_control(true);
        if (HasFatalFailure()) return;
        const pid_t pid = program_pid();
        ASSERT_GT(pid, 0) << "no process id on the frame window";
        // A broken pipe does not end it either.
        ASSERT_EQ(kill(pid, SIGPIPE), 0);
        ASSERT_EQ(kill(pid, s.number), 0);
        EXPECT_EQ(program_.wait_exit(10000), 0) << ended();
        EXPECT_EQ(file("vornik.ini"), SAVED_FILE) << ended();
        EXPECT_EQ(file("stderr.txt").find("vornik:"), std::string::npos) << file("stderr.txt");
    }
}

TEST_F(SessionEnd, SignalWhileABoxIsOpenSavesTheChangeToo) {
    // The High Score box after the change; the key customization box the change was made in.
    for (const bool in_high_score : {true, false}) {
        SCOPED_TRACE(in_high_score ? "High Score" : "Key-bord Custom");
        write_file("vornik.ini", START_FILE);
        start();
        if (HasFatalFailure()) return;
        choose_mouse_control(in_high_score);
        if (HasFatalFailure()) return;
        if (in_high_score) {
            // Its modal loop runs.
            choose_from_menu(MENU_HIGH_SCORE);
            if (HasFatalFailure()) return;
            ASSERT_NE(sdltest::find_window("High Score", 5000), 0u)
                << "no High Score box" << ended();
        }
        ASSERT_EQ(kill(program_pid(), SIGTERM), 0);
        EXPECT_EQ(program_.wait_exit(10000), 0) << ended();
        EXPECT_EQ(file("vornik.ini"), SAVED_FILE) << ended();
    }
}

TEST_F(SessionEnd, XServerGoneSavesTheChangeThenEndsWithStatusOne) {
    write_file("vornik.ini", START_FILE);
    start();
    if (HasFatalFailure()) return;
    choose_mouse_control(true);
    if (HasFatalFailure()) return;
    x_.stop();
    EXPECT_EQ(program_.wait_exit(10000), 1) << ended();
    EXPECT_EQ(file("vornik.ini"), SAVED_FILE) << ended();
    EXPECT_NE(file("stderr.txt").find("vornik: the connection to the display was lost\n"),
              std::string::npos)
        << file("stderr.txt");
}

// A recording ended from outside is whole: its end record holds every step that was made
// and its line is printed, after a signal as after the X server went away.
TEST_F(SessionEnd, ARecordingEndedFromOutsideKeepsEveryStepAndItsLine) {
    for (const bool display_lost : {false, true}) {
        SCOPED_TRACE(display_lost ? "the X server gone" : "SIGTERM");
        start({}, {"--record", "game.vrec"});
        if (HasFatalFailure()) return;
        sdltest::sleep_ms(1500);  // the game steps (a write of the recording every 32 steps)
        if (display_lost) {
            x_.stop();
        } else {
            ASSERT_EQ(kill(program_pid(), SIGTERM), 0);
        }
        EXPECT_EQ(program_.wait_exit(10000), display_lost ? 1 : 0) << ended();
        const std::string line = file("stdout.txt");
        ASSERT_EQ(line.rfind("ticks=", 0), 0u) << line << ended();
        const uint32_t ticks = uint32_t(std::stoul(line.substr(6)));
        EXPECT_GT(ticks, 20u);
        const std::string bytes = file("game.vrec");
        RecordingSummary summary;
        ASSERT_EQ(
            check_recording(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &summary),
            RECORDING_GOOD);
        EXPECT_TRUE(summary.ended) << "no end record";
        EXPECT_EQ(summary.steps, ticks);
    }
}

TEST_F(SessionEnd, CrashNeverSavesTheChange) {
    write_file("vornik.ini", START_FILE);
    start();
    if (HasFatalFailure()) return;
    choose_mouse_control(true);
    if (HasFatalFailure()) return;
    ASSERT_EQ(kill(program_pid(), SIGSEGV), 0);
    const int code = program_.wait_exit(10000);
    EXPECT_NE(code, 0);
    EXPECT_NE(code, -1) << "still running";
    EXPECT_EQ(file("vornik.ini"), START_FILE);
}

}  // namespace
