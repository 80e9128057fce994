// The Windows program under Wine on the test's private Xvfb: the set-up the Wine tests share.
// Every Wine process of a test uses one prefix in the build folder (WINE_PREFIX), made by the
// first test that needs it under a lock; the tests take turns on it (ctest's RESOURCE_LOCK
// wine) and each ends every process of the prefix when it ends. Without wine the test is
// skipped, saying so.
//
// Callers: test_windows.cpp and test_message_log.cpp, whose targets define WINE_PREFIX and
// VORNIK_WINDOWS_PROGRAM; on the test's one thread.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/platform/sdl/xserver.h"

namespace winetest {

// The path of the program `name` on PATH, "" when there is none.
inline std::string on_path(const char* name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::string candidate = dirs.substr(start, end - start) + "/" + name;
        if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return "";
}

class WineTest : public sdltest::ProgramTest {
   protected:
    void SetUp() override {
        wine_ = on_path("wine");
        if (wine_.empty()) GTEST_SKIP() << "wine is not installed (scripts/install-deps --check)";
        ASSERT_TRUE(std::filesystem::exists(VORNIK_WINDOWS_PROGRAM))
            << VORNIK_WINDOWS_PROGRAM << " is missing: the build makes it with the "
            << "i686-w64-mingw32 cross compiler (scripts/install-deps --check)";
        // Every Wine process of these tests, this one's children too, uses the one prefix.
        setenv("WINEPREFIX", WINE_PREFIX, 1);
        setenv("WINEDEBUG", "-all", 1);
        // No installer for .NET or the HTML engine; no sound card behind the audio drivers.
        setenv("WINEDLLOVERRIDES", "mscoree,mshtml=;winealsa.drv,winepulse.drv,wineoss.drv=d", 1);
        ProgramTest::SetUp();
        if (HasFatalFailure()) return;
        make_prefix();
        if (HasFatalFailure()) return;
        program_path_ = wine_;  // start() runs wine, the Windows program its first argument
    }

    void TearDown() override {
        ProgramTest::TearDown();
        if (!wine_.empty()) sdltest::run({"wineserver", "-k"}, 10000);
    }

    // Made once for every test (the first one waits for it): under a lock, in case ctest
    // runs two at once after all.
    void make_prefix() {
        const std::string lock_path = std::string(WINE_PREFIX) + ".lock";
        const int lock = open(lock_path.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
        ASSERT_GE(lock, 0) << lock_path;
        flock(lock, LOCK_EX);
        if (!std::filesystem::exists(std::string(WINE_PREFIX) + "/system.reg")) {
            setenv("WINEARCH", "win32", 1);
            const sdltest::Result made = sdltest::run({"wineboot", "-i"}, 180000);
            sdltest::run({"wineserver", "-w"}, 60000);
            EXPECT_EQ(made.code, 0) << "wineboot -i failed: " << made.out;
        }
        close(lock);
        ASSERT_TRUE(std::filesystem::exists(std::string(WINE_PREFIX) + "/system.reg"))
            << "no Wine prefix in " << WINE_PREFIX;
    }

    std::string wine_;
};

}  // namespace winetest
