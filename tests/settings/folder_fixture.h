// A fresh temporary working folder for each test, and small file helpers.
//
// The settings file is relative to the working directory, so every test runs in its own
// folder: SetUp creates it and changes into it, TearDown changes back and removes it whole.
#pragma once

#include <dirent.h>
#include <ftw.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/game.h"
#include "platform/own/file_faults.h"
#include "settings/settings.h"

namespace folder_test {

inline int remove_entry(const char* path, const struct stat*, int, struct FTW*) {
    return remove(path);
}

// The bytes of a file, or "<none>" when it cannot be read.
inline std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "<none>";
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void write_bytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

// The names in a folder, sorted, without "." and "..".
inline std::vector<std::string> entries(const std::string& folder = ".") {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

class WorkingFolder : public ::testing::Test {
   protected:
    void SetUp() override {
        ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
        char pattern[] = "/tmp/vornik-settings-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        ASSERT_EQ(chdir(folder.c_str()), 0);
        platform::clear_file_faults();
        load_settings();  // forgets the file and the refusal of an earlier test: nothing here
        game = GameState{};
    }

    void TearDown() override {
        platform::clear_file_faults();
        chmod(folder.c_str(), 0700);
        EXPECT_EQ(chdir(previous), 0);
        nftw(folder.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
    }

    std::string folder;  // absolute path of this test's working folder
    char previous[PATH_MAX];
};

}  // namespace folder_test
