// The nested weston session of the Wayland tests.
#include "tests/platform/wayland/weston.h"

#include <dirent.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>

namespace wltest {
namespace {

using sdltest::now_ms;

constexpr const char* SOCKET = "vornik-test";

// A binary PPM (P6, maximum 255) into `out`.
bool parse_ppm(const std::string& data, sdltest::Shot* out) {
    std::istringstream header(data);
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    header >> magic >> width >> height >> maximum;
    if (magic != "P6" || width <= 0 || height <= 0 || maximum != 255) return false;
    const size_t start = size_t(header.tellg()) + 1;
    if (data.size() < start + size_t(width) * size_t(height) * 3) return false;
    out->width = width;
    out->height = height;
    out->pixels.resize(size_t(width) * size_t(height));
    const auto* p = reinterpret_cast<const uint8_t*>(data.data() + start);
    for (size_t i = 0; i < out->pixels.size(); ++i, p += 3)
        out->pixels[i] = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    return true;
}

}  // namespace

sdltest::Result x_tool(const std::string& display, const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"env", "DISPLAY=" + display, "xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    return sdltest::run(argv);
}

bool Weston::start(std::string* why) {
    for (const char* tool :
         {"Xvfb", "weston", "Xwayland", "weston-screenshooter", "xdotool", "convert"}) {
        if (sdltest::run({"sh", "-c", std::string("command -v ") + tool}).code != 0) {
            *why = std::string(tool) + " is missing (scripts/install-deps installs it)";
            return false;
        }
    }
    // Room beside weston's window, so that the pointer can leave it and come back.
    if (!outer_.start(std::to_string(OUTPUT_WIDTH + 100) + "x" +
                      std::to_string(OUTPUT_HEIGHT + 100) + "x24")) {
        *why = "the outer Xvfb did not start";
        return false;
    }
    char name[] = "/tmp/vornik-wayland-XXXXXX";  // mkdtemp makes it 0700, as Wayland wants
    if (mkdtemp(name) == nullptr) {
        *why = "no runtime folder";
        return false;
    }
    runtime_ = name;
    const std::string log_path = runtime_ + "/weston.log";
    pid_ = fork();
    if (pid_ < 0) {
        *why = "fork failed";
        return false;
    }
    if (pid_ == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        if (FILE* null = std::freopen("/dev/null", "w", stdout)) (void)null;
        if (FILE* null = std::freopen("/dev/null", "w", stderr)) (void)null;
        // Its own X11 backend window on the outer server; the pixman renderer needs no GPU;
        // --debug lets weston-screenshooter in; --idle-time=0 keeps the screen from blanking.
        execlp("weston", "weston", "--backend=x11-backend.so", "--use-pixman", "--xwayland",
               "--debug", "--idle-time=0", ("--width=" + std::to_string(OUTPUT_WIDTH)).c_str(),
               ("--height=" + std::to_string(OUTPUT_HEIGHT)).c_str(),
               (std::string("--socket=") + SOCKET).c_str(), ("--log=" + log_path).c_str(),
               static_cast<char*>(nullptr));
        _exit(127);
    }
    setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
    setenv("WAYLAND_DISPLAY", SOCKET, 1);

    // XWayland's display is in the log once weston listens for X clients.
    const int64_t deadline = now_ms() + 20000;
    const std::string marker = "xserver listening on display ";
    sdltest::wait_until(20000, [&] {
        const std::string text = log();
        const size_t at = text.find(marker);
        const size_t end = at == std::string::npos ? at : text.find('\n', at);
        if (end != std::string::npos)
            xwayland_ = text.substr(at + marker.size(), end - at - marker.size());
        return !xwayland_.empty();
    });
    if (xwayland_.empty()) {
        *why = "weston did not start XWayland:\n" + log();
        return false;
    }
    // Ready once the desktop shell has drawn and its fade-in is over: two pictures in a row
    // the same below the panel (whose clock may change).
    sdltest::Shot last, now;
    bool drawn = false;
    while (!drawn && now_ms() < deadline) {
        if (picture(&now)) {
            drawn = last.width == now.width && last.height == now.height &&
                    std::equal(last.pixels.begin() + PANEL_HEIGHT * now.width, last.pixels.end(),
                               now.pixels.begin() + PANEL_HEIGHT * now.width) &&
                    now.at(OUTPUT_WIDTH / 2, PANEL_HEIGHT / 2) !=
                        now.at(OUTPUT_WIDTH / 2, OUTPUT_HEIGHT / 2);
            last.pixels.swap(now.pixels);
            last.width = now.width;
            last.height = now.height;
        }
        if (!drawn) usleep(100000);
    }
    if (!drawn) {
        *why = "weston's desktop never showed:\n" + log();
        return false;
    }
    if (!pointer_to(OUTPUT_WIDTH / 2, PANEL_HEIGHT / 2)) {
        *why = "xdotool cannot move the pointer";
        return false;
    }
    return true;
}

void Weston::stop() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);  // weston ends XWayland and its own clients with it
        const int64_t deadline = now_ms() + 5000;
        int status = 0;
        while (waitpid(pid_, &status, WNOHANG) == 0 && now_ms() < deadline) usleep(10000);
        if (waitpid(pid_, &status, WNOHANG) == 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
        pid_ = -1;
    }
    outer_.stop();
    if (!runtime_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(runtime_, ignored);
        runtime_.clear();
    }
}

std::string Weston::log() const {
    return sdltest::read_file(runtime_ + "/weston.log");
}

bool Weston::picture(sdltest::Shot* out) {
    // weston-screenshooter writes wayland-screenshot-<time>.png into its working folder.
    const std::string folder = runtime_ + "/shots";
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directory(folder, ignored);
    if (sdltest::run({"sh", "-c", "cd '" + folder + "' && exec weston-screenshooter"}, 10000)
            .code != 0)
        return false;
    std::string png;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
        png = entry.path().string();
    if (png.empty()) return false;
    const sdltest::Result ppm = sdltest::run({"convert", png, "-depth", "8", "ppm:-"}, 15000);
    return ppm.code == 0 && parse_ppm(ppm.out, out);
}

bool Weston::pointer_to(int x, int y) {
    // Out of weston's window and in again: its X11 backend follows the pointer only from an
    // entry on.
    return sdltest::xdotool({"mousemove", std::to_string(OUTPUT_WIDTH + 50),
                             std::to_string(OUTPUT_HEIGHT + 50)}) &&
           sdltest::xdotool({"mousemove", std::to_string(x), std::to_string(y)});
}

}  // namespace wltest
