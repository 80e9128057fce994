// Reading vornik.ini: defaults, the scan for keys, the number reader and the clamping.
#include <sys/stat.h>
#include <unistd.h>

#include <ostream>
#include <string>

#include "folder_fixture.h"
#include "settings/settings.h"
#include "settings_values.h"

namespace {

using namespace settings_test;
using folder_test::write_bytes;

// Compared by content with a case's text, which keeps a missing file apart from an empty one.
constexpr char NO_FILE[] = "<no file>";

struct ReaderCase {
    const char* name;
    std::string text;  // the file's bytes, or NO_FILE
    Values expected;
};

void PrintTo(const ReaderCase& c, std::ostream* out) {
    *out << c.name;
}

// `text` padded with spaces in front to exactly `size` bytes.
std::string padded_to(int size, const std::string& text) {
    // size must be at least the text's length, as the subtraction is unsigned. "WINTYPE=1" has 9
    // characters, so a size of 256 puts 247 spaces in front.
    return std::string(size_t(size) - text.size(), ' ') + text;
}

// The ten plain values stand in the order of the keys in "every_key": UP first, WINTYPE last.
// Where a result equals the default, some cases set another value first: "MOUSE=1MOUSE=x" shows
// that x gives 0 and not that the key was skipped. A key with no text after it changes nothing,
// while one followed by a line break reads as 0. Texts holding a zero byte pass their length, 11
// for "UP=5", the zero and "DOWN=6", because a plain literal would end at the zero.
const ReaderCase READER_CASES[] = {
    {"no_file", NO_FILE, DEFAULTS},
    {"empty_file", "", DEFAULTS},
    {"every_key",
     "UP=1\r\nDOWN=2\r\nLEFT=3\r\nRIGHT=4\r\nROT=5\r\nNEXT=6\r\nPAUSE=7\r\nMOUSE=1\r\n"
     "HIGHTSCORE=8\r\nWINTYPE=2\r\n",
     {1, 2, 3, 4, 5, 6, 7, 1, 8, 2}},
    {"key_inside_a_line", "# my keys: ROT=65 please\r\n", with({{ROT, 65}})},
    {"keys_run_together", "UP=50DOWN=60", with({{UP, 50}, {DOWN, 60}})},
    {"lf_only_and_no_final_break", "LEFT=70\nRIGHT=71", with({{LEFT, 70}, {RIGHT, 71}})},
    {"later_key_wins", "NEXT=1\r\nNEXT=2\r\n", with({{NEXT, 2}})},
    {"value_rescanned_as_text", "UP=1UP=2", with({{UP, 2}})},
    {"lower_case_ignored", "up=1\r\nDown=2\r\nhightscore=3\r\n", DEFAULTS},
    {"high_score_without_t_ignored", "HIGHSCORE=500\r\n", DEFAULTS},
    {"high_score_with_t", "HIGHTSCORE=500\r\n", with({{HIGH, 500}})},
    {"line_break_after_key", "UP=\r\nDOWN=41\r\n", with({{UP, 0}, {DOWN, 41}})},
    {"mouse_swallows_pause", "MOUSE=1 MOUSE=PAUSE=70", with({{MOUSE, 0}})},
    {"key_negative", "UP=-5", with({{UP, 0}})},
    {"key_above_range", "DOWN=65536", with({{DOWN, 65535}})},
    {"key_range_ends", "LEFT=0 RIGHT=65535", with({{LEFT, 0}, {RIGHT, 65535}})},
    {"white_space_and_plus", "ROT= \t\v\f+66 NEXT=\r\n 00012", with({{ROT, 66}, {NEXT, 12}})},
    {"two_signs_give_zero", "PAUSE=+-3", with({{PAUSE, 0}})},
    {"no_digits_give_zero", "PAUSE=S", with({{PAUSE, 0}})},
    {"high_score_above_range", "HIGHTSCORE=10000000", with({{HIGH, 9999999}})},
    {"high_score_top", "HIGHTSCORE=9999999", with({{HIGH, 9999999}})},
    {"high_score_negative", "HIGHTSCORE=-1", with({{HIGH, 0}})},
    {"wintype_above_range", "WINTYPE=6", with({{WINTYPE, 5}})},
    {"wintype_negative", "WINTYPE=-1", with({{WINTYPE, 0}})},
    {"wintype_inside", "WINTYPE=3", with({{WINTYPE, 3}})},
    {"mouse_any_nonzero", "MOUSE=2", with({{MOUSE, 1}})},
    {"mouse_negative", "MOUSE=-7", with({{MOUSE, 1}})},
    {"mouse_no_digits", "MOUSE=1MOUSE=x", with({{MOUSE, 0}})},
    // Digits beyond 32 bits saturate; wrapping would give 0, 3 or a positive number here.
    {"huge_key_saturates", "UP=99999999999999999999", with({{UP, 65535}})},
    {"huge_negative_saturates", "HIGHTSCORE=-99999999999999", with({{HIGH, 0}})},
    {"mouse_two_to_the_32", "MOUSE=4294967296", with({{MOUSE, 1}})},
    {"wintype_wraps_not", "WINTYPE=4294967299", with({{WINTYPE, 5}})},
    {"key_plus_two_to_the_31", "ROT=2147483648", with({{ROT, 65535}})},
    {"key_minus_two_to_the_31", "ROT=-2147483648", with({{ROT, 0}})},
    {"key_at_the_very_end", "UP=7\r\nDOWN=", with({{UP, 7}})},
    {"key_cut_short", "UP=1\r\nWINTYP", with({{UP, 1}})},
    {"key_without_equals", "WINTYPE 3\r\n", DEFAULTS},
    {"exactly_256_bytes", padded_to(256, "WINTYPE=1"), with({{WINTYPE, 1}})},
    {"257_bytes_ignored", padded_to(257, "WINTYPE=1"), DEFAULTS},
    {"zero_byte_ends_text", std::string("UP=5\0DOWN=6", 11), with({{UP, 5}})},
    {"zero_byte_first", std::string("\0UP=5", 5), DEFAULTS},
    {"zero_byte_after_key",
     std::string("UP=1 UP=\0"
                 "9",
                 10),
     with({{UP, 1}})},
    {"high_bytes",
     "\x81\xA9UP=\xff"
     "3\x80",
     with({{UP, 0}})},
};

// WorkingFolder is already a GoogleTest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class Reader : public folder_test::WorkingFolder,
               public ::testing::WithParamInterface<ReaderCase> {};

TEST_P(Reader, AppliesWhatItFinds) {
    const ReaderCase& c = GetParam();
    // For NO_FILE nothing is written, so the load meets a folder without the file.
    if (c.text != NO_FILE) write_bytes(SETTINGS_FILE, c.text);
    // No default is 7, so a field that load_settings leaves alone can't pass for a default.
    store({7, 7, 7, 7, 7, 7, 7, 7, 7, 7});  // load_settings must set the defaults first
    load_settings();
    EXPECT_EQ(current(), c.expected);
}

// The case name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Reader, ::testing::ValuesIn(READER_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

using ReaderFolder = folder_test::WorkingFolder;

// Opening the path is not enough to make it a settings file: a folder and a pipe must both end in
// the defaults, just as a missing file does.
TEST_F(ReaderFolder, FolderOrPipeNamedLikeTheFileGivesDefaults) {
    ASSERT_EQ(mkdir("vornik.ini", 0700), 0);
    store({7, 7, 7, 7, 7, 7, 7, 7, 7, 7});
    load_settings();
    EXPECT_EQ(current(), DEFAULTS);

    // The folder has to go first, since mkfifo fails on a name that is taken.
    ASSERT_EQ(rmdir("vornik.ini"), 0);
    ASSERT_EQ(mkfifo("vornik.ini", 0600), 0);  // must not wait for a writer
    // Filled with 7 again because the first load left the defaults, which would let the second
    // check pass even if the load did nothing.
    store({7, 7, 7, 7, 7, 7, 7, 7, 7, 7});
    load_settings();
    EXPECT_EQ(current(), DEFAULTS);
}

// The path is looked up afresh at each load and save, so changing the working folder changes the
// file. A full path remembered from the first load would give 1 again in folder b.
TEST_F(ReaderFolder, ReadsTheFileOfTheCurrentFolderOnly) {
    ASSERT_EQ(mkdir("a", 0700), 0);
    ASSERT_EQ(mkdir("b", 0700), 0);
    write_bytes("a/vornik.ini", "UP=1\r\n");
    write_bytes("b/vornik.ini", "UP=2\r\n");

    ASSERT_EQ(chdir("a"), 0);
    load_settings();
    EXPECT_EQ(game.key_up, 1);
    ASSERT_EQ(chdir("../b"), 0);
    load_settings();
    EXPECT_EQ(game.key_up, 2);

    // Saved while b is the current folder, so the file in a must keep its old text.
    game.key_up = 3;
    save_settings();
    EXPECT_EQ(folder_test::read_bytes("../a/vornik.ini"), "UP=1\r\n");
    ASSERT_EQ(chdir(".."), 0);
    load_settings();  // no file here
    // 38 is the default for UP; the 3 still in memory from before must not survive a load that
    // finds no file.
    EXPECT_EQ(game.key_up, 38);
    ASSERT_EQ(chdir("b"), 0);
    load_settings();
    // The 3 can only come from b's file, as the load before it reset the field to 38.
    EXPECT_EQ(game.key_up, 3);
}

// load_file_bytes on its own: the capacity is the limit, and a file is read whole or not at all.
struct LoadBytesCase {
    const char* name;
    int file_size;  // -1: no file
    int capacity;
    int expected;  // bytes returned
};

void PrintTo(const LoadBytesCase& c, std::ostream* out) {
    *out << c.name;
}

// A return of 0 stands for a missing, an empty and a too large file alike. With a capacity of 16,
// a file of 16 bytes is read whole and one of 17 gives 0, not its first 16 bytes.
const LoadBytesCase LOAD_BYTES_CASES[] = {
    {"missing", -1, 16, 0},      {"empty", 0, 16, 0},     {"one_byte", 1, 16, 1},
    {"at_capacity", 16, 16, 16}, {"one_over", 17, 16, 0}, {"far_over", 5000, 16, 0},
    {"zero_capacity", 1, 0, 0},
};

class LoadBytes : public folder_test::WorkingFolder,
                  public ::testing::WithParamInterface<LoadBytesCase> {};

TEST_P(LoadBytes, ReadsWholeFilesUpToCapacity) {
    const LoadBytesCase& c = GetParam();
    std::string bytes;
    // For a file_size of -1 the loop doesn't run, so bytes is empty and the comparison below still
    // holds.
    for (int i = 0; i < c.file_size; ++i) bytes += char('a' + i % 26);
    if (c.file_size >= 0) write_bytes("data.bin", bytes);
    // Larger than the greatest capacity in the table, 16, and zeroed. The test files start with
    // 'a', so a first byte that is no longer 0 gives away a partial read.
    char buffer[32] = {};
    ASSERT_EQ(load_file_bytes("data.bin", buffer, c.capacity), c.expected);
    // Built with an explicit length because the loaded bytes carry no promise of a closing zero.
    EXPECT_EQ(std::string(buffer, size_t(c.expected)), bytes.substr(0, size_t(c.expected)));
    if (c.expected == 0) {
        EXPECT_EQ(buffer[0], 0) << "a refused file is not read in part";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadBytes, ::testing::ValuesIn(LOAD_BYTES_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
