// A vornik.ini that the program did not read, or may not write, is never replaced; the save
// keeps the higher of its own high score and the file's; what goes wrong is said on standard
// error in one line; the file may sit in a folder that does not exist yet.
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <ostream>
#include <string>

#include "folder_fixture.h"
#include "platform/own/file_faults.h"
#include "platform/own/file_status.h"
#include "platform/own/folders.h"
#include "settings/settings.h"
#include "settings_values.h"

namespace {

using namespace settings_test;
using folder_test::read_bytes;
using folder_test::write_bytes;

// A valid file whose settings differ from the defaults.
constexpr char OWN_FILE[] = "UP=1\r\nHIGHTSCORE=4321\r\n";

// The number of lines in `text`.
int lines(const std::string& text) {
    int count = 0;
    for (char c : text) count += c == '\n';
    return count;
}

// Runs `body` in a child process that has given up root (as "nobody") where it had it, so
// that file permissions hold for it. Returns the child's exit status, or 77 when it cannot.
int as_plain_user(const std::function<int()>& body) {
    pid_t child = fork();
    if (child == 0) {
        if (geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
            _exit(77);
        }
        _exit(body());
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// ---- Files that are not read, or are read-only: kept as they are ---------------------------

struct KeptCase {
    const char* name;
    void (*make)();         // puts the file (or what stands in its place) there
    const char* reason;     // in the line on standard error
    Values expected;        // the settings after the load
    const char* kept_file;  // what vornik.ini reads as after the save; null: not readable
};

void PrintTo(const KeptCase& c, std::ostream* out) {
    *out << c.name;
}

const std::string LONG_FILE = std::string(OWN_FILE) + std::string(300, '#') + "\r\n";

const KeptCase KEPT_CASES[] = {
    {"longer_than_256_bytes", [] { write_bytes("vornik.ini", LONG_FILE); }, "longer than 256 bytes",
     DEFAULTS, nullptr},
    {"read_only",
     [] {
         write_bytes("vornik.ini", OWN_FILE);
         chmod("vornik.ini", 0444);
     },
     "read-only", with({{UP, 1}, {HIGH, 4321}}), OWN_FILE},
    {"symlink_to_a_long_file",
     [] {
         write_bytes("elsewhere.txt", LONG_FILE);
         EXPECT_EQ(symlink("elsewhere.txt", "vornik.ini"), 0);
     },
     "longer than 256 bytes", DEFAULTS, nullptr},
    {"symlink_to_a_read_only_file",
     [] {
         write_bytes("elsewhere.txt", OWN_FILE);
         chmod("elsewhere.txt", 0444);
         EXPECT_EQ(symlink("elsewhere.txt", "vornik.ini"), 0);
     },
     "read-only", with({{UP, 1}, {HIGH, 4321}}), OWN_FILE},
    {"symlink_loop", [] { EXPECT_EQ(symlink("vornik.ini", "vornik.ini"), 0); }, "cannot be read",
     DEFAULTS, nullptr},
    {"folder", [] { mkdir("vornik.ini", 0700); }, "not a regular file", DEFAULTS, nullptr},
    {"pipe", [] { mkfifo("vornik.ini", 0600); }, "not a regular file", DEFAULTS, nullptr},
};

class Kept : public folder_test::WorkingFolder, public ::testing::WithParamInterface<KeptCase> {};

TEST_P(Kept, IsNeverReplacedAndTheStartSaysSo) {
    const KeptCase& c = GetParam();
    c.make();
    struct stat before;
    ASSERT_EQ(lstat("vornik.ini", &before), 0);
    std::string bytes_before = read_bytes("elsewhere.txt");
    if (S_ISREG(before.st_mode)) bytes_before = read_bytes("vornik.ini");

    ::testing::internal::CaptureStderr();
    load_settings();
    std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(current(), c.expected);
    EXPECT_EQ(lines(said), 1) << said;
    EXPECT_NE(said.find("vornik.ini"), std::string::npos) << said;
    EXPECT_NE(said.find(c.reason), std::string::npos) << said;
    EXPECT_NE(said.find("will not be saved"), std::string::npos) << said;

    game.high_score = 9999999;  // the run's own best, which must not overwrite the file
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(save_settings());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "said once, at the start";

    struct stat after;
    ASSERT_EQ(lstat("vornik.ini", &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "replaced";
    EXPECT_EQ(after.st_mode, before.st_mode);
    if (S_ISREG(before.st_mode)) {
        EXPECT_EQ(read_bytes("vornik.ini"), bytes_before);
    } else if (S_ISLNK(before.st_mode)) {
        EXPECT_EQ(read_bytes("elsewhere.txt"), bytes_before);
    }
    if (c.kept_file) {
        EXPECT_EQ(read_bytes("vornik.ini"), c.kept_file);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Kept, ::testing::ValuesIn(KEPT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

using Start = folder_test::WorkingFolder;

// A file the player cannot read (another user's, mode 000): root reads everything, so the
// load and the save run as "nobody", in a folder that user may write to.
TEST_F(Start, UnreadableFileIsNeverReplaced) {
    write_bytes("vornik.ini", OWN_FILE);
    ASSERT_EQ(chmod("vornik.ini", 0), 0);
    ASSERT_EQ(chmod(".", 0777), 0);
    int status = as_plain_user([] {
        if (access("vornik.ini", R_OK) == 0) return 78;
        if (access(".", W_OK) != 0) return 79;
        ::testing::internal::CaptureStderr();
        load_settings();
        bool saved = save_settings();
        std::string said = ::testing::internal::GetCapturedStderr();
        if (saved || current() != DEFAULTS) return 1;
        if (lines(said) != 1 || said.find("cannot be read: Permission denied") == std::string::npos)
            return 2;
        return 0;
    });
    if (status == 77) GTEST_SKIP() << "cannot give up root";
    ASSERT_NE(status, 78) << "this user can read a file of mode 000";
    ASSERT_NE(status, 79) << "this user cannot write to the folder";
    EXPECT_EQ(status, 0);
    ASSERT_EQ(chmod("vornik.ini", 0600), 0);
    EXPECT_EQ(read_bytes("vornik.ini"), OWN_FILE);
}

// ---- What counts as missing: the defaults, saved at exit ------------------------------------

struct MissingCase {
    const char* name;
    void (*make)();
};

void PrintTo(const MissingCase& c, std::ostream* out) {
    *out << c.name;
}

const MissingCase MISSING_CASES[] = {
    {"nothing", [] {}},
    {"empty_file", [] { write_bytes("vornik.ini", ""); }},
    {"dangling_symlink", [] { EXPECT_EQ(symlink("nowhere/at/all", "vornik.ini"), 0); }},
};

class Missing : public folder_test::WorkingFolder,
                public ::testing::WithParamInterface<MissingCase> {};

TEST_P(Missing, GivesTheDefaultsQuietlyAndIsCreatedAtExit) {
    GetParam().make();
    ::testing::internal::CaptureStderr();
    load_settings();
    EXPECT_EQ(current(), DEFAULTS);
    game.high_score = 50;
    EXPECT_TRUE(save_settings());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    struct stat info;
    ASSERT_EQ(lstat("vornik.ini", &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    load_settings();
    EXPECT_EQ(current(), with({{HIGH, 50}}));
}

INSTANTIATE_TEST_SUITE_P(Cases, Missing, ::testing::ValuesIn(MISSING_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// The settings path of a first start: absolute, in folders that do not exist yet.
// A file that is plainly something else: it is read, and no key of the ten is found in it.
// Anything with a key, nothing at all, or a file the reader does not read is not that.
TEST_F(Start, AFileWithoutAnyKeyHoldsNoSettings) {
    struct Case {
        const char* name;
        std::string bytes;  // "<none>": no file
        bool holds_none;
    };
    const Case cases[] = {
        {"a_note", "call Anna about the flat on Monday\n", true},
        {"keys_in_lower_case", "up=38\r\ndown=40\r\n", true},
        {"the_key_misspelt", "HIGHSCORE=100\r\n", true},
        {"a_binary",
         std::string("\x7F"
                     "ELF\x02\x01\x01\0\0",
                     9),
         true},
        {"one_key_in_text", "my keys: UP=87, the rest as they were", false},
        {"a_key_at_the_end", "notes UP=", false},
        {"after_a_zero_byte", std::string("note\0UP=87", 10), true},  // the text ends at the zero
        {"empty", "", false},
        {"missing", "<none>", false},
        {"longer_than_256_bytes", std::string(300, 'x'), false},  // never replaced anyway
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.bytes != "<none>") write_bytes(c.name, c.bytes);
        EXPECT_EQ(holds_no_settings(c.name), c.holds_none);
    }
    ASSERT_EQ(mkdir("a_folder", 0700), 0);
    EXPECT_FALSE(holds_no_settings("a_folder"));
}

TEST_F(Start, SaveCreatesTheMissingFolders) {
    const std::string path = folder + "/config/vornik/vornik.ini";
    load_settings(path.c_str());
    EXPECT_EQ(current(), DEFAULTS);
    game.key_up = 7;
    ASSERT_TRUE(save_settings());
    struct stat info;
    ASSERT_EQ(stat((folder + "/config/vornik").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(folder_test::entries(folder + "/config/vornik"),
              std::vector<std::string>{"vornik.ini"});
    load_settings(path.c_str());
    EXPECT_EQ(game.key_up, 7);
}

// ---- A save that fails says so, once, and keeps the old file --------------------------------

TEST_F(Start, FailedSaveNamesTheFileAndTheReason) {
    write_bytes("vornik.ini", OWN_FILE);
    load_settings();
    const struct {
        platform::FileStep step;
        const char* reason;
    } faults[] = {
        {platform::FILE_STEP_CREATE, "Input/output error"},
        {platform::FILE_STEP_SHORT_WRITE, "No space left on device"},
        {platform::FILE_STEP_FLUSH, "Input/output error"},
        {platform::FILE_STEP_RENAME, "Input/output error"},
    };
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.reason);
        platform::fail_next_file_step(fault.step);
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(save_settings());
        std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(lines(said), 1) << said;
        EXPECT_NE(said.find("could not be saved to vornik.ini: "), std::string::npos) << said;
        EXPECT_NE(said.find(fault.reason), std::string::npos) << said;
        EXPECT_EQ(read_bytes("vornik.ini"), OWN_FILE);
    }
}

TEST_F(Start, SaveIntoAReadOnlyFolderSaysSo) {
    write_bytes("vornik.ini", OWN_FILE);
    ASSERT_EQ(chmod("vornik.ini", 0666), 0);
    ASSERT_EQ(chmod(".", 0555), 0);
    int status = as_plain_user([] {
        if (access(".", W_OK) == 0) return 78;
        load_settings();
        ::testing::internal::CaptureStderr();
        bool saved = save_settings();
        std::string said = ::testing::internal::GetCapturedStderr();
        if (saved) return 1;
        if (lines(said) != 1 || said.find("vornik.ini: Permission denied") == std::string::npos)
            return 2;
        return 0;
    });
    if (status == 77) GTEST_SKIP() << "cannot give up root";
    ASSERT_NE(status, 78) << "this user can write to a 0555 folder";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(read_bytes("vornik.ini"), OWN_FILE);
}

// The file turned into something else while the game ran: left alone, and said.
TEST_F(Start, FileMadeReadOnlyDuringTheRunIsLeftAlone) {
    write_bytes("vornik.ini", OWN_FILE);
    load_settings();
    ASSERT_EQ(chmod("vornik.ini", 0444), 0);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(save_settings());
    std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("could not be saved to vornik.ini: read-only"), std::string::npos) << said;
    EXPECT_EQ(read_bytes("vornik.ini"), OWN_FILE);
}

// ---- The higher high score wins -----------------------------------------------------------

TEST_F(Start, SaveKeepsTheHigherHighScoreOfTheFile) {
    const struct {
        const char* file;  // what another copy saved meanwhile
        int32_t own;       // this run's high score
        int32_t written;
    } cases[] = {
        {"HIGHTSCORE=5000\r\n", 300, 5000},
        {"HIGHTSCORE=100\r\n", 300, 300},
        {"UP=2\r\n", 300, 300},
        {"HIGHTSCORE=99999999\r\n", 1, 9999999},
        {"HIGHTSCORE=-7\r\n", 0, 0},
        {"", 12, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        write_bytes("vornik.ini", OWN_FILE);
        load_settings();
        game.key_up = 9;
        game.high_score = c.own;
        write_bytes("vornik.ini", c.file);
        ASSERT_TRUE(save_settings());
        EXPECT_EQ(game.high_score, c.own) << "the run's own record is left as it is";
        load_settings();
        EXPECT_EQ(current(), with({{UP, 9}, {HIGH, c.written}})) << "only the high score merges";
    }
}

// The read of the file's high score happens under the folder's lock: a copy that waits for
// the lock reads what the holder saved, not what was there before.
TEST_F(Start, HighScoreIsReadUnderTheLock) {
    write_bytes("vornik.ini", "HIGHTSCORE=100\r\n");
    win::HANDLE lock = platform::lock_folder_of("vornik.ini", 1000);
    ASSERT_NE(lock, win::INVALID_HANDLE_VALUE);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t other = fork();  // the second copy, saving 300 over its start's 100
    if (other == 0) {
        platform::unlock_folder(lock);  // the copy of the parent's lock goes; the lock stays
        load_settings();
        game.high_score = 300;
        if (write(ready[1], "x", 1) != 1) _exit(3);
        _exit(save_settings() ? 0 : 1);
    }
    ASSERT_GT(other, 0);
    char byte;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    usleep(50 * 1000);  // most likely waiting for the lock now; if not, the check still holds
    write_bytes("vornik.ini", "HIGHTSCORE=5000\r\n");  // this copy's save, under its lock
    platform::unlock_folder(lock);
    int status = 0;
    ASSERT_EQ(waitpid(other, &status, 0), other);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    load_settings();
    EXPECT_EQ(game.high_score, 5000);
    close(ready[0]);
    close(ready[1]);
}

}  // namespace
