// The settings file's place, each rule in a scratch working folder with a scratch HOME and
// XDG_CONFIG_HOME, and the longest path that a save still writes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "settings/location.h"
#include "settings/settings.h"

namespace {

namespace fs = std::filesystem;

class Location : public ::testing::Test {
   protected:
    fs::path folder;  // scratch: the working folder is folder/work
    fs::path old_folder;
    std::string old_home, old_xdg;
    bool had_home = false, had_xdg = false;

    void SetUp() override {
        char name[] = "/tmp/vornik-location-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder = name;
        fs::create_directories(folder / "work");
        old_folder = fs::current_path();
        fs::current_path(folder / "work");
        if (const char* h = getenv("HOME")) had_home = true, old_home = h;
        if (const char* x = getenv("XDG_CONFIG_HOME")) had_xdg = true, old_xdg = x;
        setenv("HOME", (folder / "home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    }

    void TearDown() override {
        fs::current_path(old_folder);
        fs::remove_all(folder);
        if (had_home)
            setenv("HOME", old_home.c_str(), 1);
        else
            unsetenv("HOME");
        if (had_xdg)
            setenv("XDG_CONFIG_HOME", old_xdg.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }

    // The path found, with what went to standard error and the status.
    struct Found {
        int status;
        std::string path, err;
    };
    static Found find(const char* option = nullptr) {
        char out[512];
        testing::internal::CaptureStderr();
        int status = find_settings_path(option, out, sizeof out);
        Found f{status, out, testing::internal::GetCapturedStderr()};
        return f;
    }
};

TEST_F(Location, TheDesktopsConfigFolderWithoutALocalCopy) {
    struct Case {
        const char* xdg;   // null: unset
        const char* home;  // null: unset
        std::string want;
    };
    const std::string home = (folder / "home").string(), config = (folder / "config").string();
    const Case cases[] = {
        {config.c_str(), home.c_str(), config + "/vornik/vornik.ini"},
        {"", home.c_str(), home + "/.config/vornik/vornik.ini"},  // empty counts as unset
        {nullptr, home.c_str(), home + "/.config/vornik/vornik.ini"},
        {"relative/config", home.c_str(), home + "/.config/vornik/vornik.ini"},  // not usable
        {config.c_str(), nullptr, config + "/vornik/vornik.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("XDG_CONFIG_HOME=") + (c.xdg ? c.xdg : "(unset)") +
                     " HOME=" + (c.home ? c.home : "(unset)"));
        if (c.xdg)
            setenv("XDG_CONFIG_HOME", c.xdg, 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        if (c.home)
            setenv("HOME", c.home, 1);
        else
            unsetenv("HOME");
        Found f = find();
        EXPECT_EQ(f.status, 0);
        EXPECT_EQ(f.path, c.want);
        EXPECT_EQ(f.err, "");
    }
    // Nothing was made: the folder comes with the first save.
    EXPECT_FALSE(fs::exists(folder / "config"));
    EXPECT_FALSE(fs::exists(folder / "home"));
}

TEST_F(Location, ALocalCopyIsUsedWhateverItIs) {
    // A file, a symlink that leads nowhere, even a folder: the name is taken, and the load
    // says what is wrong with it.
    for (int kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE(kind);
        fs::remove_all("vornik.ini");
        if (kind == 0) std::ofstream("vornik.ini") << "UP=38\r\n";
        if (kind == 1) fs::create_symlink("nowhere.ini", "vornik.ini");
        if (kind == 2) fs::create_directory("vornik.ini");
        Found f = find();
        EXPECT_EQ(f.status, 0);
        EXPECT_EQ(f.path, "vornik.ini");
        EXPECT_EQ(f.err, "");
    }
    // A file of another name, or one in a subfolder, is no copy.
    fs::remove_all("vornik.ini");
    std::ofstream("vornik.ini.bak") << "UP=38\r\n";
    fs::create_directories("sub");
    std::ofstream("sub/vornik.ini") << "UP=38\r\n";
    EXPECT_EQ(find().path, (folder / "config/vornik/vornik.ini").string());
}

TEST_F(Location, TheOptionWinsOverEverything) {
    std::ofstream("vornik.ini") << "UP=38\r\n";
    for (const char* option : {"other.ini", "/elsewhere/my settings.ini", "vornik.ini"}) {
        Found f = find(option);
        EXPECT_EQ(f.status, 0);
        EXPECT_EQ(f.path, option);
        EXPECT_EQ(f.err, "");
    }
}

TEST_F(Location, NoHomeKeepsTheSettingsInTheWorkingFolderAndSaysSo) {
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", "", 1);
    Found f = find();
    EXPECT_EQ(f.status, 0);
    EXPECT_EQ(f.path, "vornik.ini");
    EXPECT_EQ(std::count(f.err.begin(), f.err.end(), '\n'), 1) << f.err;
    EXPECT_NE(f.err.find("working folder"), std::string::npos) << f.err;
}

TEST_F(Location, APathTooLongForTheSaveIsRefusedAtStart) {
    // The longest accepted path really saves; one byte more is refused before anything runs.
    fs::path deep = folder / "d";
    while (deep.string().size() + 1 + 100 < size_t(SETTINGS_PATH_MAX))
        deep /= std::string(100, 'd');
    fs::create_directories(deep);
    std::string longest = (deep / "").string();
    longest += std::string(size_t(SETTINGS_PATH_MAX) - longest.size(), 'f');
    ASSERT_EQ(longest.size(), size_t(SETTINGS_PATH_MAX));

    Found f = find(longest.c_str());
    EXPECT_EQ(f.status, 0);
    EXPECT_EQ(f.path, longest);
    const char text[] = "UP=38\r\n";
    EXPECT_EQ(store_file_bytes(f.path.c_str(), text, 7), 1);
    EXPECT_TRUE(fs::exists(longest));

    const std::string longer = longest + "x";
    f = find(longer.c_str());
    EXPECT_EQ(f.status, 2);  // a bad value of --settings
    EXPECT_EQ(f.path, "");
    EXPECT_EQ(std::count(f.err.begin(), f.err.end(), '\n'), 1) << f.err;
    EXPECT_NE(f.err.find("too long"), std::string::npos) << f.err;

    // The same from the environment: the start is refused all the same.
    std::string xdg = (folder / std::string(size_t(SETTINGS_PATH_MAX), 'x')).string();
    setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
    f = find();
    EXPECT_EQ(f.status, 1);
    EXPECT_NE(f.err.find("too long"), std::string::npos) << f.err;
    EXPECT_NE(f.err.find("/vornik/vornik.ini"), std::string::npos) << f.err;
}

}  // namespace
