// The desktop harness: every test that runs a real program on a real X server builds on it.
//
// - XServer: a private Xvfb (it picks a free display with -displayfd, so parallel tests never
//   collide), optionally with a window manager (openbox).
// - run / xdotool / screenshot / window_geometry / find_window: the X tools, each bounded.
// - wait_until(ms, ready): polls something observable until it holds or the deadline passes.
//   Never sleep a fixed time and then check exactly: the machine may be loaded.
// - ProgramTest: a fixture that runs build/vornik (or another program) in a scratch folder of
//   its own, with HOME and XDG_CONFIG_HOME inside it, WAYLAND_DISPLAY unset, SDL's audio on
//   the disk driver into audio.raw there; start() waits for its frame window.
//       TEST_F(ProgramTest, Something) {
//           write_file("vornik.ini", "MOUSE=1\r\n");
//           start();
//           EXPECT_TRUE(wait_for_shot(3000, [&](const Shot& s, const Geometry& f) {...}));
//       }
// - Probe / DesktopTest: the small probe program of tests/platform/sdl/ and its fixture.
//
// Callers: tests, on the test's one thread. Every wait is bounded; every process started here
// is killed at the end of the test, and dies with the test process if that goes first.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace sdltest {

// Milliseconds of the monotonic clock, for deadlines.
int64_t now_ms();
void sleep_ms(int ms);

// Asks `ready()` every `every_ms` until it returns true or `ms` have passed (it is asked at
// least once, and once more at the deadline); true when it held.
template <typename Ready>
bool wait_until(int ms, Ready ready, int every_ms = 20) {
    const int64_t deadline = now_ms() + ms;
    for (;;) {
        if (ready()) return true;
        const int64_t left = deadline - now_ms();
        if (left <= 0) return false;
        sleep_ms(int(left < every_ms ? left : every_ms));
    }
}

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
    // Sets DISPLAY for this process and its children. `screen`: Xvfb's WIDTHxHEIGHTxDEPTH;
    // `extra`: more of Xvfb's arguments ("-auth", FILE: only clients with its cookie may in).
    bool start(const std::string& screen = "640x480x24",
               const std::vector<std::string>& extra = {});
    // Starts openbox on it, with `home` as its HOME; true once its start-up is over (from
    // then on it manages each window that maps).
    bool start_window_manager(const std::string& home);
    void stop();
    int display() const { return display_; }

   private:
    pid_t pid_ = -1;
    pid_t manager_ = -1;
    int display_ = -1;
};

// The X server of the SDL backend run inside this test process. SDL's video starts once in a
// process and stays on the display it started on, so the tests that start it here share one
// server: the first call starts it, and it lives as long as the process. Each call makes it
// this process's DISPLAY again (another test may have started a server of its own since).
// False when it cannot be started.
bool use_process_x_server();

// The real program run in a folder of its own (its working folder, where it keeps
// vornik.ini): standard input from /dev/null, standard output and error into `stdout.txt`
// and `stderr.txt` there, extra environment `env` ("NAME=value" sets, "NAME" unsets),
// arguments `args`. Killed when this goes, and dies with the test process.
class ProgramRun {
   public:
    ~ProgramRun() { kill(); }
    bool start(const std::string& program, const std::string& folder,
               const std::vector<std::string>& env = {}, const std::vector<std::string>& args = {});
    // The exit status once the program ended (128 + the signal when killed), -1 while it
    // still runs after `ms`.
    int wait_exit(int ms);
    // Asks it to end (SIGTERM), as a desktop's log-out does; its exit status as wait_exit's.
    int terminate(int ms);
    bool running() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }  // -1 when it does not run
    void kill();

   private:
    pid_t pid_ = -1;
};

// The whole content of a file, empty when it cannot be read.
std::string read_file(const std::string& path);

// The probe program (tests/platform/sdl/probe.cpp) with its standard input and output on pipes.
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
    pid_t pid() const { return pid_; }          // -1 when it does not run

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

// A window's place and size on the screen (x -1 when it cannot be read).
struct Geometry {
    int x = -1, y = -1, width = 0, height = 0;
};
Geometry window_geometry(unsigned long id);
// The shown window whose name is exactly `name`, 0 when none shows within `ms`.
unsigned long find_window(const std::string& name, int ms = 5000);
// True once no shown window has that name, within `ms`.
bool window_gone(const std::string& name, int ms = 3000);

// How many pixels of the system pointer show now (XFixes' cursor image): 0 over a window
// that hides it, -1 when it cannot be read.
int system_pointer_pixels();

// A screenshot of the whole screen: 0xRRGGBB pixels, rows from the top.
struct Shot {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};
bool screenshot(Shot* out);

// Crops the screen to a PNG file (ImageMagick's import); true when it was written.
bool save_screenshot(const std::string& path, int x, int y, int width, int height);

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

// A test that runs the real program (VORNIK_PROGRAM) on its own X server (800 x 700, white
// root), in a scratch folder: folder() is its working folder, with home/ and config/ in it
// for HOME and XDG_CONFIG_HOME. The folder is removed after a test that passed, kept (and
// named) after one that failed.
class ProgramTest : public ::testing::Test {
   protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the program and waits for its frame window ("VORNIK"); fails the test if none
    // comes. `env` is added to (or overrides) the defaults above.
    void start(const std::vector<std::string>& env = {}, const std::vector<std::string>& args = {});
    // Starts it without waiting for a window (for programs that must not make one).
    void launch(const std::vector<std::string>& env = {},
                const std::vector<std::string>& args = {});
    // openbox on the test's X server, before start().
    void start_window_manager();

    // The right-click menu on the skin, driven as a player does. Its items by the number of
    // Down presses that reach each from the menu's opening.
    enum MenuItem {
        MENU_PAUSE = 1,
        MENU_KEY_CUSTOM,
        MENU_HIGH_SCORE,
        MENU_WEB,
        MENU_VERSION,
        MENU_EXIT,
    };
    static constexpr int SKIN_X = 30, SKIN_Y = 300;  // a point of the skin, frame client pixels
    // Right-clicks the skin once it shows and waits for the menu there; a fatal failure when
    // none comes. The click's screen point goes to *x, *y.
    void open_menu(int* x = nullptr, int* y = nullptr);
    // open_menu, then the keys that choose `item`.
    void choose_from_menu(MenuItem item);

    Geometry frame() const { return window_geometry(frame_id_); }  // read afresh
    Shot shot();
    // Until `test(shot, frame geometry)` holds on a fresh screenshot, at most `ms`.
    template <typename Test>
    bool wait_for_shot(int ms, Test test) {
        return wait_until(
            ms,
            [&] {
                const Geometry g = frame();
                Shot s;
                return screenshot(&s) && test(s, g);
            },
            30);
    }

    const std::filesystem::path& folder() const { return folder_; }
    std::string file(const std::string& name) const;  // in the working folder; "" if none
    void write_file(const std::string& name, const std::string& bytes) const;
    // vornik.ini where the program keeps it: the working folder's copy, else the one under
    // XDG_CONFIG_HOME.
    std::string settings() const;
    // For a failure's message: how the program ended and what it said, once it is gone.
    std::string ended();

    XServer x_;
    ProgramRun program_;
    unsigned long frame_id_ = 0;  // the frame window, once start() found it
    std::string program_path_;    // another build of the program to run, before start()
    int64_t started_ms_ = 0;      // when the program was started

   private:
    std::filesystem::path folder_;
};

}  // namespace sdltest
