// The real program in a Wayland session (weston, nested in a private Xvfb, with XWayland):
// through XWayland its corners show the desktop in the compositor's own picture, a drag moves
// it although weston refuses a program's own moves, and clicks land right afterwards; on
// Wayland alone it shows, plays, opens its menu and a box, and saves when SIGTERM ends it.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/e2e/e2e_checks.h"
#include "tests/platform/wayland/weston.h"

namespace {

using namespace std::chrono_literals;

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom one past the last pixel
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool empty() const { return right <= left || bottom <= top; }
};

// Where `now` differs from `desktop` below weston's panel, outside `skip`: the bounding box.
Rect changed(const sdltest::Shot& now, const sdltest::Shot& desktop, const Rect& skip = {}) {
    Rect box{now.width, now.height, 0, 0};
    for (int y = wltest::PANEL_HEIGHT; y < now.height && y < desktop.height; ++y) {
        for (int x = 0; x < now.width && x < desktop.width; ++x) {
            if (x >= skip.left && x < skip.right && y >= skip.top && y < skip.bottom) continue;
            if (now.at(x, y) == desktop.at(x, y)) continue;
            box.left = std::min(box.left, x);
            box.top = std::min(box.top, y);
            box.right = std::max(box.right, x + 1);
            box.bottom = std::max(box.bottom, y + 1);
        }
    }
    return box;
}

// The lines of the program's standard error that are its own.
std::vector<std::string> own_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("vornik:", 0) == 0) lines.push_back(line);
    return lines;
}

// Processor time the process `pid` has used, milliseconds (user and system).
int64_t cpu_ms(pid_t pid) {
    const std::string stat = sdltest::read_file("/proc/" + std::to_string(pid) + "/stat");
    const size_t end = stat.rfind(')');
    if (end == std::string::npos) return -1;
    std::istringstream fields(stat.substr(end + 2));
    std::string skip;
    for (int i = 0; i < 11; ++i) fields >> skip;  // state .. cmajflt
    long long user = 0, system = 0;
    fields >> user >> system;
    return (user + system) * 1000 / sysconf(_SC_CLK_TCK);
}

class WaylandDesktop : public ::testing::Test {
   protected:
    wltest::Weston weston_;
    std::filesystem::path folder_;
    sdltest::ProgramRun program_;
    sdltest::Shot desktop_;  // the output before the program shows anything

    void SetUp() override {
        std::string why;
        ASSERT_TRUE(weston_.start(&why)) << why;
        char name[] = "/tmp/vornik-wl-run-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder_ = name;
        std::filesystem::create_directories(folder_ / "home");
        ASSERT_TRUE(weston_.picture(&desktop_));
    }

    void TearDown() override {
        program_.kill();
        weston_.stop();
        if (!HasFailure())
            std::filesystem::remove_all(folder_);
        else
            std::printf("kept %s\n", folder_.c_str());
    }

    // The program in its own folder; `display`: DISPLAY for it, empty for none at all.
    void start(const std::string& display, const std::vector<std::string>& more = {}) {
        std::vector<std::string> env = {"HOME=" + (folder_ / "home").string(),
                                        "XDG_CONFIG_HOME=" + (folder_ / "home/.config").string(),
                                        "SDL_AUDIODRIVER=dummy"};
        env.insert(env.end(), more.begin(), more.end());
        env.push_back(display.empty() ? "DISPLAY" : "DISPLAY=" + display);  // bare: unset
        ASSERT_TRUE(program_.start(VORNIK_PROGRAM, folder_, env));
    }

    std::string errors() { return sdltest::read_file(folder_ / "stderr.txt"); }

    // Keeps `shot` as a PNG in the test's folder (kept when the test fails), to look at.
    void keep(const sdltest::Shot& shot, const std::string& name) {
        const std::string ppm = (folder_ / (name + ".ppm")).string();
        if (FILE* out = std::fopen(ppm.c_str(), "wb")) {
            std::fprintf(out, "P6\n%d %d\n255\n", shot.width, shot.height);
            for (uint32_t p : shot.pixels) {
                const uint8_t rgb[3] = {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)};
                std::fwrite(rgb, 1, 3, out);
            }
            std::fclose(out);
            sdltest::run({"convert", ppm, (folder_ / (name + ".png")).string()}, 20000);
            std::filesystem::remove(ppm);
        }
    }

    sdltest::Shot picture() {
        sdltest::Shot s;
        EXPECT_TRUE(weston_.picture(&s));
        return s;
    }

    // Waits until `test` holds on a fresh picture of the compositor, at most `ms`.
    template <typename Test>
    bool wait_picture(int ms, Test test) {
        return sdltest::wait_until(
            ms, [&] { return test(picture()); }, 100);
    }

    // Waits for the program's window in the compositor's picture (a 356 x 627 area that
    // changed), where the compositor put it.
    void wait_for_window(Rect* frame) {
        ASSERT_TRUE(wait_picture(15000,
                                 [&](const sdltest::Shot& s) {
                                     *frame = changed(s, desktop_);
                                     return frame->width() == e2e::SKIN_WIDTH &&
                                            frame->height() == e2e::SKIN_HEIGHT;
                                 }))
            << "no window in the compositor's picture (what changed: " << frame->left << ","
            << frame->top << " " << frame->width() << "x" << frame->height() << ")\n"
            << errors();
    }

    // The pointer back over weston's panel, out of every picture we compare.
    void park_pointer() {
        EXPECT_TRUE(sdltest::xdotool({"mousemove", std::to_string(wltest::OUTPUT_WIDTH / 2),
                                      std::to_string(wltest::PANEL_HEIGHT / 2)}));
    }

    bool saved() {
        return std::filesystem::exists(folder_ / "vornik.ini") ||
               std::filesystem::exists(folder_ / "home/.config/vornik/vornik.ini");
    }

    // SIGTERM ends the program through its normal close, which saves.
    void terminate_and_expect_saved() {
        ASSERT_GT(program_.pid(), 0);
        ASSERT_FALSE(saved());
        kill(program_.pid(), SIGTERM);
        EXPECT_EQ(program_.wait_exit(10000), 0);
        EXPECT_TRUE(saved()) << "no vornik.ini after SIGTERM";
    }
};

// ---- Through XWayland --------------------------------------------------------------------

// The frame's X window on XWayland and its top-left corner there.
struct XFrame {
    unsigned long xid = 0;
    int x = -1, y = -1;
};

XFrame find_frame(const std::string& display, int timeout_ms) {
    XFrame f;
    sdltest::wait_until(
        timeout_ms,
        [&] {
            const sdltest::Result r =
                wltest::x_tool(display, {"search", "--onlyvisible", "--name", "^VORNIK$"});
            if (r.code == 0) f.xid = std::strtoul(r.out.c_str(), nullptr, 10);
            return f.xid != 0;
        },
        50);
    return f;
}

// Where the X server has it on the root window (xdotool's own answer adds the window
// manager's frame offset once more).
void locate(const std::string& display, XFrame* f) {
    const sdltest::Result r =
        sdltest::run({"env", "DISPLAY=" + display, "xwininfo", "-id", std::to_string(f->xid)});
    std::istringstream lines(r.out);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        if (line.find("Absolute upper-left X") != std::string::npos)
            f->x = std::atoi(line.c_str() + colon + 1);
        if (line.find("Absolute upper-left Y") != std::string::npos)
            f->y = std::atoi(line.c_str() + colon + 1);
    }
}

// Our visible X windows other than the frame (the popup menu), by their top-left corners.
std::vector<std::pair<int, int>> other_windows(const std::string& display, unsigned long frame) {
    std::vector<std::pair<int, int>> found;
    const sdltest::Result r =
        wltest::x_tool(display, {"search", "--onlyvisible", "--class", "^vornik$"});
    std::istringstream ids(r.out);
    unsigned long id = 0;
    while (ids >> id) {
        if (id == frame) continue;
        XFrame other{id};
        locate(display, &other);
        found.push_back({other.x, other.y});
    }
    return found;
}

TEST_F(WaylandDesktop, ThroughXWaylandCornersShowTheDesktopAndTheDragMovesAndClicksLand) {
    // Both displays, no SDL_VIDEODRIVER: X11 it is.
    start(weston_.xwayland());
    XFrame frame = find_frame(weston_.xwayland(), 15000);
    ASSERT_NE(frame.xid, 0u) << "no VORNIK window on XWayland\n" << errors();
    locate(weston_.xwayland(), &frame);
    EXPECT_TRUE(own_lines(errors()).empty()) << errors();

    // A 32-bit visual: the compositor composes its alpha.
    const sdltest::Result depth = sdltest::run(
        {"env", "DISPLAY=" + weston_.xwayland(), "xwininfo", "-id", std::to_string(frame.xid)});
    EXPECT_NE(depth.out.find("Depth: 32"), std::string::npos) << depth.out;

    // In the compositor's picture: the skin inside the outline, the desktop's own pixels in
    // the corners (no shadow, no frame there), at the place XWayland says.
    // (The window manager places a window after mapping it: the place is read again.)
    e2e::StartCheck look;
    EXPECT_TRUE(wait_picture(10000,
                             [&](const sdltest::Shot& s) {
                                 look = e2e::check_skin_over(s, frame.x, frame.y, desktop_);
                                 if (look.skin_wrong == 0 && look.outside_wrong == 0) return true;
                                 locate(weston_.xwayland(), &frame);
                                 return false;
                             }))
        << "skin wrong " << look.skin_wrong << ", outside the outline wrong " << look.outside_wrong
        << " at " << frame.x << "," << frame.y;
    if (HasFailure()) keep(picture(), "shown");

    // A drag on the skin: weston ignores the program's own moves, so the window manager
    // moves it; the press point stays under the pointer.
    const int px = frame.x + 200, py = frame.y + 100;
    ASSERT_TRUE(weston_.pointer_to(px, py));
    ASSERT_TRUE(sdltest::xdotool({"mousedown", "1"}));
    for (auto [dx, dy] : {std::pair{2, 1}, {30, 20}, {60, 50}}) {
        std::this_thread::sleep_for(150ms);
        ASSERT_TRUE(
            sdltest::xdotool({"mousemove", std::to_string(px + dx), std::to_string(py + dy)}));
    }
    std::this_thread::sleep_for(150ms);
    ASSERT_TRUE(sdltest::xdotool({"mouseup", "1"}));
    XFrame moved = frame;
    sdltest::wait_until(
        5000,
        [&] {
            locate(weston_.xwayland(), &moved);
            return moved.x == frame.x + 60 && moved.y == frame.y + 50;
        },
        50);
    EXPECT_EQ(moved.x, frame.x + 60);
    EXPECT_EQ(moved.y, frame.y + 50);
    park_pointer();
    EXPECT_TRUE(wait_picture(5000,
                             [&](const sdltest::Shot& s) {
                                 look = e2e::check_skin_over(s, moved.x, moved.y, desktop_);
                                 return look.skin_wrong == 0 && look.outside_wrong == 0;
                             }))
        << "after the drag: skin wrong " << look.skin_wrong << ", outside wrong "
        << look.outside_wrong;

    // A right click right after it, low on the skin's right: a point that would lie outside
    // the window for a layer still holding the old place. The menu opens at the pointer.
    const int cx = moved.x + 300, cy = moved.y + 560;
    ASSERT_TRUE(weston_.pointer_to(cx, cy));
    ASSERT_TRUE(sdltest::xdotool({"click", "3"}));
    std::vector<std::pair<int, int>> menus;
    auto menus_open = [&](bool open) {
        return sdltest::wait_until(
            5000,
            [&] {
                menus = other_windows(weston_.xwayland(), frame.xid);
                return menus.empty() != open;
            },
            50);
    };
    menus_open(true);
    ASSERT_EQ(menus.size(), 1u) << "the right click opened no menu";
    EXPECT_EQ(menus[0], std::make_pair(cx, cy));
    ASSERT_TRUE(sdltest::xdotool({"key", "Escape"}));
    EXPECT_TRUE(menus_open(false)) << "Escape left the menu open";

    terminate_and_expect_saved();
}

// ---- Natively on Wayland -----------------------------------------------------------------

TEST_F(WaylandDesktop, WaylandAloneShowsPlaysOpensMenuAndBoxAndSavesOnSigterm) {
    start("");
    Rect frame;
    wait_for_window(&frame);
    if (HasFatalFailure()) return;
    sdltest::Shot shown = picture();
    EXPECT_EQ(e2e::check_skin_over(shown, frame.left, frame.top, desktop_).skin_wrong, 0);
    EXPECT_TRUE(e2e::shows(shown, frame.left, frame.top, "start"));
    const std::vector<std::string> lines = own_lines(errors());
    ASSERT_EQ(lines.size(), 1u) << errors();
    EXPECT_NE(lines[0].find("XWayland"), std::string::npos) << lines[0];

    // It plays: Enter ends the banner.
    ASSERT_TRUE(sdltest::xdotool({"key", "Return"}));
    EXPECT_TRUE(wait_picture(3000, [&](const sdltest::Shot& s) {
        return !e2e::shows(s, frame.left, frame.top, "start");
    })) << "Enter changed nothing";

    // Paused, the device stands still: what changes on the screen from here on is the menu
    // or a box, wherever the compositor puts it (over the device too).
    ASSERT_TRUE(sdltest::xdotool({"key", "s"}));
    std::this_thread::sleep_for(300ms);
    sdltest::Shot still;
    ASSERT_TRUE(wait_picture(3000, [&](const sdltest::Shot& s) {
        const bool same = changed(s, still).empty() && s.width == still.width;
        still = s;
        return same;
    })) << "the paused game kept changing";
    auto back_to_still = [&] {
        return wait_picture(5000,
                            [&](const sdltest::Shot& s) { return changed(s, still).empty(); });
    };
    auto inside = [](const Rect& r, int x, int y) {
        return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
    };

    // The menu opens as a window of its own, and nothing spins while it is open.
    const int rx = frame.left + 40, ry = frame.top + 200;  // on the skin
    auto open_menu = [&](Rect* menu) {
        ASSERT_TRUE(weston_.pointer_to(rx, ry));
        ASSERT_TRUE(sdltest::xdotool({"click", "3"}));
        park_pointer();
        ASSERT_TRUE(wait_picture(5000, [&](const sdltest::Shot& s) {
            *menu = changed(s, still);
            return menu->width() > 40 && menu->height() > 60 && menu->width() < 300;
        })) << "the right click opened no menu";
    };
    Rect menu;
    open_menu(&menu);
    const int64_t cpu_before = cpu_ms(program_.pid());
    std::this_thread::sleep_for(2s);
    const int64_t cpu_used = cpu_ms(program_.pid()) - cpu_before;
    EXPECT_LT(cpu_used, 1000) << "the open menu used " << cpu_used << " ms of processor in 2 s";
    ASSERT_TRUE(sdltest::xdotool({"key", "Escape"}));
    EXPECT_TRUE(back_to_still()) << "Escape left the menu open";

    // A click on the device where the menu would lie had the compositor put it at the pointer
    // (where the layer placed it) closes the menu and picks no command there, Exit the last.
    int exit_x = 0, exit_y = 0;
    for (int attempt = 0; attempt < 5; ++attempt) {
        open_menu(&menu);
        exit_x = rx + menu.width() / 2;
        exit_y = ry + menu.height() * 11 / 12;
        if (!inside(menu, exit_x, exit_y)) break;  // the real menu lies there: once more
        ASSERT_TRUE(sdltest::xdotool({"key", "Escape"}));
        ASSERT_TRUE(back_to_still());
    }
    ASSERT_FALSE(inside(menu, exit_x, exit_y));
    ASSERT_TRUE(weston_.pointer_to(exit_x, exit_y));
    ASSERT_TRUE(sdltest::xdotool({"click", "1"}));
    park_pointer();
    EXPECT_TRUE(back_to_still()) << "a click elsewhere left the menu open";
    EXPECT_EQ(program_.wait_exit(500), -1) << "a click beside the menu chose Exit";

    // High Score, the third of its six commands, opens a box; Enter closes it.
    open_menu(&menu);
    ASSERT_TRUE(
        weston_.pointer_to(menu.left + menu.width() / 2, menu.top + menu.height() * 5 / 12));
    ASSERT_TRUE(sdltest::xdotool({"click", "1"}));
    park_pointer();
    Rect box;
    ASSERT_TRUE(wait_picture(5000,
                             [&](const sdltest::Shot& s) {
                                 box = changed(s, still);
                                 return !box.empty() && (box.width() != menu.width() ||
                                                         box.height() != menu.height());
                             }))
        << "High Score opened no box\n"
        << errors();
    ASSERT_TRUE(sdltest::xdotool({"key", "Return"}));
    EXPECT_TRUE(back_to_still()) << "Enter left the box open";

    terminate_and_expect_saved();
}

TEST_F(WaylandDesktop, AskedForWaylandBesideXWaylandItSaysWhatX11WouldGive) {
    start(weston_.xwayland(), {"SDL_VIDEODRIVER=wayland"});
    Rect frame;
    wait_for_window(&frame);
    if (HasFatalFailure()) return;
    EXPECT_EQ(find_frame(weston_.xwayland(), 0).xid, 0u) << "a window on XWayland";
    const std::vector<std::string> lines = own_lines(errors());
    ASSERT_EQ(lines.size(), 1u) << errors();
    EXPECT_NE(lines[0].find("X11"), std::string::npos) << lines[0];
    terminate_and_expect_saved();
}

}  // namespace
