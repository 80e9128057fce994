// Recording a game and replaying it on the headless desktop: the same final line, whatever
// the player does during the replay and whatever vornik.ini holds by then; Esc ends it; a
// replay that parts from its recording says where.
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>

#include "app/recording.h"
#include "platform/own/file_faults.h"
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

// A recording made over a longer one replaces it whole: nothing of the old file is left
// after the new recording's end, or the replay would find it damaged.
TEST_F(Replay, ARecordingReplacesALongerFileWhole) {
    {
        std::ofstream old(recording(), std::ios::binary);
        old << std::string(RECORDING_MAGIC, sizeof RECORDING_MAGIC) << std::string(64 * 1024, 'Z');
    }
    record_game(recording(), PlayerPlan{false, 1, 13});
    const std::string recorded = line;
    EXPECT_LT(std::filesystem::file_size(recording()), 64u * 1024u);
    again();
    ASSERT_TRUE(run_session(false, recording())) << errors;
    EXPECT_EQ(line, recorded);
    EXPECT_EQ(errors, "");
}

// ---- A recording that cannot be written whole -----------------------------------------------

struct WriteFault {
    const char* name;
    long file_size_limit;                    // bytes, as a full disk would stop it; 0: none
    std::optional<platform::FileStep> step;  // a failure of the layer's file calls, after 3 s
};
void PrintTo(const WriteFault& c, std::ostream* os) {
    *os << c.name;
}

class FullDisk : public Replay, public ::testing::WithParamInterface<WriteFault> {
   protected:
    void TearDown() override {
        platform::clear_file_faults();
        Replay::TearDown();
    }
};

// The recording stops where the writing failed, cut back to its last whole record; the game
// plays on to its end, which says what the file holds and ends with status 1. That file
// replays as far as it goes, as a recording whose game did not end.
TEST_P(FullDisk, TheFileKeepsItsWholeStepsAndTheEndSaysSo) {
    const WriteFault& c = GetParam();
    write_settings("MOUSE=1\r\n");
    start_player(PlayerPlan{true, 2, 11});
    if (c.step) at(3000, [step = *c.step] { platform::fail_next_file_step(step); });
    rlimit unlimited{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &unlimited), 0);
    if (c.file_size_limit) {
        // Only while the game runs: beyond the limit a write fails with EFBIG.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = unlimited;
        limited.rlim_cur = rlim_t(c.file_size_limit);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    }
    const bool opened = run_session(true, recording());
    setrlimit(RLIMIT_FSIZE, &unlimited);
    std::signal(SIGXFSZ, SIG_DFL);
    ASSERT_TRUE(opened) << errors;

    EXPECT_EQ(result, 0);
    EXPECT_EQ(player_log().continues, 2) << "the game did not play on to its end";
    EXPECT_EQ(status, 1);
    ASSERT_EQ(line.rfind("ticks=", 0), 0u) << line;
    const uint32_t ticks = uint32_t(std::stoul(line.substr(6)));
    const std::string failed = "vornik: cannot write the recording " + recording() + ": ";
    ASSERT_EQ(errors.rfind(failed, 0), 0u) << errors;
    const size_t second = errors.find('\n') + 1;
    unsigned kept = 0;
    char end = 0;
    const std::string said = "vornik: the recording " + recording() + " holds the first %u steps%c";
    ASSERT_EQ(std::sscanf(errors.c_str() + second, said.c_str(), &kept, &end), 2) << errors;
    EXPECT_EQ(end, '\n');
    EXPECT_EQ(errors.find('\n', second), errors.size() - 1) << errors;  // two lines
    EXPECT_GT(kept, 0u);
    EXPECT_LT(kept, ticks);

    std::ifstream in(recording(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    if (c.file_size_limit) {
        EXPECT_LE(long(bytes.size()), c.file_size_limit);
    }
    RecordingSummary summary;
    ASSERT_EQ(
        check_recording(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &summary),
        RECORDING_GOOD);
    EXPECT_FALSE(summary.ended);
    EXPECT_EQ(summary.steps, kept);
    // Nothing after the last whole record: the reader takes every byte.
    RecordingHeader header;
    RecordReader reader;
    ASSERT_EQ(
        read_header(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &header, &reader),
        RECORDING_GOOD);
    Record r;
    RecordingFault fault;
    while (next_record(&reader, &r, &fault) == 1) {
    }
    EXPECT_EQ(reader.at, bytes.size()) << "half a record at the end";

    again();
    ASSERT_TRUE(run_session(false, recording())) << errors;
    EXPECT_EQ(line.rfind("ticks=" + std::to_string(kept) + " ", 0), 0u) << line;
    EXPECT_EQ(status, 0);
    EXPECT_EQ(errors, "vornik: the recording " + recording() +
                          " has no end (its game did not end normally); showing its " +
                          std::to_string(kept) + " steps\n");
}

// A disk that takes every write but refuses them when they are flushed to it: the end is a
// failure, never a success.
class FailedFlush : public Replay {
   protected:
    void TearDown() override {
        platform::clear_file_faults();
        Replay::TearDown();
    }
};
TEST_F(FailedFlush, AtTheEndIsAFailure) {
    write_settings("MOUSE=1\r\n");
    // A read-only vornik.ini is never saved: the one flush of the run is the recording's.
    std::filesystem::permissions(folder / "vornik.ini", std::filesystem::perms::owner_read);
    start_player(PlayerPlan{true, 2, 11});
    platform::fail_next_file_step(platform::FILE_STEP_FLUSH);
    ASSERT_TRUE(run_session(true, recording())) << errors;
    EXPECT_EQ(result, 0);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(line.rfind("ticks=", 0), 0u) << line;
    const std::string failed = "vornik: cannot write the recording " + recording() + ": ";
    EXPECT_NE(errors.find(failed), std::string::npos) << errors;
}

INSTANTIATE_TEST_SUITE_P(
    Writes, FullDisk,
    ::testing::Values(WriteFault{"file_size_limit", 1000, std::nullopt},
                      WriteFault{"short_write", 0, platform::FILE_STEP_SHORT_WRITE},
                      WriteFault{"failed_write", 0, platform::FILE_STEP_WRITE}),
    [](const auto& info) { return std::string(info.param.name); });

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
