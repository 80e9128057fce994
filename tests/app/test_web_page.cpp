// Where the Web command's manual is found from the program's own path: beside it in the build
// tree (doc/manual.html), else in the install's share/doc/vornik/ one folder up; its address
// percent-encoded; nothing when neither is a readable file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/web_page.h"
#include "platform/win/win.h"

namespace {

class ManualAddress : public ::testing::Test {
   protected:
    void SetUp() override {
        char name[] = "/tmp/vornik-web-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        root_ = name;
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    // Makes the file `relative` under the scratch folder, with its folders.
    std::string put(const std::string& relative) {
        const std::filesystem::path path = root_ / relative;
        std::filesystem::create_directories(path.parent_path());
        FILE* f = std::fopen(path.c_str(), "w");
        EXPECT_NE(f, nullptr) << path;
        if (f) std::fclose(f);
        return path.string();
    }
    // The address found for a program at `relative`, "" when none.
    std::string found(const std::string& relative, size_t capacity = 8192) {
        std::string out(capacity, '\x7f');
        const std::string program = (root_ / relative).string();
        if (!manual_address(program.c_str(), out.data(), capacity)) return "";
        return out.c_str();
    }
    std::string file_address(const std::string& relative) {
        return "file://" + (root_ / relative).string();
    }
    std::filesystem::path root_;
};

TEST_F(ManualAddress, BesideTheBuiltProgramOrInTheInstallsShare) {
    put("build/doc/manual.html");
    EXPECT_EQ(found("build/vornik"), file_address("build/doc/manual.html"));

    put("prefix/share/doc/vornik/manual.html");
    EXPECT_EQ(found("prefix/bin/vornik"), file_address("prefix/share/doc/vornik/manual.html"));
    EXPECT_EQ(found("prefix/games/vornik"), file_address("prefix/share/doc/vornik/manual.html"));

    // Both: the copy beside the program is the one that belongs to it.
    put("prefix/bin/doc/manual.html");
    EXPECT_EQ(found("prefix/bin/vornik"), file_address("prefix/bin/doc/manual.html"));
}

TEST_F(ManualAddress, NothingWhereThereIsNoReadableManual) {
    EXPECT_EQ(found("build/vornik"), "");
    std::filesystem::create_directories(root_ / "build/doc/manual.html");  // a folder
    EXPECT_EQ(found("build/vornik"), "");
    put("elsewhere/share/doc/vornik/manual.html");  // two folders up: not this install's
    EXPECT_EQ(found("elsewhere/usr/bin/vornik"), "");
    put("unreadable/doc/manual.html");
    ASSERT_EQ(chmod((root_ / "unreadable/doc/manual.html").c_str(), 0), 0);
    if (geteuid() != 0) {  // root reads it all the same
        EXPECT_EQ(found("unreadable/vornik"), "");
    }
    char out[64];
    EXPECT_FALSE(manual_address("vornik", out, sizeof out));  // not absolute
    EXPECT_FALSE(manual_address("build/vornik", out, sizeof out));
    EXPECT_FALSE(manual_address(nullptr, out, sizeof out));
}

TEST_F(ManualAddress, BytesOutsideThePlainSetArePercentEncoded) {
    put("my games %#?/doc/manual.html");
    EXPECT_EQ(found("my games %#?/vornik"),
              "file://" + root_.string() + "/my%20games%20%25%23%3F/doc/manual.html");
    put("ゲーム/doc/manual.html");
    EXPECT_EQ(found("ゲーム/vornik"),
              "file://" + root_.string() + "/%E3%82%B2%E3%83%BC%E3%83%A0/doc/manual.html");
}

TEST_F(ManualAddress, AnAddressThatDoesNotFitIsNone) {
    put("build/doc/manual.html");
    const std::string whole = file_address("build/doc/manual.html");
    EXPECT_EQ(found("build/vornik", whole.size() + 1), whole);
    EXPECT_EQ(found("build/vornik", whole.size()), "");
}

// The test program has no manual beside it: the Web command has no page (unless the build
// names a web page), and the layer allows no file:// address.
TEST(FindWebPage, WithoutAManualThereIsNoPage) {
    char program[4096];
    ASSERT_GT(win::GetModuleFileNameA(nullptr, program, sizeof program), 0u);
    ASSERT_EQ(program[0], '/');
    std::filesystem::path folder = std::filesystem::path(program).parent_path();
    ASSERT_FALSE(std::filesystem::exists(folder / "doc/manual.html"));
    find_web_page();
    EXPECT_STREQ(web_page_address, BUILT_IN_ADDRESS);
    const std::string address = "file://" + (folder / "doc/manual.html").string();
    EXPECT_LE(reinterpret_cast<intptr_t>(win::ShellExecuteA(nullptr, "open", address.c_str(),
                                                            nullptr, nullptr, win::SW_SHOWNORMAL)),
              32);
}

TEST(ModuleFileName, IsTheRunningProgramAndACutNameIsSaid) {
    char program[4096];
    const win::DWORD length = win::GetModuleFileNameA(nullptr, program, sizeof program);
    ASSERT_GT(length, 0u);
    EXPECT_EQ(std::filesystem::canonical("/proc/self/exe").string(), program);
    EXPECT_EQ(std::string(program).size(), length);
    char small[4];
    EXPECT_EQ(win::GetModuleFileNameA(nullptr, small, sizeof small), 4u);
    EXPECT_EQ(std::string(small), std::string(program, 3));
}

}  // namespace
