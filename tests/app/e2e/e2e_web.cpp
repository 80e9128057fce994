// The menu's Web command on the real program, on a private X server, chosen with a right click
// and the keys like a player: a stand-in xdg-open on the program's PATH writes down what it
// was given. From the build tree the program opens build/doc/manual.html; installed with
// cmake --install into a scratch prefix it opens that prefix's share/doc/vornik/manual.html;
// with the manual removed it says so in a box and on standard error and opens nothing.
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/platform/sdl/xserver.h"

namespace {

class WebCommand : public sdltest::ProgramTest {
   protected:
    void SetUp() override {
        ProgramTest::SetUp();
        if (HasFatalFailure()) return;
        const std::filesystem::path bin = folder() / "bin";
        std::filesystem::create_directories(bin);
        write_file("bin/xdg-open",
                   "#!/bin/sh\n"
                   "{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > \"$0.part\" && "
                   "mv \"$0.part\" \"" +
                       (folder() / "opened").string() + "\"\n");
        ASSERT_EQ(chmod((bin / "xdg-open").c_str(), 0755), 0);
    }

    // Starts the program with the stand-in first on its PATH.
    void start_with_opener() { start({"PATH=" + (folder() / "bin").string() + ":/usr/bin:/bin"}); }

    // Installs the build into `prefix` under the scratch folder and makes start() run that copy.
    void install(const std::string& prefix) {
        const std::string where = (folder() / prefix).string();
        sdltest::Result r =
            sdltest::run({"cmake", "--install", VORNIK_BUILD, "--prefix", where}, 60000);
        ASSERT_EQ(r.code, 0) << r.out;
        program_path_ = where + "/bin/vornik";
        ASSERT_TRUE(std::filesystem::exists(program_path_));
    }

    // A right click on the skin, then Web.
    void choose_web() { choose_from_menu(MENU_WEB); }

    static int windows_named(const std::string& name) {
        const std::string ids =
            sdltest::run({"xdotool", "search", "--onlyvisible", "--name", "^" + name + "$"}).out;
        int lines = 0;
        for (char c : ids) lines += c == '\n';
        return lines;
    }

    // What the stand-in was given: its argument count and arguments, a line each; "" when it
    // was not started within `ms`.
    std::string opened(int ms = 5000) {
        std::string got;
        sdltest::wait_until(ms, [&] { return !(got = file("opened")).empty(); });
        return got;
    }
};

TEST_F(WebCommand, OpensTheManualBesideTheBuiltProgram) {
    start_with_opener();
    choose_web();
    const std::string manual = std::string(VORNIK_BUILD) + "/doc/manual.html";
    EXPECT_EQ(opened(), "1\nfile://" + manual + "\n") << ended();
    EXPECT_EQ(sdltest::read_file(manual), sdltest::read_file(VORNIK_SOURCE "/docs/manual.html"));
    EXPECT_TRUE(program_.running()) << ended();
}

TEST_F(WebCommand, OpensTheManualOfAnInstallUnderAnyPrefix) {
    install("prefix");
    if (HasFatalFailure()) return;
    start_with_opener();
    choose_web();
    const std::string manual = (folder() / "prefix/share/doc/vornik/manual.html").string();
    EXPECT_EQ(opened(), "1\nfile://" + manual + "\n") << ended();
    EXPECT_TRUE(std::filesystem::exists(folder() / "prefix/share/doc/vornik/screenshot.png"));
}

TEST_F(WebCommand, WithoutTheManualSaysSoAndOpensNothing) {
    install("prefix");
    if (HasFatalFailure()) return;
    std::filesystem::remove(folder() / "prefix/share/doc/vornik/manual.html");
    start_with_opener();
    choose_web();
    const std::string line =
        "vornik: cannot open the web page: The game's manual was not found beside the program.\n";
    EXPECT_TRUE(sdltest::wait_until(5000, [&] {
        return file("stderr.txt").find(line) != std::string::npos;
    })) << file("stderr.txt");
    // The box is the program's second window of that name; Enter closes it and play goes on.
    EXPECT_TRUE(sdltest::wait_until(3000, [&] { return windows_named("VORNIK") == 2; }));
    EXPECT_TRUE(sdltest::xdotool({"key", "Return"}));
    EXPECT_TRUE(sdltest::wait_until(3000, [&] { return windows_named("VORNIK") == 1; }));
    EXPECT_EQ(opened(500), "");
    EXPECT_TRUE(program_.running()) << ended();
}

}  // namespace
