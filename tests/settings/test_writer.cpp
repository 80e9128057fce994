// Writing vornik.ini: the exact text, the round trip, and a save that never destroys the old
// file (faults at every step, a read-only folder, symlinks, stale temporary files).
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "folder_fixture.h"
#include "platform/own/file_faults.h"
#include "platform/win/win_file.h"
#include "settings/settings.h"
#include "settings_values.h"

namespace {

using namespace settings_test;
using folder_test::entries;
using folder_test::read_bytes;
using folder_test::write_bytes;
using Names = std::vector<std::string>;

// The lines add up to 7+9+9+10+8+9+10+9+14+11 = 96 bytes, line ends included. The spelling
// HIGHTSCORE is part of the expected text, so correcting it here would make the comparisons fail.
constexpr char DEFAULT_FILE[] =
    "UP=38\r\nDOWN=40\r\nLEFT=37\r\nRIGHT=39\r\nROT=32\r\nNEXT=13\r\nPAUSE=83\r\n"
    "MOUSE=0\r\nHIGHTSCORE=0\r\nWINTYPE=5\r\n";

// The name a save in this process gives its temporary file. It ends in the pid, so a test can
// occupy that exact name before it calls save_settings() in the same process.
std::string our_temporary() {
    return ".vornik.ini.save-" + std::to_string(getpid());
}

using Writer = folder_test::WorkingFolder;

TEST_F(Writer, DefaultsGiveTheNinetySixByteFile) {
    default_settings();
    save_settings();
    std::string bytes = read_bytes("vornik.ini");
    EXPECT_EQ(bytes.size(), 96u);
    EXPECT_EQ(bytes, DEFAULT_FILE);
    EXPECT_EQ(entries(), Names{"vornik.ini"});
}

// Any mode but 1 has to come out as 0; 2 is the sample. The leading \r\n in the search ties the
// match to a whole line.
TEST_F(Writer, MouseModeOtherThanOneIsWrittenAsZero) {
    default_settings();
    game.mouse_mode = 2;
    save_settings();
    EXPECT_NE(read_bytes("vornik.ini").find("\r\nMOUSE=0\r\n"), std::string::npos);
}

TEST_F(Writer, OutOfRangeValuesAreWrittenAsTheyStand) {
    default_settings();
    game.key_up = -1;
    game.high_score = 2147483647;
    save_settings();
    std::string bytes = read_bytes("vornik.ini");
    // Searching backwards from position 0 can match only at the very start, so this is a "starts
    // with" check.
    EXPECT_EQ(bytes.rfind("UP=-1\r\nDOWN=40\r\n", 0), 0u) << bytes;
    EXPECT_NE(bytes.find("\r\nHIGHTSCORE=2147483647\r\n"), std::string::npos) << bytes;
}

struct RoundTripCase {
    const char* name;
    Values values;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. Without it, a failure would print the raw bytes of the case.
void PrintTo(const RoundTripCase& c, std::ostream* out) {
    *out << c.name;
}

// Besides both ends of the ranges, "mixed" has 9 and 10, where the text grows by a digit, and 256,
// which would come back as 0 if a value were cut to one byte.
const RoundTripCase ROUND_TRIPS[] = {
    {"lowest", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"highest", {65535, 65535, 65535, 65535, 65535, 65535, 65535, 1, 9999999, 5}},
    {"mixed", {0, 65535, 1, 65534, 9, 10, 256, 1, 1, 4}},
    {"defaults", DEFAULTS},
};

class RoundTrip : public folder_test::WorkingFolder,
                  public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(RoundTrip, EveryValueInRangeSurvives) {
    store(GetParam().values);
    save_settings();
    // Wipes the values in memory, so that what is compared below has to come from the file.
    // Without this, a load that did nothing would pass.
    game = GameState{};
    load_settings();
    EXPECT_EQ(current(), GetParam().values);
}

// The case name becomes the end of the test's name, so it must be unique in the table and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Ends, RoundTrip, ::testing::ValuesIn(ROUND_TRIPS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Writer, StoreCreatesAndReplaces) {
    EXPECT_EQ(store_file_bytes("out.bin", "abc", 3), 1);
    EXPECT_EQ(read_bytes("out.bin"), "abc");
    // Storing zero bytes is a valid save: it leaves an empty file and keeps none of the old "abc".
    EXPECT_EQ(store_file_bytes("out.bin", "", 0), 1);
    EXPECT_EQ(read_bytes("out.bin"), "");
    ASSERT_EQ(mkdir("sub", 0700), 0);
    EXPECT_EQ(store_file_bytes("sub/out.bin", "xy", 2), 1);
    EXPECT_EQ(read_bytes("sub/out.bin"), "xy");
    EXPECT_EQ(entries("sub"), Names{"out.bin"});
    // A missing folder is not created; the store reports 0, and the listing below shows that
    // nothing was added.
    EXPECT_EQ(store_file_bytes("missing/out.bin", "xy", 2), 0);
    EXPECT_EQ(entries(), (Names{"out.bin", "sub"}));
}

// ---- Faults: the old file stays byte for byte, and no temporary file is left ----------------

constexpr char OLD_FILE[] = "UP=1\r\nold file, kept whole\r\n";

struct FaultCase {
    const char* name;
    platform::FileStep step;
};

void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << c.name;
}

// One row for each step at which a save can be made to fail. Both SaveFault tests run over every
// row, so a new step needs only a new row here.
const FaultCase FAULT_CASES[] = {
    {"create", platform::FILE_STEP_CREATE},
    {"write", platform::FILE_STEP_WRITE},
    {"short_write", platform::FILE_STEP_SHORT_WRITE},
    {"flush", platform::FILE_STEP_FLUSH},
    {"close", platform::FILE_STEP_CLOSE},
    {"rename", platform::FILE_STEP_RENAME},
};

class SaveFault : public folder_test::WorkingFolder,
                  public ::testing::WithParamInterface<FaultCase> {};

TEST_P(SaveFault, LeavesTheOldFile) {
    write_bytes("vornik.ini", OLD_FILE);
    default_settings();
    // Set only after the old file is in place, directly before the save that is meant to hit it.
    platform::fail_next_file_step(GetParam().step);
    save_settings();
    EXPECT_EQ(read_bytes("vornik.ini"), OLD_FILE);
    EXPECT_EQ(entries(), Names{"vornik.ini"});

    save_settings();  // the fault is spent: the next save goes through
    EXPECT_EQ(read_bytes("vornik.ini"), DEFAULT_FILE);
    EXPECT_EQ(entries(), Names{"vornik.ini"});
}

// Calls store_file_bytes directly, since its result can be checked: a fault must be reported as 0.
// The empty listing rules out both a partial vornik.ini and a leftover temporary file.
TEST_P(SaveFault, CreatesNothingWithoutAnOldFile) {
    platform::fail_next_file_step(GetParam().step);
    EXPECT_EQ(store_file_bytes("vornik.ini", "UP=2\r\n", 6), 0);
    EXPECT_EQ(entries(), Names{});
}

INSTANTIATE_TEST_SUITE_P(Steps, SaveFault, ::testing::ValuesIn(FAULT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// A file cannot be renamed over a folder, so the save fails at its last step and still has to
// remove its temporary file.
TEST_F(Writer, FolderInTheFilesPlaceIsLeftAlone) {
    ASSERT_EQ(mkdir("vornik.ini", 0700), 0);
    write_bytes("vornik.ini/inside", "x");
    default_settings();
    save_settings();
    EXPECT_EQ(read_bytes("vornik.ini/inside"), "x");
    EXPECT_EQ(entries(), Names{"vornik.ini"});
}

// A folder the program may not write to. Root writes anywhere, so as root the save runs in a
// child that has given up root for the "nobody" ids.
TEST_F(Writer, ReadOnlyFolderLeavesTheOldFile) {
    // The old file must be written before the chmod, because mode 0555 stops an ordinary user from
    // creating files here.
    write_bytes("vornik.ini", OLD_FILE);
    ASSERT_EQ(chmod(".", 0555), 0);
    default_settings();

    // Giving up root cannot be undone, so it happens in a child and the test process keeps its
    // rights. The child answers through its exit status: 0 when the save was refused, 1 when it
    // succeeded, 77 and 78 when the test cannot be made.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The order matters: setgroups and setgid need root, so setuid comes last.
        if (geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
            _exit(77);
        }
        if (access(".", W_OK) == 0) _exit(78);  // the folder is writable after all
        // _exit ends the child at once, so it neither returns into the test framework nor runs the
        // exit handlers copied from the parent.
        _exit(store_file_bytes("vornik.ini", "UP=2\r\n", 6) == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot give up root to make a folder read-only";
    if (WEXITSTATUS(status) == 78) GTEST_SKIP() << "this user can write to a 0555 folder";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save reported success";
    EXPECT_EQ(read_bytes("vornik.ini"), OLD_FILE);
    EXPECT_EQ(entries(), Names{"vornik.ini"});
}

// ---- Symlinks ---------------------------------------------------------------------------

TEST_F(Writer, SymlinkIsReplacedNotFollowed) {
    write_bytes("target.txt", "TARGET");
    ASSERT_EQ(symlink("target.txt", "vornik.ini"), 0);
    default_settings();
    save_settings();
    EXPECT_EQ(read_bytes("target.txt"), "TARGET");
    struct stat info;
    // lstat looks at the name itself; stat would follow a surviving link and report the regular
    // file behind it.
    ASSERT_EQ(lstat("vornik.ini", &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(read_bytes("vornik.ini"), DEFAULT_FILE);
}

TEST_F(Writer, DanglingSymlinkIsReplaced) {
    // The link points into a folder that does not exist, so writing through it could not work;
    // only replacing the link itself gives the file expected below.
    ASSERT_EQ(symlink("nowhere/at/all", "vornik.ini"), 0);
    default_settings();
    save_settings();
    EXPECT_EQ(read_bytes("vornik.ini"), DEFAULT_FILE);
    EXPECT_EQ(entries(), Names{"vornik.ini"});
}

TEST_F(Writer, SymlinkAtTheTemporaryNameIsNeverWrittenThrough) {
    write_bytes("victim.txt", "VICTIM");
    // The link sits at the very name this save wants for its temporary file. Opening it without
    // care would overwrite victim.txt.
    ASSERT_EQ(symlink("victim.txt", our_temporary().c_str()), 0);
    default_settings();
    save_settings();
    EXPECT_EQ(read_bytes("victim.txt"), "VICTIM");
    EXPECT_EQ(read_bytes("vornik.ini"), DEFAULT_FILE);
    EXPECT_EQ(entries(), (Names{"victim.txt", "vornik.ini"}));
}

// ---- Temporary files left by a killed save --------------------------------------------------

TEST_F(Writer, StaleTemporariesAreRemovedAtStartAndNeverRead) {
    // The number is above 4194304, the highest pid limit of 64-bit Linux, so no running process
    // can own this file.
    write_bytes(".vornik.ini.save-4194305", "UP=1\r\n");  // another, dead process
    write_bytes(our_temporary(), "UP=2\r\n");             // a killed run that had our pid
    write_bytes(".vornik.ini.save-12x", "UP=3\r\n");      // not a name of ours
    write_bytes(".vornik.ini.save-", "UP=4\r\n");
    write_bytes("vornik.ini.save-5", "UP=5\r\n");
    // The name fits the pattern in full, but it is a folder, and the clean-up leaves it.
    ASSERT_EQ(mkdir(".vornik.ini.save-6", 0700), 0);
    load_settings();
    // Each planted file holds a different UP value, so reading any of them would show up here as
    // something other than the default 38.
    EXPECT_EQ(current(), DEFAULTS);
    EXPECT_EQ(entries(), (Names{".vornik.ini.save-", ".vornik.ini.save-12x", ".vornik.ini.save-6",
                                "vornik.ini.save-5"}));
}

// The settings file's name is compared as it is: '?', '*' and '[' in it stand for themselves.
// Only the temporaries of that very name go; those of other files stay.
TEST_F(Writer, StaleTemporariesAreFoundByTheLiteralName) {
    struct Case {
        const char* settings;
        std::vector<std::string> others;  // stale temporaries of other names: kept
    };
    const Case cases[] = {
        {"???", {".abc.save-123", ".a?c.save-9"}},
        {"*.ini", {".x.ini.save-77", ".vornik.ini.save-78"}},
        {"[ab].ini", {".a.ini.save-5", ".b.ini.save-6"}},
        {"a\\b", {".ab.save-7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        const std::string own = std::string(".") + c.settings + ".save-4194307";
        write_bytes(own, "UP=1\r\n");
        for (const std::string& other : c.others) write_bytes(other, "UP=2\r\n");
        load_settings(c.settings);
        Names expected(c.others.begin(), c.others.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(entries(), expected);
        // Clears the kept files so that the next case starts from an empty folder.
        for (const std::string& other : c.others) unlink(other.c_str());
    }
}

TEST_F(Writer, TemporaryOfARunningSaveIsLeftAlone) {
    // Another copy of the program, in the middle of its save, holds its file open.
    const char* busy = ".vornik.ini.save-4194306";
    // The pid in the name cannot belong to a live process, so only the open handle marks this file
    // as in use.
    win::HANDLE held = win::CreateFileA(busy, win::GENERIC_WRITE, win::FILE_SHARE_WRITE, nullptr,
                                        win::CREATE_NEW, win::FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, win::INVALID_HANDLE_VALUE);
    // Both the clean-up at load and the one during a save meet the held file, and both must pass
    // it by.
    load_settings();
    save_settings();
    EXPECT_EQ(entries(), (Names{busy, "vornik.ini"}));
    EXPECT_EQ(win::CloseHandle(held), win::TRUE);

    // The same file goes once its handle is closed, which shows that a save clears leftovers too,
    // not only the load at start.
    save_settings();  // now it is a leftover
    EXPECT_EQ(entries(), Names{"vornik.ini"});
}

}  // namespace
