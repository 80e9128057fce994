// End-to-end helpers: a private X server, the probe program, and the X tools that drive and
// inspect it (xdotool, xwininfo, setxkbmap, ImageMagick's import).
//
// Callers: the tests of tests/sdl/, on the test's one thread. Every wait is bounded; every
// process started here is killed at the end of the test, and dies with the test process if
// that goes first.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace sdltest {

// A command run to its end. `code` is its exit status, -1 when it was killed at the time
// limit or could not start.
struct Result {
    int code = -1;
    std::string out;  // standard output
};
Result run(const std::vector<std::string>& argv, int timeout_ms = 5000);

// Xvfb on a display that is free (Xvfb picks it with -displayfd and tells once it answers),
// white root, no window manager, kept alive across client disconnects (-noreset) so that a
// keyboard layout set with setxkbmap stays.
class XServer {
   public:
    ~XServer() { stop(); }
    // Sets DISPLAY for this process and its children. `screen`: Xvfb's WIDTHxHEIGHTxDEPTH.
    bool start(const std::string& screen = "640x480x24");
    void stop();
    int display() const { return display_; }

   private:
    pid_t pid_ = -1;
    int display_ = -1;
};

// The real program run in a folder of its own (its working folder, where it keeps
// vornik.ini): standard input from /dev/null, standard error into `stderr.txt` there, extra
// environment `env` ("NAME=value"). Killed when this goes, and dies with the test process.
class ProgramRun {
   public:
    ~ProgramRun() { kill(); }
    bool start(const std::string& program, const std::string& folder,
               const std::vector<std::string>& env = {});
    // The exit status once the program ended (128 + the signal when killed), -1 while it
    // still runs after `ms`.
    int wait_exit(int ms);
    bool running() const { return pid_ > 0; }
    void kill();

   private:
    pid_t pid_ = -1;
};

// The whole content of a file, empty when it cannot be read.
std::string read_file(const std::string& path);

// The probe program (tests/sdl/probe.cpp) with its standard input and output on pipes.
class Probe {
   public:
    ~Probe() { stop(); }
    // Starts it with the extra environment entries ("NAME=value") and waits for READY.
    bool start(const std::vector<std::string>& env = {});
    void send(const std::string& command);  // one line
    // The next line starting with `prefix` (read since the last call), "" when none came in
    // time. Lines skipped over stay in lines().
    std::string wait_for(const std::string& prefix, int timeout_ms = 5000);
    // Every line read so far, and the lines read after the last wait_for's match.
    const std::vector<std::string>& lines() const { return lines_; }
    std::vector<std::string> unread();
    // Reads for `ms` more milliseconds (to see that nothing comes).
    void drain(int ms);
    bool running();
    int terminate(int timeout_ms = 3000);  // SIGTERM; the exit status, -1 if it had to be killed
    void stop();
    unsigned long xid() const { return xid_; }  // its frame's X window

   private:
    bool read_some(int timeout_ms);
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    std::string partial_;
    std::vector<std::string> lines_;
    size_t next_ = 0;  // first line not yet looked at by wait_for
    unsigned long xid_ = 0;
};

// xdotool with the given arguments; true when it succeeded.
bool xdotool(const std::vector<std::string>& args);

// A screenshot of the whole screen: 0xRRGGBB pixels, rows from the top.
struct Shot {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};
bool screenshot(Shot* out);

// Parsed "x y" and friends from a probe line: the integers after the tag.
std::vector<long> numbers(const std::string& line);

// A test with its own X server and probe; SDL's audio on the dummy driver.
class DesktopTest : public ::testing::Test {
   protected:
    void SetUp() override;
    // Starts the probe; waits until the program is active (it has the keyboard focus).
    void start_probe(const std::vector<std::string>& env = {"SDL_AUDIODRIVER=dummy"});
    XServer x_;
    Probe probe_;
};

}  // namespace sdltest
