// The address opener: xdg-open started with the address as its one argument, no shell, no
// child left behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "platform/backend.h"

namespace {

// A folder with a stand-in xdg-open that writes its argument count and arguments, one per
// line, to a file; PATH points there for the test.
class OpenAddressTest : public ::testing::Test {
   protected:
    void SetUp() override {
        char dir_template[] = "/tmp/vornik-open-XXXXXX";
        ASSERT_NE(mkdtemp(dir_template), nullptr);
        dir_ = dir_template;
        out_ = dir_ + "/args";
        const std::string script = dir_ + "/xdg-open";
        std::ofstream(script) << "#!/bin/sh\n"
                                 "{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > "
                              << out_ << ".part && mv " << out_ << ".part " << out_ << "\n";
        ASSERT_EQ(chmod(script.c_str(), 0755), 0);
        const char* path = std::getenv("PATH");
        old_path_ = path ? path : "";
        setenv("PATH", (dir_ + ":/usr/bin:/bin").c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", old_path_.c_str(), 1);
        std::error_code ignored;  // a folder left in /tmp fails nothing
        std::filesystem::remove_all(dir_, ignored);
    }
    // What the stand-in was given, waiting for it at most two seconds.
    std::string recorded() {
        for (int i = 0; i < 200; ++i) {
            std::ifstream in(out_);
            if (in) {
                std::stringstream text;
                text << in.rdbuf();
                return text.str();
            }
            usleep(10000);
        }
        return "";
    }
    std::string dir_, out_, old_path_;
};

TEST_F(OpenAddressTest, AddressIsOneArgumentNeverAShellLine) {
    const char* addresses[] = {
        "https://example.com/vornik",
        "https://example.com/a b?q=1&r=2",
        "http://example.com/$(touch PWNED);touch PWNED2 `touch PWNED3` 'x\"",
    };
    for (const char* address : addresses) {
        SCOPED_TRACE(address);
        std::remove(out_.c_str());
        ASSERT_TRUE(backend::open_address(address));
        EXPECT_EQ(recorded(), std::string("1\n") + address + "\n");
    }
    for (const char* name : {"PWNED", "PWNED2", "PWNED3"}) {
        EXPECT_NE(access((dir_ + "/" + name).c_str(), F_OK), 0) << name;
        EXPECT_NE(access(name, F_OK), 0) << name;
    }
}

// The process ids of this thread's children, living or not yet reaped.
std::set<std::string> children() {
    std::ifstream in("/proc/self/task/" + std::to_string(gettid()) + "/children");
    std::set<std::string> ids;
    for (std::string id; in >> id;) ids.insert(id);
    return ids;
}

TEST_F(OpenAddressTest, LeavesNoChildBehind) {
    const std::set<std::string> before = children();  // an X server of the test, say
    ASSERT_TRUE(backend::open_address("https://example.com/"));
    EXPECT_FALSE(recorded().empty());
    // The opener was handed to init: nothing of ours is left to reap, now or later.
    EXPECT_EQ(children(), before);
}

TEST_F(OpenAddressTest, MissingOpenerIsReported) {
    setenv("PATH", (dir_ + "/nowhere").c_str(), 1);
    EXPECT_FALSE(backend::open_address("https://example.com/"));
    EXPECT_FALSE(backend::open_address(""));
    EXPECT_FALSE(backend::open_address(nullptr));
}

}  // namespace
