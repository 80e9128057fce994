// The recording format's reader: what it accepts, and a clear refusal of everything else
// (not a recording, another version, cut short, damaged), from the reader itself, from the
// replay's opening and from the real program's command line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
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

// Cut anywhere after its header: a recording without its end, as far as its whole records
// go (a full disk or a killed write leaves half a record); cut in the header: refused.
TEST(Recording, EveryCutIsAnUnendedRecordingOrRefusedInTheHeader) {
    const Built b = small_recording();
    // Where each record ends, and the steps up to there.
    RecordingHeader h;
    RecordReader reader;
    ASSERT_EQ(read_header(b.bytes.data(), b.bytes.size(), &h, &reader), RECORDING_GOOD);
    const size_t header_size = reader.at;
    std::vector<std::pair<size_t, uint32_t>> ends = {{header_size, 0}};
    Record r;
    RecordingFault fault;
    uint32_t steps = 0;
    while (next_record(&reader, &r, &fault) == 1) {
        if (r.kind == RECORD_QUIET) steps += r.steps;
        if (r.kind == RECORD_CHANGE) ++steps;
        ends.push_back({reader.at, steps});
    }
    for (size_t size = 0; size < b.bytes.size(); ++size) {
        std::vector<uint8_t> cut(b.bytes.begin(), b.bytes.begin() + long(size));
        RecordingSummary s;
        const RecordingFault got = check_recording(cut.data(), cut.size(), &s);
        if (size < header_size) {
            EXPECT_EQ(got, size == 0 ? RECORDING_NOT_ONE : RECORDING_CUT) << size;
            continue;
        }
        uint32_t whole = 0;
        for (auto [at, upto] : ends)
            if (at <= size) whole = upto;
        EXPECT_EQ(got, RECORDING_GOOD) << size;
        EXPECT_FALSE(s.ended) << size;
        EXPECT_EQ(s.steps, whole) << size;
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
    std::vector<uint8_t> (*bytes)();  // null: no file at all, or what `make` makes
    const char* said;                 // the line on standard error, after the path
    // Makes something other than a file of bytes at `path` (or returns another path to use).
    std::string (*make)(const std::string& path) = nullptr;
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
    {"damaged", damaged_record, " is damaged after step 0"},
    {"more_after_the_end", after_the_end, " is damaged after step 129"},
    // Refused before a byte is read: a device that never ends, a folder, a file too large.
    {"device", nullptr, ": it is not a regular file",
     [](const std::string&) { return std::string("/dev/zero"); }},
    {"folder", nullptr, ": it is not a regular file",
     [](const std::string& path) {
         mkdir(path.c_str(), 0700);
         return path;
     }},
    {"too_large", nullptr, " is too large to be a recording",
     [](const std::string& path) {
         // Sparse: its size is all there is of it. The start is a good recording's.
         const std::vector<uint8_t> start = small_recording().bytes;
         std::ofstream(path, std::ios::binary)
             .write(reinterpret_cast<const char*>(start.data()), long(start.size()));
         std::filesystem::resize_file(path, RECORDING_SIZE_MAX + 1);
         return path;
     }},
};

class RefusedReplay : public ReplayFile, public ::testing::WithParamInterface<BadFile> {};

TEST_P(RefusedReplay, OneLineAndNoSession) {
    const BadFile& c = GetParam();
    const std::string path = c.bytes  ? put("game.vrec", c.bytes())
                             : c.make ? c.make((folder / "game.vrec").string())
                                      : (folder / "none").string();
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

// A recording whose game did not end (the program was killed) is shown as far as it goes; so
// is one whose last record is cut (the disk was full), with the same note.
TEST_F(ReplayFile, AnUnendedRecordingIsShownWithANote) {
    std::vector<uint8_t> cut = small_recording().bytes;
    cut.resize(cut.size() - 3);  // inside the end record
    for (const std::vector<uint8_t>& bytes : {small_recording(false).bytes, cut}) {
        const std::string path = put("game.vrec", bytes);
        FILE* err = std::tmpfile();
        ASSERT_TRUE(replay_open(path.c_str(), err));
        EXPECT_TRUE(replaying());
        FILE* out = std::tmpfile();
        EXPECT_EQ(session_end(out, err), 0);  // nothing replayed: nothing to compare
        std::fclose(out);
        std::rewind(err);
        char text[512] = {};
        EXPECT_GT(std::fread(text, 1, sizeof text - 1, err), 0u);
        std::fclose(err);
        EXPECT_EQ(std::string(text), "vornik: the recording " + path +
                                         " has no end (its game did not end normally); showing "
                                         "its 129 steps\n");
        EXPECT_FALSE(replaying());
    }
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
        EXPECT_GT(std::fread(text, 1, sizeof text - 1, err), 0u);
        std::fclose(err);
        EXPECT_EQ(std::string(text),
                  "vornik: no step was played; the recording " + path + " was not written\n");
    }
    std::ifstream in(there, std::ios::binary);
    EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}), earlier);
    EXPECT_FALSE(std::filesystem::exists(fresh));
}

// --record never replaces a file that is plainly not a recording, nor writes into a pipe or a
// device (whose open could wait for ever): one line, and no session.
TEST_F(ReplayFile, RecordingRefusesWhatIsNotARecordingFile) {
    const std::string fifo = (folder / "fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);  // the pipe has a reader
    ASSERT_GE(reader, 0);
    const std::string notes = "shopping: eggs, flour\nmilk\n";
    struct Case {
        std::string path;
        std::string said;  // after "vornik: "
    };
    const Case cases[] = {
        {put("notes.txt", {notes.begin(), notes.end()}),
         " is not a recording; it is left as it is"},
        {put("short", {'V', 'O', 'R'}), " is not a recording; it is left as it is"},
        {fifo, ": it is not a regular file"},
        {"/dev/null", ": it is not a regular file"},
        {folder.string(), ": it is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        FILE* err = std::tmpfile();
        EXPECT_FALSE(record_open(c.path.c_str(), err));
        EXPECT_FALSE(replaying());
        std::rewind(err);
        char text[512] = {};
        EXPECT_GT(std::fread(text, 1, sizeof text - 1, err), 0u);
        std::fclose(err);
        const std::string expected = c.said[0] == ':'
                                         ? "vornik: cannot write the recording " + c.path + c.said
                                         : "vornik: " + c.path + c.said;
        EXPECT_EQ(std::string(text), expected + "\n");
    }
    close(reader);
    std::ifstream in(folder / "notes.txt", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), notes);
}

#ifdef VORNIK_PROGRAM
// Runs the real program with `arguments` in the folder, with no display and a home there;
// its output goes to out.txt and err.txt. Its exit status (124 when it still ran after 20 s),
// or -1 when it did not exit.
int run_without_display(const std::filesystem::path& folder, const std::string& arguments) {
    const std::string f = folder.string();
    const std::string command =
        "cd '" + f + "' && env -u DISPLAY -u WAYLAND_DISPLAY HOME='" + f + "' XDG_CONFIG_HOME='" +
        f + "/config' timeout 20 '" VORNIK_PROGRAM "' " + arguments + " >out.txt 2>err.txt";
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

// Files named on the command line that are plainly not the program's, and pipes, end it at
// once with status 2 and one line, before anything is written: the note stays as it was, and
// no recording is made beside it.
TEST_F(ReplayFile, TheProgramRefusesFilesThatAreNotItsOwn) {
    const std::string notes = "call Anna about the flat on Monday\n";
    put("notes.txt", {notes.begin(), notes.end()});
    ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0600), 0);
    struct Case {
        const char* arguments;
        const char* said;
    };
    const Case cases[] = {
        {"--settings notes.txt --record new.vrec",
         "vornik: notes.txt holds no settings; it is left as it is\n"},
        {"--record notes.txt", "vornik: notes.txt is not a recording; it is left as it is\n"},
        {"--record fifo", "vornik: cannot write the recording fifo: it is not a regular file\n"},
        {"--replay fifo", "vornik: cannot read the recording fifo: it is not a regular file\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        // Bounded: a program that waits on the pipe is stopped, and fails here.
        EXPECT_EQ(run_without_display(folder, std::string("--mute ") + c.arguments), 2);
        std::ifstream err(folder / "err.txt");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(err), {}), c.said);
        std::ifstream in(folder / "notes.txt", std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), notes);
        EXPECT_FALSE(std::filesystem::exists(folder / "new.vrec"));
    }
    // A file of the program's, or an empty one, is taken: the start goes on to the display.
    put("own.ini", {'U', 'P', '=', '8', '7'});
    put("empty.ini", {});
    for (const char* arguments : {"--settings own.ini", "--settings empty.ini"}) {
        SCOPED_TRACE(arguments);
        EXPECT_EQ(run_without_display(folder, arguments), 1);
    }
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
