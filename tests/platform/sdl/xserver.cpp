// End-to-end helpers: processes with bounded waits, the private X server, the probe, the
// program fixture.
#include "tests/platform/sdl/xserver.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "platform/dialogs/dialog_internal.h"

namespace sdltest {

// Uses the monotonic clock, so a change of the wall clock moves no deadline. The origin is
// arbitrary and only differences mean anything: 2 s and 345678901 ns give 2345.
int64_t now_ms() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Zero or less returns at once. Without the test a negative count would turn into a huge one in
// the unsigned useconds_t.
void sleep_ms(int ms) {
    if (ms > 0) usleep(useconds_t(ms) * 1000);
}

namespace {

// In a child before exec: die with the test, and keep no inherited pipe end but `keep`.
void child_setup() {
    // The setting outlives execvp for an ordinary program, so Xvfb, openbox, the probe and the
    // tools do not stay behind when the test is killed. The kernel ties it to the thread that
    // forked, not to the process: a child started from a helper thread is killed when that thread
    // ends.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
}

// Runs in the forked child and never comes back. A program that cannot be started ends the child
// with 127, which reap() hands to the parent as the exit status. _exit rather than exit, so that
// the test's own exit handlers and unwritten stdio buffers, copied by fork, do not run or print a
// second time.
[[noreturn]] void exec_or_die(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
}

// Waits for `pid` until `deadline` (ms); its exit status, or -1 when it had to be killed.
int reap(pid_t pid, int64_t deadline) {
    int status = 0;
    for (;;) {
        // The child is looked at before the clock, so one that has already ended gives its true
        // status even when the deadline has passed. WNOHANG keeps the call from blocking, and the
        // loop looks again every 2 ms.
        const pid_t r = waitpid(pid, &status, WNOHANG);
        // A death by signal is told as a shell does: exit(3) gives 3, SIGTERM (15) gives 143.
        if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (r < 0 && errno != EINTR) return -1;
        if (now_ms() >= deadline) break;
        usleep(2000);
    }
    // SIGKILL cannot be caught, so the blocking waitpid ends soon, and it must be there or the
    // child would stay a zombie.
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

// Reads `fd` into `out` until end of file or `deadline`; false at the deadline.
bool read_all(int fd, std::string* out, int64_t deadline) {
    char buffer[65536];
    for (;;) {
        const int64_t left = deadline - now_ms();
        if (left <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        const int r = poll(&p, 1, int(left));
        if (r < 0 && errno == EINTR) continue;
        // Zero is poll's timeout, a negative value a failure other than an interruption; both
        // count as not finished.
        if (r <= 0) return false;
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        // read gives 0 once every holder of the write end has closed it. A read error ends the
        // loop the same way, with what came so far kept in `out`.
        if (got <= 0) return true;
        out->append(buffer, size_t(got));
    }
}

// Looks through PATH as execvp would, so that a missing tool is known before anything is forked.
// Empty entries, which stand for the current folder, are passed over; without a PATH nothing is
// found.
bool have_program(const char* name) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return false;
    std::stringstream dirs(path);
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) return true;
    }
    return false;
}

}  // namespace

// Runs a program to its end and keeps its standard output; its input is empty and its error output
// is dropped. One deadline covers both the reading and the wait for the exit, so the call takes
// about `timeout_ms` at most.
Result run(const std::vector<std::string>& argv, int timeout_ms) {
    Result result;
    const int64_t deadline = now_ms() + timeout_ms;
    int pipe_fds[2];
    // Close-on-exec keeps both ends out of the program itself. The copy that dup2 makes at
    // descriptor 1 does not carry the flag, so only standard output stays open there.
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) return result;
    const pid_t pid = fork();
    if (pid < 0) {
        close(pipe_fds[0]);
        close(pipe_fds[1]);
        return result;
    }
    if (pid == 0) {
        child_setup();
        dup2(pipe_fds[1], 1);
        const int null_fd = open("/dev/null", O_RDWR);
        if (null_fd >= 0) {
            dup2(null_fd, 0);
            dup2(null_fd, 2);
        }
        exec_or_die(argv);
    }
    // The parent has to drop its own write end, or read_all would never see end of file and each
    // run would last until its deadline.
    close(pipe_fds[1]);
    const bool finished = read_all(pipe_fds[0], &result.out, deadline);
    close(pipe_fds[0]);
    // The output is read before the child is reaped, since a child blocked on a full pipe would
    // never exit. When reading ran out of time the deadline given is now: reap looks once, then
    // kills, and the code is -1.
    result.code = reap(pid, finished ? deadline : now_ms());
    return result;
}

// ---- XServer -------------------------------------------------------------------------------

bool XServer::start(const std::string& screen, const std::vector<std::string>& extra) {
    // Xvfb picks a free display number itself and reports it through this pipe, so several tests
    // can run side by side without agreeing on numbers.
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    pid_ = fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
        child_setup();
        const int write_end = dup(fds[1]);  // without close-on-exec, for -displayfd
        const int null_fd = open("/dev/null", O_RDWR);
        if (null_fd >= 0) {
            dup2(null_fd, 1);
            dup2(null_fd, 2);
        }
        // With -noreset the server keeps its state when the last client leaves. The helpers here
        // connect and leave again one after the other, beginning with xdpyinfo below, and each
        // would otherwise reset it.
        std::vector<std::string> argv{"Xvfb",      "-displayfd", std::to_string(write_end),
                                      "-screen",   "0",          screen,
                                      "-nolisten", "tcp",        "-noreset",
                                      "-wr"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        exec_or_die(argv);
    }
    // With this end closed, an Xvfb that dies early shows as end of file, and the loop below stops
    // without using up its 15 seconds.
    close(fds[1]);
    // Xvfb writes the display number once it accepts connections.
    std::string number;
    const int64_t deadline = now_ms() + 15000;
    // The number may come in pieces, and only the newline says that it is whole: "1" may still
    // become "12\n".
    while (number.find('\n') == std::string::npos) {
        const int64_t left = deadline - now_ms();
        if (left <= 0) break;
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, int(left)) <= 0) break;
        char c[32];
        const ssize_t got = read(fds[0], c, sizeof c);
        if (got <= 0) break;
        number.append(c, size_t(got));
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) {
        stop();
        return false;
    }
    // atoi stops at the newline, so "99\n" gives 99 and DISPLAY becomes ":99". It is set for the
    // whole test process: XOpenDisplay(nullptr) and every child forked later use this server.
    display_ = std::atoi(number.c_str());
    std::string name = ":";
    name += std::to_string(display_);
    setenv("DISPLAY", name.c_str(), 1);
    // And that it answers a client (one with no cookie may be refused on purpose).
    return run({"xdpyinfo"}, 10000).code == 0 || !extra.empty();
}

bool use_process_x_server() {
    // Never destroyed: it dies with the process, after everything that still talks to it.
    static XServer* server = nullptr;
    if (!server) {
        server = new XServer;
        if (!server->start()) {
            delete server;
            // Left null after a failure, so the next call tries to start a server again.
            server = nullptr;
            return false;
        }
    }
    // DISPLAY is set again on every call, not only the first, because an XServer that a test
    // started in between has pointed it at its own display.
    char name[32];
    std::snprintf(name, sizeof name, ":%d", server->display());
    return setenv("DISPLAY", name, 1) == 0;
}

bool XServer::start_window_manager(const std::string& home) {
    if (pid_ <= 0 || !have_program("openbox")) return false;
    // openbox names its check window on the root early in its start-up. A MapRequest that
    // comes during the rest of it may be read off the connection and then left unhandled
    // until openbox's next X event: the window never maps, and SDL waits for that forever.
    // The command openbox runs once started marks the point from which it handles them all.
    const std::string started = home + "/openbox-started";
    // A marker left by an earlier start in the same home would end the wait below before this
    // openbox is ready.
    std::remove(started.c_str());
    manager_ = fork();
    if (manager_ < 0) return false;
    if (manager_ == 0) {
        child_setup();
        // Home, configuration and cache all lie under the given folder, so the settings of the
        // user who runs the tests do not change how windows are managed.
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
        setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
        const int null_fd = open("/dev/null", O_RDWR);
        if (null_fd >= 0) {
            dup2(null_fd, 0);
            dup2(null_fd, 1);
            dup2(null_fd, 2);
        }
        exec_or_die({"openbox", "--sm-disable", "--startup", "touch '" + started + "'"});
    }
    // When the marker does not come in time, manager_ still holds the process, and stop() ends it.
    return wait_until(10000, [&] { return access(started.c_str(), F_OK) == 0; });
}

// The window manager goes first, while the server it talks to is still there. Each process gets
// SIGTERM and a few seconds, after which reap kills it. Setting the ids to -1 makes a second call
// do nothing, so a test may stop the server itself before the fixture does.
void XServer::stop() {
    if (manager_ > 0) {
        kill(manager_, SIGTERM);
        reap(manager_, now_ms() + 3000);
        manager_ = -1;
    }
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    reap(pid_, now_ms() + 5000);
    pid_ = -1;
}

// ---- Probe ---------------------------------------------------------------------------------

bool Probe::start(const std::vector<std::string>& env) {
    // Two one-way pipes: commands go to the probe's standard input, its report lines come back
    // from its standard output. Its error output stays the test's own.
    int to_child[2], from_child[2];
    if (pipe2(to_child, O_CLOEXEC) != 0) return false;
    if (pipe2(from_child, O_CLOEXEC) != 0) return false;
    pid_ = fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
        child_setup();
        dup2(to_child[0], 0);
        dup2(from_child[1], 1);
        // putenv keeps the pointer instead of copying the text. That holds here because `env`
        // stays alive in the child until the exec.
        for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
        exec_or_die({VORNIK_SDL_PROBE});
    }
    close(to_child[0]);
    close(from_child[1]);
    in_ = to_child[1];
    out_ = from_child[0];
    fcntl(out_, F_SETFL, fcntl(out_, F_GETFL) | O_NONBLOCK);
    if (wait_for("READY", 10000).empty()) return false;
    // Its frame's X window, by the title SDL gave it.
    const int64_t deadline = now_ms() + 5000;
    // The window may become findable only some time after READY, so the search is repeated every
    // 20 ms. strtoul takes the first id xdotool prints and stops at the line's end; 0 is never a
    // window's id and serves as "not yet".
    while (xid_ == 0 && now_ms() < deadline) {
        const Result r = run({"xdotool", "search", "--name", "^vornik probe$"});
        if (r.code == 0) xid_ = std::strtoul(r.out.c_str(), nullptr, 10);
        if (xid_ == 0) usleep(20000);
    }
    return xid_ != 0;
}

void Probe::send(const std::string& command) {
    const std::string line = command + "\n";
    ssize_t ignored = write(in_, line.data(), line.size());
    (void)ignored;
}

// Takes in at most one chunk and moves the whole lines from it to lines_. False means that nothing
// came in time, or that reading failed or ended. At end of file out_ becomes -1, which is how
// wait_for() and drain() know that no more will come.
bool Probe::read_some(int timeout_ms) {
    if (out_ < 0) return false;
    pollfd p{out_, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) <= 0) return false;
    char buffer[4096];
    const ssize_t got = read(out_, buffer, sizeof buffer);
    if (got <= 0) {
        if (got == 0) {
            close(out_);
            out_ = -1;
        }
        return false;
    }
    partial_.append(buffer, size_t(got));
    size_t end;
    // A chunk may end in the middle of a line, and the rest waits in partial_: "REA" followed by
    // "DY\nACT" gives the line "READY" and leaves "ACT".
    while ((end = partial_.find('\n')) != std::string::npos) {
        lines_.push_back(partial_.substr(0, end));
        partial_.erase(0, end + 1);
    }
    return true;
}

// Looks through the lines in the order they came and uses up each one it passes, matching or not.
// With "A 1" and "B 2" waiting, a wait for "B" drops "A 1" for good, so waits must follow the
// order of the reports. Lines already read are looked at before the clock, so a timeout of 0 still
// finds them. An empty string means that no such line came.
std::string Probe::wait_for(const std::string& prefix, int timeout_ms) {
    const int64_t deadline = now_ms() + timeout_ms;
    for (;;) {
        while (next_ < lines_.size()) {
            const std::string& line = lines_[next_++];
            if (line.compare(0, prefix.size(), prefix) == 0) return line;
        }
        const int64_t left = deadline - now_ms();
        if (left <= 0 || out_ < 0) return "";
        read_some(int(left));
    }
}

// Gives the lines no wait has passed yet and marks them as read, so each line is handed out once.
std::vector<std::string> Probe::unread() {
    std::vector<std::string> rest(lines_.begin() + long(next_), lines_.end());
    next_ = lines_.size();
    return rest;
}

// Collects output for the whole time given, even after something has come; only end of file cuts
// it short. The lines stay queued for wait_for() and unread().
void Probe::drain(int ms) {
    const int64_t deadline = now_ms() + ms;
    while (now_ms() < deadline && out_ >= 0) read_some(int(deadline - now_ms()));
}

bool Probe::running() {
    if (pid_ <= 0) return false;
    int status;
    return waitpid(pid_, &status, WNOHANG) == 0;
}

// Asks the probe to end and gives its exit status, 128 plus the signal's number for a death by
// signal, or -1 when it was not running or had to be killed at the deadline.
int Probe::terminate(int timeout_ms) {
    if (pid_ <= 0) return -1;
    kill(pid_, SIGTERM);
    drain(0);
    const int64_t deadline = now_ms() + timeout_ms;
    // Keep reading its output while it ends, so that it never blocks on a full pipe.
    int status = 0;
    int code = -1;
    for (;;) {
        const pid_t r = waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        if (now_ms() >= deadline) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            break;
        }
        read_some(10);
    }
    // Its last lines may still be in the pipe after it has exited; they are read now so that a
    // test can check them.
    drain(50);
    pid_ = -1;
    return code;
}

// Ends the probe at once, without the grace terminate() gives. The descriptors are set to -1 along
// with the id, so calling it again, or after terminate(), closes nothing twice.
void Probe::stop() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        int status;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    if (in_ >= 0) close(in_);
    if (out_ >= 0) close(out_);
    in_ = out_ = -1;
}

// ---- Tools ---------------------------------------------------------------------------------

bool xdotool(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    return run(argv).code == 0;
}

Geometry window_geometry(unsigned long id) {
    // With --shell the answer is one NAME=value per line. rfind(..., 0) == 0 tests for a prefix,
    // and the offset skips it: "WIDTH=120" is read from its seventh character, giving 120. When
    // the tool fails, the Geometry goes back as it was constructed.
    const Result r = run({"xdotool", "getwindowgeometry", "--shell", std::to_string(id)});
    Geometry g;
    if (r.code != 0) return g;
    std::istringstream lines(r.out);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("X=", 0) == 0) g.x = std::atoi(line.c_str() + 2);
        if (line.rfind("Y=", 0) == 0) g.y = std::atoi(line.c_str() + 2);
        if (line.rfind("WIDTH=", 0) == 0) g.width = std::atoi(line.c_str() + 6);
        if (line.rfind("HEIGHT=", 0) == 0) g.height = std::atoi(line.c_str() + 7);
    }
    return g;
}

namespace {
// The first shown window named exactly `name`, 0 for none.
unsigned long shown_window(const std::string& name) {
    // The name becomes part of a regular expression: ^ and $ keep out longer titles that contain
    // it, and a special character in it would act as a pattern.
    const Result r = run({"xdotool", "search", "--onlyvisible", "--name", "^" + name + "$"});
    return r.code == 0 ? std::strtoul(r.out.c_str(), nullptr, 10) : 0;
}
}  // namespace

unsigned long find_window(const std::string& name, int ms) {
    unsigned long id = 0;
    // The assignment inside the condition keeps the id of the look that succeeded; after a timeout
    // it is 0.
    wait_until(ms, [&] { return (id = shown_window(name)) != 0; });
    return id;
}

bool window_gone(const std::string& name, int ms) {
    // Only shown windows are searched, so one that is hidden but not destroyed counts as gone too.
    return wait_until(ms, [&] { return shown_window(name) == 0; });
}

int system_pointer_pixels() {
    // Tells a hidden pointer from a failure: 0 means that the image is wholly transparent, -1 that
    // there was no display, extension or image to ask.
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return -1;
    int shown = -1;
    int event_base = 0, error_base = 0;
    if (XFixesQueryExtension(display, &event_base, &error_base)) {
        if (XFixesCursorImage* image = XFixesGetCursorImage(display)) {
            shown = 0;
            // The top byte of each 32-bit pixel is its opacity: 0x80FFFFFF counts, 0x00FFFFFF does
            // not.
            for (size_t i = 0; i < size_t(image->width) * image->height; ++i)
                shown += (image->pixels[i] >> 24) != 0;  // not fully transparent
            XFree(image);
        }
    }
    XCloseDisplay(display);
    return shown;
}

bool save_screenshot(const std::string& path, int x, int y, int width, int height) {
    // The crop is written as size and then offset: x 10, y 20, width 120 and height 90 give
    // "120x90+10+20". +repage then drops that offset from the saved picture.
    return run({"import", "-window", "root", "-crop",
                std::to_string(width) + "x" + std::to_string(height) + "+" + std::to_string(x) +
                    "+" + std::to_string(y),
                "+repage", path},
               15000)
               .code == 0;
}

bool screenshot(Shot* out) {
    const Result r = run({"import", "-window", "root", "-depth", "8", "ppm:-"}, 15000);
    if (r.code != 0) return false;
    // P6, width, height, maximum, one whitespace, then the pixels.
    std::istringstream header(r.out);
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    header >> magic >> width >> height >> maximum;
    // Any other format or depth is refused before `out` is touched, since the loop below counts on
    // three bytes a pixel.
    if (magic != "P6" || width <= 0 || height <= 0 || maximum != 255) return false;
    // tellg stands just behind the maximum, and one whitespace byte follows it. For "P6\n800
    // 700\n255\n" that is 14, so the pixels begin at byte 15.
    const size_t start = size_t(header.tellg()) + 1;
    // A picture cut short is refused, or the loop would read past the end of the output. 800 by
    // 700 needs 1680000 bytes after the header.
    if (r.out.size() < start + size_t(width) * size_t(height) * 3) return false;
    out->width = width;
    out->height = height;
    out->pixels.resize(size_t(width) * size_t(height));
    const auto* p = reinterpret_cast<const uint8_t*>(r.out.data() + start);
    // Packs each pixel as 0xRRGGBB with the top byte clear: bytes 12 34 56 in hex become 0x123456.
    // Colours compared with at() must have that form.
    for (size_t i = 0; i < out->pixels.size(); ++i, p += 3)
        out->pixels[i] = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    return true;
}

std::vector<long> numbers(const std::string& line) {
    std::vector<long> result;
    std::istringstream words(line);
    std::string word;
    while (words >> word) {
        char* end = nullptr;
        // Only words that are decimal numbers to their last character are kept: "SIZE 12 -3 7px"
        // gives 12 and -3.
        const long v = std::strtol(word.c_str(), &end, 10);
        if (end != word.c_str() && *end == '\0') result.push_back(v);
    }
    return result;
}

// ---- DesktopTest ---------------------------------------------------------------------------

void DesktopTest::SetUp() {
    // A missing tool skips these tests, whereas ProgramTest fails without its own. The skip
    // returns from here, so no server is started.
    for (const char* tool : {"Xvfb", "xdotool", "xwininfo", "import", "setxkbmap"}) {
        if (!have_program(tool)) GTEST_SKIP() << tool << " is not installed (scripts/install-deps)";
    }
    ASSERT_TRUE(x_.start()) << "no private X server";
}

void DesktopTest::start_probe(const std::vector<std::string>& env) {
    ASSERT_TRUE(probe_.start(env)) << "the probe did not come up";
    // A failed ASSERT leaves only this helper, so a test has to look at HasFatalFailure() before
    // it goes on.
    ASSERT_FALSE(probe_.wait_for("ACTIVATEAPP 1", 5000).empty()) << "the probe was never activated";
}

bool ProgramRun::start(const std::string& program, const std::string& folder,
                       const std::vector<std::string>& env, const std::vector<std::string>& args) {
    // One object runs one program at a time: an earlier one still running is killed and reaped
    // first. True says only that the fork worked; a folder that cannot be entered or a program
    // that cannot be run shows later, as status 126 or 127 from wait_exit().
    kill();
    pid_ = fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
        child_setup();
        if (chdir(folder.c_str()) != 0) _exit(126);
        for (const std::string& e : env) {
            // An entry with '=' sets a variable, one without removes it: "WAYLAND_DISPLAY" alone
            // unsets it. The split is at the first '=', so "A=b=c" gives A the value "b=c".
            const size_t equals = e.find('=');
            if (equals == std::string::npos)
                unsetenv(e.c_str());
            else
                setenv(e.substr(0, equals).c_str(), e.c_str() + equals + 1, 1);
        }
        int null_fd = open("/dev/null", O_RDWR);
        // Opened after the chdir, so both files lie in the test's folder, emptied at each start;
        // file("stderr.txt") reads them from there.
        int err_fd = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int out_fd = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (null_fd >= 0) dup2(null_fd, 0);
        if (out_fd >= 0) dup2(out_fd, 1);
        if (err_fd >= 0) dup2(err_fd, 2);
        std::vector<std::string> argv{program};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> pointers;
        for (std::string& a : argv) pointers.push_back(a.data());
        pointers.push_back(nullptr);
        // execv does not search PATH, and a relative path would be taken from the new folder.
        execv(program.c_str(), pointers.data());
        _exit(127);
    }
    return true;
}

// Waits without killing: -1 means that there was no process, that its status was collected before,
// or that it still runs when the time is up.
int ProgramRun::wait_exit(int ms) {
    if (pid_ <= 0) return -1;
    int code = -1;
    wait_until(
        ms,
        [&] {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
            // The id is forgotten as soon as the status is collected, because the system may give
            // it to another process that a later kill() would then hit.
            pid_ = -1;
            code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return true;
        },
        5);
    return code;
}

// Unlike Probe::terminate(), this leaves a program that ignores SIGTERM running and gives -1;
// kill() ends it.
int ProgramRun::terminate(int ms) {
    if (pid_ <= 0) return -1;
    ::kill(pid_, SIGTERM);
    return wait_exit(ms);
}

void ProgramRun::kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

// A file that cannot be opened reads as empty, so a test can poll for output the program has not
// written yet.
std::string read_file(const std::string& path) {
    std::string out;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
        std::fclose(f);
    }
    return out;
}

// ---- ProgramTest ---------------------------------------------------------------------------

void ProgramTest::SetUp() {
    for (const char* tool : {"Xvfb", "xdotool", "xwininfo", "xprop", "import", "convert"}) {
        ASSERT_TRUE(have_program(tool)) << tool << " is missing (scripts/install-deps installs it)";
    }
    ASSERT_TRUE(x_.start("800x700x24")) << "no X server";
    // Characters other than letters and digits become '-', since a parameterized test's name holds
    // a '/', which would ask for a folder that does not exist: "Menu/0" gives "Menu-0".
    std::string name = "/tmp/vornik-";
    for (char c : std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '-';
    name += "-XXXXXX";
    // mkdtemp writes the real name over the X's in place, so folder_ may be set only after it.
    ASSERT_NE(mkdtemp(name.data()), nullptr);
    folder_ = name;
    std::filesystem::create_directories(folder_ / "home");
    std::filesystem::create_directories(folder_ / "config");
}

void ProgramTest::TearDown() {
    // The program goes before its X server, so that it does not write about a lost display into
    // the stderr.txt kept for a failure.
    program_.kill();
    x_.stop();
    // GoogleTest calls TearDown even when SetUp failed, perhaps before there was a folder.
    if (folder_.empty()) return;
    if (!HasFailure())
        std::filesystem::remove_all(folder_);
    else
        std::printf("kept %s\n", folder_.c_str());
}

void ProgramTest::start_window_manager() {
    ASSERT_TRUE(x_.start_window_manager((folder_ / "home").string()))
        << "openbox did not come up (scripts/install-deps installs it)";
}

void ProgramTest::launch(const std::vector<std::string>& env,
                         const std::vector<std::string>& args) {
    // The caller's entries come after these, and the child applies them in order, so a test can
    // override any of them. Sound goes to a file in the test's folder instead of a device.
    std::vector<std::string> all{"HOME=" + (folder_ / "home").string(),
                                 "XDG_CONFIG_HOME=" + (folder_ / "config").string(),
                                 "WAYLAND_DISPLAY", "SDL_AUDIODRIVER=disk",
                                 "SDL_DISKAUDIOFILE=" + (folder_ / "audio.raw").string()};
    all.insert(all.end(), env.begin(), env.end());
    started_ms_ = now_ms();
    ASSERT_TRUE(program_.start(program_path_.empty() ? VORNIK_PROGRAM : program_path_,
                               folder_.string(), all, args));
}

void ProgramTest::start(const std::vector<std::string>& env, const std::vector<std::string>& args) {
    launch(env, args);
    if (HasFatalFailure()) return;
    // Returns once the frame window is shown. Without one in 20 seconds the test fails, and the
    // message lists the windows that were there.
    frame_id_ = find_window("VORNIK", 20000);
    if (frame_id_ == 0) {
        const Result tree = run({"xwininfo", "-root", "-tree"});
        FAIL() << "no VORNIK window" << ended() << "\nthe windows:\n" << tree.out;
    }
}

Shot ProgramTest::shot() {
    Shot s;
    EXPECT_TRUE(screenshot(&s));
    return s;
}

std::string ProgramTest::file(const std::string& name) const {
    return read_file((folder_ / name).string());
}

void ProgramTest::write_file(const std::string& name, const std::string& bytes) const {
    FILE* f = std::fopen((folder_ / name).c_str(), "wb");
    ASSERT_NE(f, nullptr) << name;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

std::string ProgramTest::settings() const {
    // A vornik.ini in the folder the program runs in is preferred; otherwise the one below the
    // XDG_CONFIG_HOME that launch() set is read.
    if (std::filesystem::exists(folder_ / "vornik.ini")) return file("vornik.ini");
    return read_file((folder_ / "config" / "vornik" / "vornik.ini").string());
}

void ProgramTest::open_menu(int* x, int* y) {
    const Geometry f = frame();
    const int mx = f.x + SKIN_X, my = f.y + SKIN_Y;
    // Waits until something other than white is drawn at the skin's corner, as a click on a window
    // not yet painted could be lost. The bounds are tested before at() reads the pixel.
    ASSERT_TRUE(wait_for_shot(5000,
                              [&](const Shot& s, const Geometry& g) {
                                  return g.x >= 0 && mx < s.width && my < s.height &&
                                         s.at(mx, my) != 0xFFFFFF;
                              }))
        << "the frame window shows no skin" << ended();
    ASSERT_TRUE(xdotool({"mousemove", std::to_string(mx), std::to_string(my), "click", "3"}));
    ASSERT_TRUE(wait_for_shot(3000,
                              [&](const Shot& s, const Geometry&) {
                                  // The menu opens at the pointer, so a point 10 pixels right and
                                  // down from the click lies inside it and has the face colour
                                  // once it is drawn.
                                  return s.at(mx + 10, my + 10) == platform::RGB_FACE;
                              }))
        << "no menu after a right click on the skin" << ended();
    if (x) *x = mx;
    if (y) *y = my;
}

void ProgramTest::choose_from_menu(MenuItem item) {
    open_menu();
    if (HasFatalFailure()) return;
    // The item's value is the number of Down presses before Return: 3 gives Down, Down, Down,
    // Return, and 0 gives Return alone. The values must therefore follow the order in which the
    // keys walk the menu.
    std::vector<std::string> presses(size_t(item), "Down");
    presses.push_back("Return");
    for (const std::string& k : presses) {
        ASSERT_TRUE(xdotool({"key", k}));
        sleep_ms(60);  // one key after the other, as typed
    }
}

// Made to be streamed onto a failure message, hence the leading "; "; it is empty while the
// program still runs. Finding it ended collects the status, so a later wait_exit() gives -1.
// GoogleTest evaluates what is streamed only when the assertion fails, so a passing check takes
// nothing away.
std::string ProgramTest::ended() {
    if (!program_.running()) return "; the program had ended: " + file("stderr.txt");
    const int code = program_.wait_exit(0);
    if (code < 0) return "";
    return "; the program ended with status " + std::to_string(code) + ": " + file("stderr.txt");
}

}  // namespace sdltest
