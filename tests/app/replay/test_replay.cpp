// Recording a game and replaying it on the headless desktop: the same final line, whatever
// the player does during the replay and whatever vornik.ini holds by then; Esc ends it; a
// replay that parts from its recording says where.
#include <filesystem>
#include <fstream>

#include "app/recording.h"
#include "tests/app/replay/replay_fixture.h"

namespace replay_test {
namespace {

class Replay : public ReplayProgram {
   protected:
    // Ready for the program's second run in this process, in the same folder.
    void again() {
        fresh_desktop();
        headless::on_stall([] {});
        line.clear();
        errors.clear();
    }
    std::string recording() const { return (folder / "game.vrec").string(); }
};

struct ControlCase {
    const char* name;
    bool mouse;
    uint32_t seed;
};
void PrintTo(const ControlCase& c, std::ostream* os) {
    *os << c.name;
}

class RoundTrip : public Replay, public ::testing::WithParamInterface<ControlCase> {};

// A whole game: clears, a top-out answered YES, another answered NO, game over.
TEST_P(RoundTrip, TheReplayPrintsTheRecordingsLine) {
    const ControlCase& c = GetParam();
    record_game(recording(), PlayerPlan{c.mouse, 2, c.seed});
    const std::string recorded = line;
    EXPECT_EQ(status, 0);
    EXPECT_EQ(errors, "");
    EXPECT_GE(player_log().clears, 1);
    EXPECT_EQ(player_log().continues, 2);
    EXPECT_EQ(result, 0);
    ASSERT_EQ(recorded.rfind("ticks=", 0), 0u) << recorded;
    EXPECT_EQ(recorded.find("score=0 "), std::string::npos) << "no clear scored: " << recorded;
    // Compact: a few bytes a second of play.
    const auto bytes = std::filesystem::file_size(recording());
    const int ticks = std::stoi(recorded.substr(6));
    EXPECT_LT(double(bytes) / ticks, 1.5) << bytes << " bytes for " << ticks << " steps";

    again();
    ASSERT_TRUE(run_session(false, recording())) << errors;
    EXPECT_EQ(line, recorded);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(errors, "");
}

INSTANTIATE_TEST_SUITE_P(Controls, RoundTrip,
                         ::testing::Values(ControlCase{"keyboard", false, 7},
                                           ControlCase{"mouse", true, 11}),
                         [](const auto& info) { return std::string(info.param.name); });

// A recording made over a longer file replaces it whole: nothing of the old file is left
// after the new recording's end, or the replay would find it damaged.
TEST_F(Replay, ARecordingReplacesALongerFileWhole) {
    {
        std::ofstream old(recording(), std::ios::binary);
        old << std::string(64 * 1024, '\x5A');
    }
    record_game(recording(), PlayerPlan{false, 1, 13});
    const std::string recorded = line;
    EXPECT_LT(std::filesystem::file_size(recording()), 64u * 1024u);
    again();
    ASSERT_TRUE(run_session(false, recording())) << errors;
    EXPECT_EQ(line, recorded);
    EXPECT_EQ(errors, "");
}

// During the replay the player presses keys, clicks, right-clicks and leaves the window, and
// vornik.ini now holds other keys, the other control mode and another high score: the replay
// shows the recorded game all the same and writes no vornik.ini.
TEST_F(Replay, LiveInputAndTheSettingsFileChangeNothing) {
    record_game(recording(), PlayerPlan{false, 1, 3});
    const std::string recorded = line;
    again();
    const std::string settings = "UP=87\r\nDOWN=83\r\nMOUSE=1\r\nHIGHTSCORE=777\r\n";
    write_settings(settings);
    for (int i = 1; i < 60; ++i) {
        at(uint64_t(i) * 250, [i] {
            static const int keys[] = {win::VK_UP, win::VK_SPACE, win::VK_RETURN, 'S', 'W'};
            headless::key_press(keys[i % 5]);
            if (!screen_window) return;
            win::POINT p{60 + i % 50, 100 + i % 90};
            win::ClientToScreen(screen_window, &p);
            headless::click(p.x, p.y, i % 3 == 0 ? backend::BUTTON_RIGHT : backend::BUTTON_LEFT);
            if (i % 7 == 0) headless::focus_lost();
            if (i % 7 == 1) headless::focus(frame());
        });
    }
    ASSERT_TRUE(run_session(false, recording())) << errors;
    EXPECT_EQ(line, recorded);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(settings_text(), settings);
}

// Three replays on one desktop: only one window can be the active one, and the others still
// go on to their end. This one's window never gets the focus; another program has it.
TEST_F(Replay, AReplayWhoseWindowIsNeverActiveEndsByItself) {
    record_game(recording(), PlayerPlan{false, 1, 3});
    const std::string recorded = line;
    again();
    headless::grant_focus(false);
    ASSERT_TRUE(run_session(false, recording())) << errors;
    EXPECT_EQ(app_active, 0);
    EXPECT_EQ(line, recorded);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(errors, "");
}

TEST_F(Replay, EscEndsItEarly) {
    record_game(recording(), PlayerPlan{false, 1, 5});
    const int recorded_ticks = std::stoi(line.substr(6));
    const std::string settings = settings_text();  // as the recorded game left it
    again();
    at(1500, [] { headless::key_press(win::VK_ESCAPE); });
    ASSERT_TRUE(run_session(false, recording())) << errors;
    const int ticks = std::stoi(line.substr(6));
    EXPECT_GT(ticks, 20);
    EXPECT_LT(ticks, 60);  // about 1.5 s of steps
    EXPECT_LT(ticks, recorded_ticks);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(errors, "");
    EXPECT_EQ(settings_text(), settings);
}

// Something else than the recorded input changes the game during the replay: the first
// checkpoint after it names the step, and the replay ends with status 1.
TEST_F(Replay, AReplayThatPartsNamesTheCheckpoint) {
    record_game(recording(), PlayerPlan{false, 1, 9});
    again();
    at(6000, [] { game.score += 1; });  // not what the recording did, about step 185
    ASSERT_TRUE(run_session(false, recording())) << errors;
    EXPECT_EQ(status, 1);
    unsigned by = 0, agreed = 0;
    ASSERT_EQ(std::sscanf(errors.c_str(),
                          "vornik: the replay parts from the recording by step %u (it agreed at "
                          "step %u)",
                          &by, &agreed),
              2)
        << errors;
    EXPECT_EQ(by % RECORDING_CHECK_STEPS, 0u);
    EXPECT_EQ(agreed + RECORDING_CHECK_STEPS, by);
    EXPECT_EQ(agreed, 128u);  // the change came between the second and third checkpoint
    EXPECT_EQ(line.find("ticks="), 0u);
}

}  // namespace
}  // namespace replay_test
