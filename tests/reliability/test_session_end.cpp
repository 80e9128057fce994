// The real program on a private X server, ended from outside: by each ending signal, and by
// its X server going away. Every such ending saves vornik.ini; a crash never does.
//
// The program starts from a short vornik.ini of the working folder that holds two changed
// settings; a save rewrites it whole (all ten lines), so the full text with those two values
// shows that this run saved it, at that moment.
#include <signal.h>

#include <string>

#include "tests/sdl/xserver.h"

namespace {

using sdltest::ProgramTest;

constexpr char START_FILE[] = "UP=87\r\nHIGHTSCORE=4321\r\n";
constexpr char SAVED_FILE[] =
    "UP=87\r\nDOWN=40\r\nLEFT=37\r\nRIGHT=39\r\nROT=32\r\nNEXT=13\r\nPAUSE=83\r\n"
    "MOUSE=0\r\nHIGHTSCORE=4321\r\nWINTYPE=5\r\n";

class SessionEnd : public ProgramTest {
   protected:
    // The program's process id, from its frame window.
    pid_t program_pid() {
        sdltest::Result r = sdltest::run({"xdotool", "getwindowpid", std::to_string(frame_id_)});
        return r.code == 0 ? pid_t(std::atol(r.out.c_str())) : -1;
    }
};

struct EndingSignal {
    int number;
    const char* name;
};

TEST_F(SessionEnd, EachEndingSignalSavesAndEndsCleanly) {
    const EndingSignal signals[] = {
        {SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}, {SIGQUIT, "SIGQUIT"}};
    for (const EndingSignal& s : signals) {
        SCOPED_TRACE(s.name);
        write_file("vornik.ini", START_FILE);
        start();
        if (HasFatalFailure()) return;
        const pid_t pid = program_pid();
        ASSERT_GT(pid, 0) << "no process id on the frame window";
        // A broken pipe does not end it either.
        ASSERT_EQ(kill(pid, SIGPIPE), 0);
        ASSERT_EQ(kill(pid, s.number), 0);
        EXPECT_EQ(program_.wait_exit(10000), 0) << ended();
        EXPECT_EQ(file("vornik.ini"), SAVED_FILE) << ended();
        EXPECT_EQ(file("stderr.txt").find("vornik:"), std::string::npos) << file("stderr.txt");
    }
}

TEST_F(SessionEnd, SignalWhileABoxIsOpenSavesToo) {
    write_file("vornik.ini", START_FILE);
    start();
    if (HasFatalFailure()) return;
    const sdltest::Geometry f = frame();
    // The menu on the skin, then "High Score" (three down): its modal loop runs.
    ASSERT_TRUE(sdltest::xdotool(
        {"mousemove", std::to_string(f.x + 30), std::to_string(f.y + 300), "click", "3"}));
    sdltest::sleep_ms(300);
    ASSERT_TRUE(sdltest::xdotool({"key", "Down", "Down", "Down", "Return"}));
    ASSERT_NE(sdltest::find_window("High Score", 5000), 0u) << "no High Score box" << ended();
    ASSERT_EQ(kill(program_pid(), SIGTERM), 0);
    EXPECT_EQ(program_.wait_exit(10000), 0) << ended();
    EXPECT_EQ(file("vornik.ini"), SAVED_FILE) << ended();
}

TEST_F(SessionEnd, XServerGoneSavesThenEndsWithStatusOne) {
    write_file("vornik.ini", START_FILE);
    start();
    if (HasFatalFailure()) return;
    x_.stop();
    EXPECT_EQ(program_.wait_exit(10000), 1) << ended();
    EXPECT_EQ(file("vornik.ini"), SAVED_FILE) << ended();
    EXPECT_NE(file("stderr.txt").find("vornik: the connection to the display was lost\n"),
              std::string::npos)
        << file("stderr.txt");
}

TEST_F(SessionEnd, CrashNeverSaves) {
    write_file("vornik.ini", START_FILE);
    start();
    if (HasFatalFailure()) return;
    ASSERT_EQ(kill(program_pid(), SIGSEGV), 0);
    const int code = program_.wait_exit(10000);
    EXPECT_NE(code, 0);
    EXPECT_NE(code, -1) << "still running";
    EXPECT_EQ(file("vornik.ini"), START_FILE);
}

}  // namespace
