// The recording format's reader: what it accepts, and a clear refusal of everything else
// (not a recording, another version, cut short, damaged), from the reader itself, from the
// replay's opening and from the real program's command line.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/recording.h"
#include "app/session.h"
#include "game/game.h"

namespace {

struct Built {
    std::vector<uint8_t> bytes;
    std::vector<std::pair<size_t, size_t>> unchecked;  // state hashes: only a replay checks them
};

void add(Built& b, const uint8_t* data, size_t n) {
    b.bytes.insert(b.bytes.end(), data, data + n);
}

// A small recording: a change, quiet steps, a checkpoint after step 128, another change, the
// end. With `end` false it stops after the second change, as after a crash.
Built small_recording(bool end = true, uint16_t version = RECORDING_VERSION) {
    Built b;
    RecordingHeader h{};
    h.version = version;
    std::snprintf(h.program_version, sizeof h.program_version, "1.2.3");
    h.seed = 0xDEADBEEF;
    h.mouse_mode = 1;
    h.high_score = 4200;
    const int32_t keys[7] = {38, 40, 37, 39, 32, 13, 'S'};
    for (int i = 0; i < 7; ++i) h.keys[i] = keys[i];
    uint8_t buffer[RECORDING_HEADER_MAX];
    add(b, buffer, write_header(h, buffer));

    uint32_t bytes_hash = FNV32_START;
    auto record = [&](size_t n) {
        bytes_hash = fnv32(buffer, n, bytes_hash);
        add(b, buffer, n);
    };
    Outside before{}, now{};
    before.value[OUT_MOUSE_MODE] = now.value[OUT_MOUSE_MODE] = 1;
    now.value[OUT_MOUSE_X] = 100;
    now.value[OUT_MOUSE_Y] = 150;
    now.value[OUT_MOUSE_MOVED] = 1;
    now.value[OUT_MOUSE_COL] = 3;
    now.value[OUT_MOUSE_ROW] = 4;
    record(write_change(before, now, buffer));
    before = now;
    before.value[OUT_MOUSE_MOVED] = 0;  // taken by the step
    record(write_quiet(127, buffer));
    size_t n = write_check(128, 0x12345678, bytes_hash, buffer);
    b.unchecked.push_back({b.bytes.size() + n - 8, b.bytes.size() + n - 4});
    add(b, buffer, n);
    bytes_hash = FNV32_START;
    now = before;
    now.value[OUT_MOUSE_X] = 90;  // back by 10
    now.value[OUT_MOUSE_CLICKED] = 1;
    record(write_change(before, now, buffer));
    if (end) {
        n = write_end(129, 500, 0x0123456789ABCDEFull, bytes_hash, buffer);
        b.unchecked.push_back({b.bytes.size() + n - 16, b.bytes.size() + n - 4});  // score, hash
        add(b, buffer, n);
    }
    return b;
}

TEST(Recording, ReadsWhatWasWritten) {
    const Built b = small_recording();
    RecordingSummary s;
    ASSERT_EQ(check_recording(b.bytes.data(), b.bytes.size(), &s), RECORDING_GOOD);
    EXPECT_EQ(s.header.seed, 0xDEADBEEFu);
    EXPECT_STREQ(s.header.program_version, "1.2.3");
    EXPECT_EQ(s.header.mouse_mode, 1);
    EXPECT_EQ(s.header.high_score, 4200);
    EXPECT_EQ(s.header.keys[6], 'S');
    EXPECT_EQ(s.steps, 129u);
    EXPECT_TRUE(s.ended);
    EXPECT_EQ(s.score, 500);
    EXPECT_EQ(s.end_hash, 0x0123456789ABCDEFull);

    // The records in order, the fields as they were set.
    RecordingHeader h;
    RecordReader reader;
    ASSERT_EQ(read_header(b.bytes.data(), b.bytes.size(), &h, &reader), RECORDING_GOOD);
    Record r;
    RecordingFault fault;
    std::vector<uint8_t> kinds;
    Outside last{};
    while (next_record(&reader, &r, &fault) == 1) {
        kinds.push_back(r.kind);
        if (r.kind == RECORD_CHANGE) last = r.values;
    }
    EXPECT_EQ(kinds, (std::vector<uint8_t>{RECORD_CHANGE, RECORD_QUIET, RECORD_CHECK, RECORD_CHANGE,
                                           RECORD_END}));
    EXPECT_EQ(last.value[OUT_MOUSE_X], 90);
    EXPECT_EQ(last.value[OUT_MOUSE_Y], 150);
    EXPECT_EQ(last.value[OUT_MOUSE_CLICKED], 1);
}

// A header is taken only with every field in its range; its checksum is right in each case,
// so only the range can refuse it.
TEST(Recording, HeaderFieldsOutOfRangeAreRefused) {
    struct Case {
        int32_t mouse_mode, high_score;
        RecordingFault expected;
    };
    const Case cases[] = {
        {0, 0, RECORDING_GOOD},
        {1, SCORE_MAX, RECORDING_GOOD},
        {0, -1, RECORDING_DAMAGED},
        {0, INT32_MIN, RECORDING_DAMAGED},
        {0, SCORE_MAX + 1, RECORDING_DAMAGED},
        {2, 0, RECORDING_DAMAGED},
        {255, 0, RECORDING_DAMAGED},
    };
    for (const Case& c : cases) {
        RecordingHeader h{};
        h.version = RECORDING_VERSION;
        h.mouse_mode = c.mouse_mode;
        h.high_score = c.high_score;
        uint8_t bytes[RECORDING_HEADER_MAX];
        const size_t n = write_header(h, bytes);
        RecordingSummary s;
        EXPECT_EQ(check_recording(bytes, n, &s), c.expected)
            << "mouse " << c.mouse_mode << ", high score " << c.high_score;
    }
}

// Cut anywhere: refused as cut short, or (between two records) read as a recording without its
// end; never more steps than it holds.
TEST(Recording, EveryCutIsRefusedOrAnUnendedRecording) {
    const Built b = small_recording();
    for (size_t size = 0; size < b.bytes.size(); ++size) {
        std::vector<uint8_t> cut(b.bytes.begin(), b.bytes.begin() + long(size));
        RecordingSummary s;
        const RecordingFault fault = check_recording(cut.data(), cut.size(), &s);
        if (fault == RECORDING_GOOD) {
            EXPECT_FALSE(s.ended) << size;
            EXPECT_LE(s.steps, 129u) << size;
        } else {
            EXPECT_EQ(fault, size == 0 ? RECORDING_NOT_ONE : RECORDING_CUT) << size;
        }
    }
}

// Any byte changed is found by the reader, but for the state hashes, which only a replay can
// check (it then parts from the recording).
TEST(Recording, EveryChangedByteIsFound) {
    const Built b = small_recording();
    int refused = 0;
    for (size_t at = 0; at < b.bytes.size(); ++at) {
        bool unchecked = false;
        for (auto [from, to] : b.unchecked) unchecked |= at >= from && at < to;
        for (uint8_t flip : {uint8_t(0x01), uint8_t(0x80), uint8_t(0xFF)}) {
            std::vector<uint8_t> damaged = b.bytes;
            damaged[at] ^= flip;
            RecordingSummary s;
            const RecordingFault fault = check_recording(damaged.data(), damaged.size(), &s);
            if (unchecked) continue;
            EXPECT_NE(fault, RECORDING_GOOD) << "byte " << at << " ^ " << int(flip);
            refused += fault != RECORDING_GOOD;
        }
    }
    EXPECT_GT(refused, 100);
}

// ---- Opening a replay ------------------------------------------------------------------------

class ReplayFile : public ::testing::Test {
   protected:
    std::filesystem::path folder;
    void SetUp() override {
        char name[] = "/tmp/vornik-replay-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder = name;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string put(const std::string& name, const std::vector<uint8_t>& bytes) const {
        const std::string path = (folder / name).string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
        return path;
    }
};

struct BadFile {
    const char* name;
    std::vector<uint8_t> (*bytes)();  // null: no file at all
    const char* said;                 // the line on standard error, after the path
};
void PrintTo(const BadFile& c, std::ostream* os) {
    *os << c.name;
}

std::vector<uint8_t> text_file() {
    const std::string s = "UP=38\r\nDOWN=40\r\n";
    return {s.begin(), s.end()};
}
std::vector<uint8_t> cut_in_header() {
    auto v = small_recording().bytes;
    v.resize(20);
    return v;
}
std::vector<uint8_t> cut_in_record() {
    auto v = small_recording().bytes;
    v.resize(v.size() - 3);
    return v;
}
std::vector<uint8_t> damaged_record() {
    auto v = small_recording().bytes;
    v[44] ^= 0x10;  // the first change record's mask
    return v;
}
std::vector<uint8_t> after_the_end() {
    auto v = small_recording().bytes;
    v.push_back(RECORD_QUIET);
    v.push_back(1);
    return v;
}

const BadFile BAD_FILES[] = {
    {"missing", nullptr, ": No such file or directory"},
    {"empty", [] { return std::vector<uint8_t>{}; }, " is not a recording"},
    {"settings_file", text_file, " is not a recording"},
    // Made before mouse control placed the cursor under the pointer again after a rise.
    {"version_1", [] { return small_recording(true, 1).bytes; },
     " is a recording of format version 1; this program reads version 2"},
    {"other_version", [] { return small_recording(true, 3).bytes; },
     " is a recording of format version 3; this program reads version 2"},
    {"cut_in_header", cut_in_header, " is cut short after step 0"},
    {"cut_in_a_record", cut_in_record, " is cut short after step 129"},  // in the end record
    {"damaged", damaged_record, " is damaged after step 0"},
    {"more_after_the_end", after_the_end, " is damaged after step 129"},
};

class RefusedReplay : public ReplayFile, public ::testing::WithParamInterface<BadFile> {};

TEST_P(RefusedReplay, OneLineAndNoSession) {
    const BadFile& c = GetParam();
    const std::string path = c.bytes ? put("game.vrec", c.bytes()) : (folder / "none").string();
    FILE* err = std::tmpfile();
    EXPECT_FALSE(replay_open(path.c_str(), err));
    EXPECT_FALSE(replaying());
    std::rewind(err);
    char text[512] = {};
    const size_t n = std::fread(text, 1, sizeof text - 1, err);
    std::fclose(err);
    const std::string said(text, n);
    EXPECT_EQ(said.rfind("vornik: ", 0), 0u) << said;
    EXPECT_NE(said.find(path + c.said + "\n"), std::string::npos) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;  // one line
}

INSTANTIATE_TEST_SUITE_P(Files, RefusedReplay, ::testing::ValuesIn(BAD_FILES),
                         [](const auto& info) { return std::string(info.param.name); });

// A recording whose game did not end (the program was killed) is shown as far as it goes.
TEST_F(ReplayFile, AnUnendedRecordingIsShownWithANote) {
    const std::string path = put("game.vrec", small_recording(false).bytes);
    FILE* err = std::tmpfile();
    ASSERT_TRUE(replay_open(path.c_str(), err));
    EXPECT_TRUE(replaying());
    FILE* out = std::tmpfile();
    EXPECT_EQ(session_end(out, err), 0);  // nothing replayed: nothing to compare
    std::fclose(out);
    std::rewind(err);
    char text[512] = {};
    std::fread(text, 1, sizeof text - 1, err);
    std::fclose(err);
    EXPECT_EQ(std::string(text), "vornik: the recording " + path +
                                     " has no end (its game did not end normally); showing its "
                                     "129 steps\n");
    EXPECT_FALSE(replaying());
}

// A session that ends before its first step makes no recording and loses none: a file
// already there stays byte for byte, one the session created is gone again; one line says so.
TEST_F(ReplayFile, ASessionWithoutStepsLeavesTheFileAsItWas) {
    const std::vector<uint8_t> earlier = small_recording().bytes;
    const std::string there = put("earlier.vrec", earlier);
    const std::string fresh = (folder / "fresh.vrec").string();
    for (const std::string& path : {there, fresh}) {
        FILE* err = std::tmpfile();
        ASSERT_TRUE(record_open(path.c_str(), err));
        FILE* out = std::tmpfile();
        EXPECT_EQ(session_end(out, err), 0);
        std::fclose(out);
        std::rewind(err);
        char text[512] = {};
        std::fread(text, 1, sizeof text - 1, err);
        std::fclose(err);
        EXPECT_EQ(std::string(text),
                  "vornik: no step was played; the recording " + path + " was not written\n");
    }
    std::ifstream in(there, std::ios::binary);
    EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}), earlier);
    EXPECT_FALSE(std::filesystem::exists(fresh));
}

#ifdef VORNIK_PROGRAM
// Runs the real program with `arguments` in the folder, with no display and a home there;
// its output goes to out.txt and err.txt. Its exit status, or -1 when it did not exit.
int run_without_display(const std::filesystem::path& folder, const std::string& arguments) {
    const std::string f = folder.string();
    const std::string command = "cd '" + f + "' && env -u DISPLAY -u WAYLAND_DISPLAY HOME='" + f +
                                "' XDG_CONFIG_HOME='" + f + "/config' '" VORNIK_PROGRAM "' " +
                                arguments + " >out.txt 2>err.txt";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The real program: a bad file ends it with status 2 and one line, before any display is
// needed, and nothing is written.
TEST_F(ReplayFile, TheProgramRefusesABadFileWithStatus2) {
    put("game.vrec", damaged_record());
    EXPECT_EQ(run_without_display(folder, "--replay game.vrec"), 2);
    std::ifstream err(folder / "err.txt"), out(folder / "out.txt");
    const std::string said((std::istreambuf_iterator<char>(err)), {});
    const std::string printed((std::istreambuf_iterator<char>(out)), {});
    EXPECT_EQ(said, "vornik: the recording game.vrec is damaged after step 0\n");
    EXPECT_EQ(printed, "");
    EXPECT_FALSE(std::filesystem::exists(folder / "vornik.ini"));
    EXPECT_FALSE(std::filesystem::exists(folder / "config"));
}

// Without a display the program ends before its first step: the recording named on its
// command line is not replaced by an empty one.
TEST_F(ReplayFile, NoDisplayKeepsTheRecordingThere) {
    const std::vector<uint8_t> earlier = small_recording().bytes;
    put("game.vrec", earlier);
    EXPECT_EQ(run_without_display(folder, "--record game.vrec"), 1);
    std::ifstream in(folder / "game.vrec", std::ios::binary);
    EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}), earlier);
}

TEST_F(ReplayFile, RecordAndReplayTogetherAreRefused) {
    const std::string command =
        "env -u DISPLAY '" VORNIK_PROGRAM "' --record a --replay b >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
}
#endif

}  // namespace
