// Kill test: the settings save killed with SIGKILL at random moments, many times. The file is
// always one whole version, byte for byte, and the next start leaves no temporary behind.
//
// The saver (settings_saver.cpp) is the program's own settings code saving in a loop, so that
// most kills land inside a save: between the temporary's creation and its rename, during the
// write, the flush or the folder sync. The real program saves once, at its end, which a kill
// would rarely hit.
//
// Rounds: VORNIK_KILL_ROUNDS (default 400).
//
// Two copies: two savers in one folder, saving 20 000 times each at the same moment
// (VORNIK_RACE_SAVES), each with its own rising high scores: no save fails, and the file never
// falls below the score a copy has just saved.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/reliability/saver_values.h"

namespace {

namespace fs = std::filesystem;

std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The save temporaries in `folder`.
std::vector<std::string> temporaries(const fs::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(".vornik.ini.save-", 0) == 0) found.push_back(name);
    }
    return found;
}

// Starts the saver in `folder` with `mode`; its standard output comes back on `*out`.
pid_t start_saver(const fs::path& folder, const char* mode, int* out) {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pipe_ends[1], 1);
        close(pipe_ends[0]);
        close(pipe_ends[1]);
        if (chdir(folder.c_str()) != 0) _exit(126);
        execl(VORNIK_SETTINGS_SAVER, VORNIK_SETTINGS_SAVER, mode, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipe_ends[1]);
    *out = pipe_ends[0];
    return pid;
}

int finish(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

class KillSave : public ::testing::Test {
   protected:
    fs::path folder;
    void SetUp() override {
        char name[] = "/tmp/vornik-kill-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder = name;
    }
    void TearDown() override { fs::remove_all(folder); }
};

TEST_F(KillSave, FileIsAlwaysOneWholeVersionAndNoTemporarySurvivesTheNextStart) {
    const char* rounds_text = std::getenv("VORNIK_KILL_ROUNDS");
    const int rounds = rounds_text && std::atoi(rounds_text) > 0 ? std::atoi(rounds_text) : 400;
    const std::string versions[2] = {saver_values::text(0), saver_values::text(1)};
    ASSERT_NE(versions[0].size(), versions[1].size());
    {
        std::ofstream first(folder / "vornik.ini", std::ios::binary);
        first << versions[0];
    }

    std::mt19937 random(7);
    int left_temporary = 0;  // kills that caught a save with its temporary open
    int seen[2] = {0, 0};    // which version each kill left
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int out = -1;
        pid_t saver = start_saver(folder, "loop", &out);
        ASSERT_GT(saver, 0);
        char line[8] = {};
        ASSERT_EQ(read(out, line, 7), 7) << "the saver did not start";  // "saving\n"
        close(out);
        // Anywhere from the first save on, through a few hundred of them.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
        kill(saver, SIGKILL);
        const int status = finish(saver);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

        const std::string text = read_all(folder / "vornik.ini");
        const bool whole = text == versions[0] || text == versions[1];
        ASSERT_TRUE(whole) << "vornik.ini after the kill (" << text.size() << " bytes):\n" << text;
        ++seen[text == versions[1] ? 1 : 0];
        if (!temporaries(folder).empty()) ++left_temporary;

        // The next start removes what the killed save left, and only that.
        pid_t loader = start_saver(folder, "load", &out);
        ASSERT_GT(loader, 0);
        close(out);
        const int load_status = finish(loader);
        ASSERT_TRUE(WIFEXITED(load_status) && WEXITSTATUS(load_status) == 0);
        EXPECT_EQ(temporaries(folder), std::vector<std::string>{});
        EXPECT_EQ(read_all(folder / "vornik.ini"), text) << "the start changed the file";
    }
    std::printf(
        "kill test: %d kills, %d left a temporary, %d left the first version, %d the "
        "second\n",
        rounds, left_temporary, seen[0], seen[1]);
    // The kills really landed inside saves and between them.
    EXPECT_GT(left_temporary, 0);
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
}

TEST_F(KillSave, TwoCopiesSavingAtOnceNeverFailNorLoseTheHigherScore) {
    const char* saves_text = std::getenv("VORNIK_RACE_SAVES");
    const int saves = saves_text && std::atoi(saves_text) > 0 ? std::atoi(saves_text) : 20000;
    const std::string count = std::to_string(saves);
    pid_t copies[2];
    for (int i = 0; i < 2; ++i) {
        const std::string first = std::to_string(i + 1);  // odd scores, even scores
        copies[i] = fork();
        if (copies[i] == 0) {
            if (chdir(folder.c_str()) != 0) _exit(126);
            execl(VORNIK_SETTINGS_SAVER, VORNIK_SETTINGS_SAVER, "race", count.c_str(),
                  first.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        ASSERT_GT(copies[i], 0);
    }
    for (pid_t copy : copies) {
        const int status = finish(copy);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    const std::string text = read_all(folder / "vornik.ini");
    EXPECT_NE(text.find("\r\nHIGHTSCORE=" + std::to_string(2 * saves) + "\r\n"), std::string::npos)
        << text;
    EXPECT_EQ(temporaries(folder), std::vector<std::string>{});
}

}  // namespace
