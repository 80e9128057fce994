// The real program records a game and shows it again (--record, --replay): the replay prints
// the recording's line whatever vornik.ini holds meanwhile, and leaves vornik.ini alone. Keys
// used in the menu and its boxes stay there: the recording of such a game shows no NEXT and
// no swap from them, and no row rose after the High Score box was closed with Enter.
#include <signal.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "app/recording.h"
#include "game/game.h"
#include "tests/app/e2e/e2e_checks.h"
#include "tests/platform/sdl/xserver.h"

namespace {

using namespace std::chrono_literals;
using sdltest::Geometry;
using sdltest::Shot;

constexpr int ROW_9_Y = 65 + 9 * 18 + 9;  // the middle of field row 9, play-screen pixels

class Replays : public sdltest::ProgramTest {
   protected:
    static void keys(const std::vector<std::string>& names) {
        for (const std::string& k : names) {
            EXPECT_TRUE(sdltest::xdotool({"key", k}));
            std::this_thread::sleep_for(80ms);
        }
    }

    // Waits until GAME START has gone by itself.
    void wait_for_play() {
        EXPECT_TRUE(sdltest::xdotool({"mousemove", "790", "690"}));
        EXPECT_TRUE(wait_for_shot(
            10000,
            [](const Shot& s, const Geometry& f) { return !e2e::shows(s, f.x, f.y, "start"); }))
            << "GAME START did not end by itself" << ended();
    }

    // Chooses `item` from the menu on the skin, waits for the box `caption` and closes it
    // with `key`.
    void box_closed_by(MenuItem item, const char* caption, const std::string& key) {
        choose_from_menu(item);
        if (HasFatalFailure()) return;
        ASSERT_NE(sdltest::find_window(caption, 3000), 0u) << "no " << caption << ended();
        keys({key});
        ASSERT_TRUE(sdltest::window_gone(caption, 3000)) << caption << " did not close";
    }

    // Asks the program to end (as the desktop's logout does) and returns its final line.
    std::string end_program() {
        EXPECT_EQ(::kill(program_.pid(), SIGTERM), 0);
        EXPECT_EQ(program_.wait_exit(10000), 0) << ended();
        return file("stdout.txt");
    }
};

const std::regex FINAL_LINE("ticks=[0-9]+ score=[0-9]+ hash=[0-9a-f]{16}\n");

TEST_F(Replays, TheReplayOfAGamePrintsItsLineAndKeepsTheSettings) {
    start({}, {"--record", "game.vrec"});
    wait_for_play();
    keys({"Left", "Left", "space", "Up", "Right", "space", "Return", "Down", "Right", "space"});
    std::this_thread::sleep_for(1500ms);  // the rows the NEXT asked for rise meanwhile
    const std::string recorded = end_program();
    ASSERT_TRUE(std::regex_match(recorded, FINAL_LINE)) << recorded << ended();

    // Other keys, the other control mode: the replay starts from the recording's settings.
    const std::string other = "UP=87\r\nDOWN=83\r\nMOUSE=1\r\nHIGHTSCORE=321\r\n";
    write_file("vornik.ini", other);
    start({}, {"--replay", "game.vrec"});
    std::this_thread::sleep_for(2500ms);
    keys({"Up", "space", "Return"});  // nothing of these reaches the game
    const Geometry f = frame();
    sdltest::save_screenshot(std::string(VORNIK_SCREENSHOT_DIR) + "/replay.png", f.x, f.y, f.width,
                             f.height);
    const int ticks = std::stoi(recorded.substr(6));
    EXPECT_EQ(program_.wait_exit(ticks * 32 * 3 + 10000), 0) << ended();
    EXPECT_EQ(file("stdout.txt"), recorded);
    EXPECT_EQ(file("stderr.txt").find("replay parts"), std::string::npos) << file("stderr.txt");
    EXPECT_EQ(file("vornik.ini"), other);
}

TEST_F(Replays, EscEndsAReplay) {
    start({}, {"--record", "game.vrec"});
    wait_for_play();
    std::this_thread::sleep_for(3000ms);
    const std::string recorded = end_program();
    start({}, {"--replay", "game.vrec"});
    std::this_thread::sleep_for(1500ms);
    keys({"Escape"});
    EXPECT_EQ(program_.wait_exit(3000), 0) << ended();
    const std::string line = file("stdout.txt");
    ASSERT_TRUE(std::regex_match(line, FINAL_LINE)) << line;
    EXPECT_LT(std::stoi(line.substr(6)), std::stoi(recorded.substr(6)));
}

// Counts the steps of a recording whose sampled input newly pressed `bit`.
int presses_in(const std::string& bytes, int32_t bit) {
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    RecordingHeader header;
    RecordReader reader;
    if (read_header(data, bytes.size(), &header, &reader) != RECORDING_GOOD) return -1;
    Record r;
    RecordingFault fault;
    int presses = 0;
    while (next_record(&reader, &r, &fault) == 1) {
        if (r.kind == RECORD_CHANGE && (r.mask & (1u << OUT_INPUT_PRESSED)) &&
            (r.values.value[OUT_INPUT_PRESSED] & bit))
            ++presses;
    }
    return presses;
}

TEST_F(Replays, KeysThatCloseBoxesDoNothingInTheGame) {
    start({}, {"--record", "game.vrec"});
    wait_for_play();
    const Geometry f = frame();
    const std::vector<uint32_t> empty = e2e::play_screen(shot(), f.x, f.y);

    box_closed_by(MENU_HIGH_SCORE, "High Score", "Return");
    std::this_thread::sleep_for(700ms);  // a NEXT would have a row well on its way by now
    const std::vector<uint32_t> after = e2e::play_screen(shot(), f.x, f.y);
    int changed = 0;
    for (int x = 15; x < 15 + 140; ++x)
        changed += after[size_t(ROW_9_Y) * 179 + x] != empty[size_t(ROW_9_Y) * 179 + x];
    EXPECT_EQ(changed, 0) << "a row rose after Enter closed the High Score box";

    box_closed_by(MENU_VERSION, "Version", "space");
    std::this_thread::sleep_for(400ms);
    keys({"space"});  // one swap of the game's own
    std::this_thread::sleep_for(400ms);
    end_program();

    const std::string recording = file("game.vrec");
    EXPECT_EQ(presses_in(recording, INPUT_NEXT), 0) << "the menu's or the box's Enter acted";
    EXPECT_EQ(presses_in(recording, INPUT_ROTATE), 1) << "the Version box's Space acted";
}

}  // namespace
