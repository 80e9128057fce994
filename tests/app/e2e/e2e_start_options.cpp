// How the real program starts, end to end: its command line (no display needed for what
// ends at once), where it keeps vornik.ini, and how large it is shown on a private X server.
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "render/play_screen.h"
#include "settings/location.h"
#include "tests/app/e2e/e2e_checks.h"
#include "tests/platform/sdl/xserver.h"

namespace {

namespace fs = std::filesystem;
using sdltest::Geometry;

using e2e::SKIN_HEIGHT;
using e2e::SKIN_WIDTH;
constexpr uint32_t ROOT = 0xFFFFFF;  // the harness's Xvfb has a white root

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every file under `folder`, relative, sorted.
std::vector<std::string> files_under(const fs::path& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        out.push_back(fs::relative(e.path(), folder).string());
    std::sort(out.begin(), out.end());
    return out;
}

// ---- The command line, without a display ---------------------------------------------------

class CommandLine : public ::testing::Test {
   protected:
    fs::path folder;
    void SetUp() override {
        char name[] = "/tmp/vornik-command-line-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder = name;
        fs::create_directories(folder / "work");
        fs::create_directories(folder / "home");
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(folder);
    }
    struct Ended {
        int status;
        std::string out, err;
    };
    // The program in folder/work with no display, HOME and XDG_CONFIG_HOME in the scratch.
    Ended run(const std::vector<std::string>& args, const std::string& env = "") {
        std::string command = "cd '" + (folder / "work").string() + "' && env -u DISPLAY -u " +
                              "WAYLAND_DISPLAY HOME='" + (folder / "home").string() +
                              "' XDG_CONFIG_HOME='" + (folder / "config").string() + "' " + env +
                              " " VORNIK_PROGRAM;
        for (const std::string& a : args) command += " '" + a + "'";
        command += " >'" + (folder / "out").string() + "' 2>'" + (folder / "err").string() + "'";
        sdltest::Result r = sdltest::run({"sh", "-c", command + "; echo $?"}, 10000);
        Ended e{r.code == 0 ? std::atoi(r.out.c_str()) : -1, slurp(folder / "out"),
                slurp(folder / "err")};
        fs::remove(folder / "out");
        fs::remove(folder / "err");
        return e;
    }
};

TEST_F(CommandLine, HelpAndVersionAnswerWithoutADisplay) {
    Ended help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: vornik [OPTION]...\n", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("--settings FILE"), std::string::npos);
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(run({"-h"}).out, help.out);

    Ended version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "vornik " PROJECT_VERSION "\n");
    EXPECT_EQ(version.err, "");
    // Nothing was written anywhere.
    EXPECT_EQ(files_under(folder), (std::vector<std::string>{"home", "work"}));
}

TEST_F(CommandLine, ARefusedStartSaysOneLineAndWritesNothing) {
    struct Case {
        std::vector<std::string> args;
        std::string env;
        int status;
        std::string line;  // the first line on standard error
    };
    const std::string long_name(size_t(SETTINGS_PATH_MAX) + 1, 's');
    const std::string long_config = "/tmp/" + std::string(size_t(SETTINGS_PATH_MAX), 'c');
    const Case cases[] = {
        {{"--bogus"}, "", 2, "vornik: unknown option \"--bogus\""},
        {{"extra", "-v"}, "", 2, "vornik: unknown option \"-v\""},
        {{"--scale", "5"},
         "",
         2,
         "vornik: bad value for --scale: \"5\" (a whole number from 1 to 4)"},
        {{"--settings"}, "", 2, "vornik: --settings needs FILE (a file name)"},
        {{"--settings", long_name},
         "",
         2,
         "vornik: the settings file's path is too long (" + std::to_string(long_name.size()) +
             " bytes, at most " + std::to_string(SETTINGS_PATH_MAX) + "): " + long_name},
        {{},
         "XDG_CONFIG_HOME='" + long_config + "'",
         1,
         "vornik: the settings file's path is too long (" +
             std::to_string(long_config.size() + 18) + " bytes, at most " +
             std::to_string(SETTINGS_PATH_MAX) + "): " + long_config + "/vornik/vornik.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args) + " " + c.env);
        Ended e = run(c.args, c.env);
        EXPECT_EQ(e.status, c.status);
        EXPECT_EQ(e.out, "");
        EXPECT_EQ(e.err.substr(0, e.err.find('\n')), c.line);
        if (c.status == 2 && c.line.find("too long") == std::string::npos) {
            EXPECT_NE(e.err.find("\nUsage: vornik"), std::string::npos) << "the usage follows";
        }
        EXPECT_EQ(files_under(folder), (std::vector<std::string>{"home", "work"}));
    }
}

// ---- The real program on a private X server ------------------------------------------------

class Start : public sdltest::ProgramTest {
   protected:
    // Asks the program to end as the desktop does (SIGTERM: it saves), and waits for it.
    int terminate() {
        sdltest::Result r = sdltest::run({"xdotool", "getwindowpid", std::to_string(frame_id_)});
        const int pid = std::atoi(r.out.c_str());
        if (pid <= 0) return -1;
        kill(pid, SIGTERM);
        return program_.wait_exit(10000);
    }
    // A larger screen than the harness's, for the whole window at scale 2 where it opens.
    void tall_screen() {
        x_.stop();
        ASSERT_TRUE(x_.start("1000x1400x24"));
    }
    // The X server's outline extents of the frame window: "WxH+X+Y".
    std::string shape_extents() {
        sdltest::Result r = sdltest::run({"xwininfo", "-id", std::to_string(frame_id_), "-shape"});
        const std::string tag = "Window shape extents:";
        size_t at = r.out.find(tag);
        if (at == std::string::npos) return "";
        at = r.out.find_first_not_of(' ', at + tag.size());
        return r.out.substr(at, r.out.find('\n', at) - at);
    }
};

TEST_F(Start, TheSettingsGoWhereTheDesktopKeepsThemUnlessThereIsALocalCopy) {
    struct Case {
        const char* what;
        std::vector<std::string> env, args;
        std::string local;  // a vornik.ini put in the working folder first, "" for none
        std::string where;  // the file written, relative to the scratch folder
    };
    const Case cases[] = {
        {"XDG_CONFIG_HOME", {}, {}, "", "config/vornik/vornik.ini"},
        {"no XDG_CONFIG_HOME", {"XDG_CONFIG_HOME="}, {}, "", "home/.config/vornik/vornik.ini"},
        {"a portable copy", {}, {}, "HIGHTSCORE=4321\r\n", "vornik.ini"},
        {"--settings", {}, {"--settings", "elsewhere.ini"}, "HIGHTSCORE=1\r\n", "elsewhere.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* stale : {"vornik.ini", "elsewhere.ini", "config/vornik", "home/.config"})
            fs::remove_all(folder() / stale);
        if (!c.local.empty()) write_file("vornik.ini", c.local);
        start(c.env, c.args);
        if (HasFatalFailure()) return;
        EXPECT_EQ(terminate(), 0) << ended();
        std::vector<std::string> written;
        for (const std::string& f : files_under(folder())) {
            if (f.size() >= 10 && f.compare(f.size() - 10, 10, "vornik.ini") == 0)
                written.push_back(f);
            if (f == "elsewhere.ini") written.push_back(f);
        }
        const std::string text = slurp(folder() / c.where);
        EXPECT_NE(text.find("WINTYPE=5\r\n"), std::string::npos) << c.where << ": " << text;
        if (c.local == "HIGHTSCORE=4321\r\n") {
            EXPECT_NE(text.find("HIGHTSCORE=4321\r\n"), std::string::npos) << text;
        }
        // Only that file: a local copy the option passed over stays as it was.
        for (const std::string& f : written) {
            if (f == c.where) continue;
            EXPECT_EQ(f, "vornik.ini") << "written: " << f;
            EXPECT_EQ(slurp(folder() / f), c.local);
        }
    }
}

TEST_F(Start, MuteOpensNoAudioDevice) {
    // SDL's disk driver makes its file when the device opens, at the game's first sound.
    const fs::path audio = folder() / "audio.raw";
    start();
    if (HasFatalFailure()) return;
    const int64_t shown = sdltest::now_ms();
    EXPECT_TRUE(sdltest::wait_until(5000, [&] { return fs::exists(audio); })) << "no sound";
    const int64_t opened_after = sdltest::now_ms() - shown;
    EXPECT_EQ(terminate(), 0);
    fs::remove(audio);

    start({}, {"--mute"});
    if (HasFatalFailure()) return;
    // Twice as long as the device took to open without --mute, and a second more.
    EXPECT_FALSE(sdltest::wait_until(int(2 * opened_after) + 1000, [&] {
        return fs::exists(audio);
    })) << "the audio device was opened";
    EXPECT_EQ(terminate(), 0);
}

// Screen pixels of the play screen at scale `n` that differ from the top-left pixel of their
// n x n block: nearest neighbour gives none.
int blocks_wrong(const sdltest::Shot& shot, const Geometry& g, int n) {
    int wrong = 0;
    for (int y = SCREEN_Y * n; y < (SCREEN_Y + SCREEN_HEIGHT) * n; ++y) {
        for (int x = SCREEN_X * n; x < (SCREEN_X + SCREEN_WIDTH) * n; ++x) {
            wrong += (shot.at(g.x + x, g.y + y) & 0xFFFFFF) !=
                     (shot.at(g.x + x / n * n, g.y + y / n * n) & 0xFFFFFF);
        }
    }
    return wrong;
}

TEST_F(Start, AtScaleTwoTheWindowIsTheDoubledPictureAndDragsAsAtOne) {
    tall_screen();
    start({}, {"--scale", "2"});
    if (HasFatalFailure()) return;
    Geometry g = frame();
    EXPECT_EQ(g.width, 2 * SKIN_WIDTH);
    EXPECT_EQ(g.height, 2 * SKIN_HEIGHT);
    // The outline runs from x 7 to 348 and y 48 to 611 at 1x.
    EXPECT_EQ(shape_extents(), "682x1126+14+96");
    e2e::StartCheck d;
    int blocks = 0;
    EXPECT_TRUE(wait_for_shot(5000,
                              [&](const sdltest::Shot& s, const Geometry& f) {
                                  d = e2e::check_skin_scaled(s, f.x, f.y, ROOT, 2);
                                  blocks = blocks_wrong(s, f, 2);
                                  return d.skin_wrong == 0 && d.outside_wrong == 0 && blocks == 0;
                              }))
        << d.skin_wrong << " skin, " << d.outside_wrong << " outside, " << blocks
        << " play-screen pixels wrong";

    // A drag by (60, 40) screen pixels moves the window by as much: 30, 20 of its own.
    ASSERT_TRUE(
        sdltest::xdotool({"mousemove", std::to_string(g.x + 400), std::to_string(g.y + 200)}));
    ASSERT_TRUE(sdltest::xdotool({"mousedown", "1"}));
    ASSERT_TRUE(
        sdltest::xdotool({"mousemove", std::to_string(g.x + 430), std::to_string(g.y + 220)}));
    ASSERT_TRUE(
        sdltest::xdotool({"mousemove", std::to_string(g.x + 460), std::to_string(g.y + 240)}));
    Geometry moved;
    EXPECT_TRUE(sdltest::wait_until(3000,
                                    [&] {
                                        moved = frame();
                                        return moved.x == g.x + 60 && moved.y == g.y + 40;
                                    }))
        << "at " << moved.x << ", " << moved.y << " from " << g.x << ", " << g.y;
    sdltest::xdotool({"mouseup", "1"});
}

TEST_F(Start, GdkScaleAndXftDpiChooseTwoByThemselvesWhenTheScreenIsTallEnough) {
    tall_screen();
    start({"GDK_SCALE=2"});
    if (HasFatalFailure()) return;
    EXPECT_EQ(frame().width, 2 * SKIN_WIDTH) << "GDK_SCALE=2";
    EXPECT_EQ(terminate(), 0);

    ASSERT_TRUE(sdltest::run({"xprop", "-root", "-format", "RESOURCE_MANAGER", "8s", "-set",
                              "RESOURCE_MANAGER", "Xft.dpi:\t192\n"})
                    .code == 0);
    start();
    if (HasFatalFailure()) return;
    EXPECT_EQ(frame().width, 2 * SKIN_WIDTH) << "Xft.dpi: 192";
    EXPECT_EQ(terminate(), 0);

    start({"VORNIK_SCALE=1"});
    if (HasFatalFailure()) return;
    EXPECT_EQ(frame().width, SKIN_WIDTH) << "VORNIK_SCALE=1 over Xft.dpi";
    EXPECT_EQ(terminate(), 0);

    // On the harness's 700-pixel screen the doubled window would not fit: 1 then.
    x_.stop();
    ASSERT_TRUE(x_.start("800x700x24"));
    start({"GDK_SCALE=2"});
    if (HasFatalFailure()) return;
    EXPECT_EQ(frame().width, SKIN_WIDTH) << "too tall for the screen at 2";
}

// The box "High Score" opened from the menu with the keyboard, at scale `n`: its geometry, and
// the rows and columns its dark text takes (the text above the OK button).
struct Box {
    Geometry g;
    std::vector<uint32_t> pixels;  // the box's screen pixels
    int ink_top = -1, ink_bottom = -1, ink_left = -1, ink_right = -1;
};

class BoxAtScale : public Start {
   protected:
    Box open_high_score(int n) {
        Box box;
        start({}, {"--scale", std::to_string(n)});
        if (HasFatalFailure()) return box;
        const Geometry g = frame();
        // A right click on the body above the play screen, then Down to "High Score".
        sdltest::xdotool({"mousemove", std::to_string(g.x + 200 * n), std::to_string(g.y + 100 * n),
                          "click", "3"});
        // The menu opens at the pointer: its face shows just below and right of it.
        const bool menu = sdltest::wait_until(3000, [&] {
            sdltest::Shot s;
            return sdltest::screenshot(&s) &&
                   (s.at(g.x + 210 * n, g.y + 110 * n) & 0xFFFFFF) == 0xD4D0C8;
        });
        EXPECT_TRUE(menu) << "no menu" << ended();
        sdltest::xdotool({"key", "Down", "Down", "Down", "Return"});
        const unsigned long id = sdltest::find_window("High Score", 5000);
        EXPECT_NE(id, 0u) << "no High Score box" << ended();
        if (id == 0) return box;
        box.g = sdltest::window_geometry(id);
        sdltest::Shot shot;
        sdltest::wait_until(3000, [&] {
            if (!sdltest::screenshot(&shot)) return false;
            // Drawn once its OK button's black frame shows.
            int dark = 0;
            for (int x = 0; x < box.g.width; ++x)
                dark += (shot.at(box.g.x + x, box.g.y + box.g.height * 3 / 4) & 0xFFFFFF) == 0;
            return dark > 0;
        });
        for (int y = 0; y < box.g.height; ++y)
            for (int x = 0; x < box.g.width; ++x)
                box.pixels.push_back(shot.at(box.g.x + x, box.g.y + y) & 0xFFFFFF);
        for (int y = 0; y < box.g.height / 2; ++y) {
            for (int x = box.g.width / 8; x < box.g.width * 7 / 8; ++x) {
                const uint32_t p = box.pixels[size_t(y) * box.g.width + x];
                if ((p >> 16) > 0x60 || ((p >> 8) & 0xFF) > 0x60 || (p & 0xFF) > 0x60) continue;
                if (box.ink_top < 0) box.ink_top = y;
                box.ink_bottom = y;
                if (box.ink_left < 0 || x < box.ink_left) box.ink_left = x;
                box.ink_right = std::max(box.ink_right, x);
            }
        }
        sdltest::xdotool({"key", "Return"});
        EXPECT_EQ(terminate(), 0);
        return box;
    }
};

TEST_F(BoxAtScale, ABoxAtTwoIsTwiceAsLargeWithTheRealFaceAtTwiceItsSize) {
    tall_screen();
    const Box one = open_high_score(1);
    if (HasFatalFailure() || one.pixels.empty()) return;
    const Box two = open_high_score(2);
    if (HasFatalFailure() || two.pixels.empty()) return;
    EXPECT_EQ(two.g.width, 2 * one.g.width);
    EXPECT_EQ(two.g.height, 2 * one.g.height);
    ASSERT_GE(one.ink_top, 0) << "no text at 1";
    ASSERT_GE(two.ink_top, 0) << "no text at 2";
    const int h1 = one.ink_bottom - one.ink_top + 1, h2 = two.ink_bottom - two.ink_top + 1;
    const int w1 = one.ink_right - one.ink_left + 1, w2 = two.ink_right - two.ink_left + 1;
    EXPECT_NEAR(double(h2) / h1, 2.0, 0.35) << h1 << " and " << h2 << " rows of ink";
    EXPECT_NEAR(double(w2) / w1, 2.0, 0.25) << w1 << " and " << w2 << " columns of ink";
    // Not the 1x letters blown up: the text at 2 is drawn anew, so it differs from the 1x
    // box with each pixel doubled, while the box's edges and face do not.
    int in_text = 0, elsewhere = 0;
    for (int y = 0; y < two.g.height; ++y) {
        for (int x = 0; x < two.g.width; ++x) {
            const uint32_t p2 = two.pixels[size_t(y) * two.g.width + x];
            const uint32_t p1 = one.pixels[size_t(y / 2) * one.g.width + x / 2];
            if (p1 == p2) continue;
            const bool text = y >= two.ink_top - 4 && y <= two.ink_bottom + 4 &&
                              x >= two.ink_left - 4 && x <= two.ink_right + 4;
            ++(text ? in_text : elsewhere);
        }
    }
    EXPECT_GT(in_text, 0);
    std::printf("ink %dx%d at 1, %dx%d at 2; %d pixels differ in the text, %d elsewhere\n", w1, h1,
                w2, h2, in_text, elsewhere);
    // No difference in the box's frame (its outer 8 screen pixels).
    int frame_wrong = 0;
    for (int y = 0; y < two.g.height; ++y) {
        for (int x = 0; x < two.g.width; ++x) {
            if (x >= 8 && y >= 8 && x < two.g.width - 8 && y < two.g.height - 8) continue;
            frame_wrong += two.pixels[size_t(y) * two.g.width + x] !=
                           one.pixels[size_t(y / 2) * one.g.width + x / 2];
        }
    }
    EXPECT_EQ(frame_wrong, 0);
}

// A 1920 x 1080 screen whose top 40 rows are a panel's (_NET_WORKAREA), the game at scale 2:
// the frame, taller than the screen, opens with its top on the work area; each box opens
// wholly on it, where its OK button takes a click: its client area at the frame's corner (the
// template's place), moved down below the panel by its caption and frame, 2 x (19 + 3) pixels.
class OnTheWorkArea : public Start {
   protected:
    static constexpr int SCREEN_W = 1920, SCREEN_H = 1080, PANEL = 40;
    void SetUp() override {
        Start::SetUp();
        if (HasFatalFailure()) return;
        x_.stop();
        ASSERT_TRUE(x_.start("1920x1080x24"));
        ASSERT_EQ(
            sdltest::run({"xprop", "-root", "-f", "_NET_WORKAREA", "32c", "-set", "_NET_WORKAREA",
                          "0, " + std::to_string(PANEL) + ", " + std::to_string(SCREEN_W) + ", " +
                              std::to_string(SCREEN_H - PANEL)})
                .code,
            0);
    }
    // The box named `caption`, chosen from the menu, lies on the work area where the frame `f`
    // puts it; a click on its OK button (at `ok_y` of its `height_dlu` dialog units) closes it.
    void box_on_the_work_area(const Geometry& f, MenuItem item, const char* caption, int ok_y,
                              int height_dlu) {
        choose_from_menu(item);
        if (HasFatalFailure()) return;
        const unsigned long id = sdltest::find_window(caption, 5000);
        ASSERT_NE(id, 0u) << "no " << caption << " box" << ended();
        const Geometry g = sdltest::window_geometry(id);
        std::printf("%s at %d,%d, %dx%d\n", caption, g.x, g.y, g.width, g.height);
        EXPECT_EQ(g.x, f.x) << caption;
        EXPECT_EQ(g.y, PANEL + 2 * (19 + 3)) << caption;
        EXPECT_GE(g.x, 0) << caption;
        EXPECT_GE(g.y, PANEL) << caption;
        EXPECT_LE(g.x + g.width, SCREEN_W) << caption;
        EXPECT_LE(g.y + g.height, SCREEN_H) << caption;
        sdltest::sleep_ms(300);  // drawn
        sdltest::save_screenshot(
            std::string(VORNIK_SCREENSHOT_DIR) + "/work_area_" + caption + ".png", 0, 0, SCREEN_W,
            SCREEN_H);
        const int ok_x = g.x + g.width / 2, ok_py = g.y + g.height * ok_y / height_dlu;
        sdltest::xdotool({"mousemove", std::to_string(ok_x), std::to_string(ok_py), "click", "1"});
        EXPECT_TRUE(sdltest::window_gone(caption, 3000))
            << "a click on OK did not close " << caption;
    }
};

TEST_F(OnTheWorkArea, TheFrameAndEveryBoxAtScaleTwoLieOnIt) {
    start({}, {"--scale", "2"});
    if (HasFatalFailure()) return;
    const Geometry f = frame();
    EXPECT_EQ(f.height, 2 * 627);
    EXPECT_EQ(f.y, PANEL) << "the frame taller than the work area keeps its top on it";
    EXPECT_GE(f.x, 0);
    EXPECT_LE(f.x + f.width, SCREEN_W);
    // OK's middle: y 197 of the key box's 209 dialog units, 72 of High Score's 93 and of
    // Version's 91.
    box_on_the_work_area(f, MENU_KEY_CUSTOM, "Key-bord Custom", 197, 209);
    box_on_the_work_area(f, MENU_HIGH_SCORE, "High Score", 72, 93);
    box_on_the_work_area(f, MENU_VERSION, "Version", 72, 91);
    EXPECT_EQ(terminate(), 0);
}

}  // namespace
