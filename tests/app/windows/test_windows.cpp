// The Windows program (build-windows/vornik.exe, cmake --preset windows) under Wine on a
// private Xvfb, driven with xdotool as the Linux program is in tests/app/e2e/, and compared with
// the Linux build: the same start, the same menu and boxes, the same vornik.ini, and a game
// recorded by the Linux build replayed to the same final line through the same frames.
//
// Wine runs in a prefix of its own in the build folder (made by the first test that needs it,
// a few seconds); the tests take turns (ctest's RESOURCE_LOCK), and each ends every process of
// that prefix. Without wine installed the Wine tests are skipped, saying so; ./check installs
// it (scripts/install-deps --check).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "app/app.h"
#include "app/session.h"
#include "platform/headless/headless.h"
#include "platform/services/resource_table.h"
#include "platform/win/win.h"
#include "render/play_screen.h"
#include "tests/app/e2e/e2e_checks.h"
#include "tests/app/windows/wine_test.h"
#include "tests/platform/sdl/xserver.h"

namespace {

using namespace std::chrono_literals;
using sdltest::Geometry;
using sdltest::Shot;
using winetest::on_path;

constexpr uint32_t ROOT = 0xFFFFFF;  // the test X server's root colour

std::string read_text(const std::string& path) {
    return sdltest::read_file(path);
}

// FNV-1a over the play screen's pixels in `shot` with the frame at (wx, wy).
uint64_t screen_hash(const std::vector<uint32_t>& pixels) {
    uint64_t h = 1469598103934665603ull;
    for (uint32_t p : pixels) {
        h = (h ^ (p & 0xFFFFFF)) * 1099511628211ull;
    }
    return h;
}

// Every play-screen frame that the Linux build shows while it replays `recording`: the
// program's own entry on the headless desktop with the real resources, its frame read every
// 8 ms of virtual time. The replay's final line goes to *line.
std::set<uint64_t> linux_frames(const std::string& recording, std::string* line) {
    std::set<uint64_t> frames;
    headless::reset();
    FILE* err = std::tmpfile();
    if (!replay_open(recording.c_str(), err)) return frames;
    for (uint64_t t = 0; t < 60000; t += 8) {
        headless::schedule_in(t, [&frames] {
            if (!screen_window) return;
            const headless::Frame f = headless::last_frame(screen_window);
            if (!f.pixels || f.width < SCREEN_X + SCREEN_WIDTH) return;
            std::vector<uint32_t> pixels;
            pixels.reserve(size_t(SCREEN_WIDTH) * SCREEN_HEIGHT);
            for (int y = 0; y < SCREEN_HEIGHT; ++y)
                for (int x = 0; x < SCREEN_WIDTH; ++x)
                    pixels.push_back(f.pixels[size_t(SCREEN_Y + y) * f.width + SCREEN_X + x]);
            frames.insert(screen_hash(pixels));
        });
    }
    app_settings_path = "vornik.ini";
    start_up();
    win_main(win::GetModuleHandleA(nullptr), nullptr, nullptr, 0);
    FILE* out = std::tmpfile();
    session_end(out, err);
    std::rewind(out);
    char buffer[256] = {};
    const size_t n = std::fread(buffer, 1, sizeof buffer - 1, out);
    *line = std::string(buffer, n);
    std::fclose(out);
    std::fclose(err);
    headless::reset();
    return frames;
}

class Wine : public winetest::WineTest {
   protected:
    // The program runs on a Japanese system, as it was written for one: its texts are in
    // code page 932, which the system's ANSI functions read in the system's code page (on
    // another, the arrow keys' names come out wrong).
    void start_windows(const std::vector<std::string>& args = {},
                       const std::string& program = VORNIK_WINDOWS_PROGRAM) {
        std::vector<std::string> all{program};
        all.insert(all.end(), args.begin(), args.end());
        start({"LC_ALL=ja_JP.UTF-8", "LANG=ja_JP.UTF-8"}, all);
    }

    static void keys(const std::vector<std::string>& names) {
        for (const std::string& k : names) {
            EXPECT_TRUE(sdltest::xdotool({"key", k}));
            std::this_thread::sleep_for(80ms);
        }
    }

    // Waits for GAME START to end by itself. The pointer rests on the skin: without a window
    // manager the keys go to the window under it.
    void wait_for_play() {
        const Geometry f = frame();
        EXPECT_TRUE(sdltest::xdotool(
            {"mousemove", std::to_string(f.x + SKIN_X), std::to_string(f.y + SKIN_Y)}));
        EXPECT_TRUE(wait_for_shot(15000,
                                  [](const Shot& s, const Geometry& f) {
                                      return e2e::cursor_column(s, f.x, f.y, 5) >= 0 &&
                                             !e2e::shows(s, f.x, f.y, "start");
                                  }))
            << "GAME START did not end by itself" << ended();
    }

    // How many windows of the program the X server holds (the frame, a menu, each box; not
    // the input method's 1 x 1 one): Wine makes one X window for each.
    static int program_windows() {
        const sdltest::Result tree = sdltest::run({"xwininfo", "-root", "-tree"});
        std::istringstream lines(tree.out);
        std::string line;
        int n = 0;
        while (std::getline(lines, line))
            n += line.find("(\"vornik.exe\" \"vornik.exe\")") != std::string::npos &&
                 line.find(" 1x1+") == std::string::npos;
        return n;
    }

    static bool windows_become(int n, int ms = 10000) {
        return sdltest::wait_until(
            ms, [n] { return program_windows() == n; }, 50);
    }

    // Right-clicks the skin once nothing but the frame shows, and waits for the menu.
    void open_windows_menu() {
        ASSERT_TRUE(windows_become(1)) << program_windows() << " windows, not the frame alone";
        const Geometry f = frame();
        const int mx = f.x + SKIN_X, my = f.y + SKIN_Y;
        ASSERT_TRUE(
            sdltest::xdotool({"mousemove", std::to_string(mx), std::to_string(my), "click", "3"}));
        ASSERT_TRUE(windows_become(2)) << "no menu after a right click on the skin" << ended();
    }

    void choose(MenuItem item) {
        open_windows_menu();
        if (HasFatalFailure()) return;
        std::vector<std::string> presses(size_t(item), "Down");
        presses.push_back("Return");
        keys(presses);
    }

    // Clicks the middle of a dialog's control given in dialog units, its box found by caption
    // (its X window is the box's client area); the units are the box's own, read from its
    // client size against the template's.
    static void click_control(unsigned long box, int template_width, int template_height, int x,
                              int y, int width, int height) {
        const Geometry g = sdltest::window_geometry(box);
        ASSERT_GT(g.width, 0);
        const int px = g.x + (x + width / 2) * g.width / template_width;
        const int py = g.y + (y + height / 2) * g.height / template_height;
        ASSERT_TRUE(
            sdltest::xdotool({"mousemove", std::to_string(px), std::to_string(py), "click", "1"}));
    }
};

TEST_F(Wine, StartsWithTheDeviceItsOutlineAndGameStart) {
    write_file("vornik.ini", "MOUSE=0\r\n");
    start_windows();
    ASSERT_FALSE(HasFatalFailure());
    // The skin inside the outline and the desktop outside it, pixel for pixel as the Linux
    // build shows them; the play screen shows a new game (its frames are the replay's test).
    e2e::StartCheck c;
    Geometry at;
    int score = -1;
    const bool shown = wait_for_shot(15000, [&](const Shot& s, const Geometry& f) {
        at = f;
        c = e2e::check_start(s, f.x, f.y, ROOT);
        score = e2e::read_score(s, f.x, f.y);
        return c.skin_wrong == 0 && c.outside_wrong == 0 && score == 0;
    });
    const Shot s = shot();
    e2e::write_window_png(s, at.x, at.y, std::string(VORNIK_SCREENSHOT_DIR) + "/start.png");
    EXPECT_TRUE(shown) << "skin " << c.skin_wrong << ", outside the outline " << c.outside_wrong
                       << " pixels unlike the Linux build, score " << score << ended();
}

// A drag on the skin moves the window by the pointer's travel, its outline and skin with it.
TEST_F(Wine, ADragOnTheSkinMovesTheDevice) {
    write_file("vornik.ini", "MOUSE=0\r\n");
    start_windows();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(windows_become(1));
    const Geometry before = frame();
    const std::string gx = std::to_string(before.x + SKIN_X),
                      gy = std::to_string(before.y + SKIN_Y);
    ASSERT_TRUE(sdltest::xdotool({"mousemove", gx,
                                  gy,          "mousedown",
                                  "1",         "sleep",
                                  "0.2",       "mousemove_relative",
                                  "--",        "100",
                                  "20",        "sleep",
                                  "0.05",      "mousemove_relative",
                                  "--",        "10",
                                  "10",        "sleep",
                                  "0.2",       "mouseup",
                                  "1"}));
    Geometry after;
    EXPECT_TRUE(sdltest::wait_until(5000,
                                    [&] {
                                        after = frame();
                                        return after.x == before.x + 110 &&
                                               after.y == before.y + 30;
                                    }))
        << "the window is at " << after.x << "," << after.y << ", from " << before.x << ","
        << before.y;
    e2e::StartCheck c;
    EXPECT_TRUE(wait_for_shot(5000,
                              [&](const Shot& s, const Geometry& f) {
                                  c = e2e::check_start(s, f.x, f.y, ROOT);
                                  return c.skin_wrong == 0 && c.outside_wrong == 0;
                              }))
        << "skin " << c.skin_wrong << ", outside " << c.outside_wrong << " pixels wrong";
}

TEST_F(Wine, KeysPlayAndTheMenuOpensAndClosesTheBoxes) {
    write_file("vornik.ini", "MOUSE=0\r\n");
    start_windows();
    ASSERT_FALSE(HasFatalFailure());
    wait_for_play();
    const Geometry f = frame();
    const int column = e2e::cursor_column(shot(), f.x, f.y, 5);
    ASSERT_GE(column, 0);
    keys({column > 0 ? "Left" : "Right"});
    EXPECT_TRUE(wait_for_shot(3000, [&](const Shot& s, const Geometry& g) {
        return e2e::cursor_column(s, g.x, g.y, 5) == column + (column > 0 ? -1 : 1);
    })) << "the cursor did not move";

    const struct {
        MenuItem item;
        const char* caption;
    } BOXES[] = {{MENU_HIGH_SCORE, "High Score"}, {MENU_VERSION, "Version"}};
    for (const auto& box : BOXES) {
        choose(box.item);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_NE(sdltest::find_window(box.caption, 5000), 0u) << "no " << box.caption << ended();
        const Geometry g = frame();
        const Shot s = shot();
        sdltest::save_screenshot(std::string(VORNIK_SCREENSHOT_DIR) + "/" + box.caption + ".png", 0,
                                 0, g.x + g.width, g.y + g.height);
        keys({"Return"});
        EXPECT_TRUE(sdltest::window_gone(box.caption, 5000)) << box.caption << " stayed open";
    }
    EXPECT_LT(program_.wait_exit(0), 0) << "the program ended" << ended();
}

TEST_F(Wine, KeyCustomizationRebindsAKeyAndExitSavesIt) {
    write_file("vornik.ini", "UP=38\r\nMOUSE=0\r\nHIGHTSCORE=123\r\n");
    start_windows();
    ASSERT_FALSE(HasFatalFailure());
    choose(MENU_KEY_CUSTOM);
    ASSERT_FALSE(HasFatalFailure());
    const unsigned long box = sdltest::find_window("Key-bord Custom", 5000);
    ASSERT_NE(box, 0u) << "no key customization box" << ended();
    ASSERT_TRUE(windows_become(2));                // the frame and the box
    click_control(box, 210, 209, 81, 45, 50, 14);  // Up
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(windows_become(3)) << "no capture box after Up";
    std::this_thread::sleep_for(200ms);  // its hook is set as it opens
    keys({"w"});
    ASSERT_TRUE(windows_become(2)) << "the capture box stayed open";
    const Geometry g = sdltest::window_geometry(box);
    sdltest::save_screenshot(std::string(VORNIK_SCREENSHOT_DIR) + "/key-custom.png", g.x, g.y,
                             g.width, g.height);
    click_control(box, 210, 209, 80, 190, 50, 14);  // OK
    ASSERT_TRUE(sdltest::window_gone("Key-bord Custom", 5000)) << "the box stayed open";
    choose(MENU_EXIT);
    ASSERT_EQ(program_.wait_exit(10000), 0) << ended();
    const std::string saved = file("vornik.ini");
    EXPECT_NE(saved.find("UP=87\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("HIGHTSCORE=123\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("MOUSE=0\r\n"), std::string::npos) << saved;
}

TEST_F(Wine, ALinuxRecordingReplaysToTheSameLineThroughTheSameFrames) {
    const std::string recording = std::string(VORNIK_GOLDEN_DIR) + "/keyboard.vrec";
    const std::string golden = read_text(std::string(VORNIK_GOLDEN_DIR) + "/keyboard.line");
    ASSERT_FALSE(golden.empty());
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(folder());
    std::string linux_line;
    const std::set<uint64_t> frames = linux_frames(recording, &linux_line);
    std::filesystem::current_path(here);
    ASSERT_EQ(linux_line, golden) << "the Linux build's own replay";
    ASSERT_GT(frames.size(), 100u);

    start_windows({"--replay", recording});
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(sdltest::xdotool({"mousemove", "790", "690"}));
    const Geometry f = frame();
    std::set<uint64_t> matched;
    int unmatched = 0, shots = 0;
    bool saved_unmatched = false;
    const int64_t deadline = sdltest::now_ms() + 90000;
    int status = -1;
    while (sdltest::now_ms() < deadline && (status = program_.wait_exit(0)) < 0) {
        Shot s;
        if (!sdltest::screenshot(&s)) continue;
        if (s.at(f.x + SKIN_X, f.y + SKIN_Y) == ROOT) break;  // the window has gone
        const std::vector<uint32_t> pixels = e2e::play_screen(s, f.x, f.y);
        const uint64_t h = screen_hash(pixels);
        if (frames.count(h)) {
            matched.insert(h);
        } else if (!matched.empty()) {  // before the first frame the window may be blank
            ++unmatched;
            if (!saved_unmatched) {
                e2e::write_window_png(s, f.x, f.y,
                                      std::string(VORNIK_SCREENSHOT_DIR) + "/unmatched.png");
                saved_unmatched = true;
            }
        }
        ++shots;
    }
    if (status < 0) status = program_.wait_exit(20000);
    EXPECT_EQ(status, 0) << ended();
    // The same line; a text stream of the Windows C runtime ends it with CR LF.
    EXPECT_EQ(std::regex_replace(file("stdout.txt"), std::regex("\r\n"), "\n"), golden) << ended();
    EXPECT_EQ(unmatched, 0) << "frames unlike every frame of the Linux build, of " << shots
                            << " (the first in " << VORNIK_SCREENSHOT_DIR << "/unmatched.png)";
    EXPECT_GE(matched.size(), 20u) << "too few frames were seen, of " << shots;
    std::printf("%zu distinct frames of %d screenshots equal the Linux build's\n", matched.size(),
                shots);
}

// Windows paths: a drive, backslashes, a folder that does not exist yet; the save's temporary
// goes beside the file and is gone afterwards.
TEST_F(Wine, SettingsNamedByAWindowsPathAreSavedThere) {
    const std::string windows_path =
        "Z:" + std::regex_replace(folder().string(), std::regex("/"), "\\") + "\\keep\\vornik.ini";
    start_windows({"--settings", windows_path});
    ASSERT_FALSE(HasFatalFailure());
    choose(MENU_EXIT);
    ASSERT_EQ(program_.wait_exit(10000), 0) << ended();
    EXPECT_EQ(file("stderr.txt"), "");
    const std::filesystem::path saved = folder() / "keep" / "vornik.ini";
    EXPECT_NE(read_text(saved.string()).find("HIGHTSCORE=0\r\n"), std::string::npos)
        << windows_path << " was not saved";
    for (const auto& entry : std::filesystem::directory_iterator(folder() / "keep"))
        EXPECT_TRUE(entry.path().filename() == "vornik.ini" ||
                    entry.path().filename() == ".vornik.lock")
            << entry.path() << " was left behind";
}

// The command line is the Linux build's: the same words on the standard output, the same
// status, for --version and --help, and an unknown option refused with status 2.
TEST_F(Wine, TheCommandLineAnswersAsTheLinuxBuildDoes) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--version"}, {"--help"}, {"--no-such-option"}}) {
        SCOPED_TRACE(args[0]);
        std::vector<std::string> on_linux{VORNIK_LINUX_PROGRAM},
            on_windows{wine_, VORNIK_WINDOWS_PROGRAM};
        on_linux.insert(on_linux.end(), args.begin(), args.end());
        on_windows.insert(on_windows.end(), args.begin(), args.end());
        const sdltest::Result linux_answer = sdltest::run(on_linux, 10000);
        const sdltest::Result windows_answer = sdltest::run(on_windows, 30000);
        EXPECT_EQ(windows_answer.code, linux_answer.code);
        EXPECT_EQ(std::regex_replace(windows_answer.out, std::regex("\r\n"), "\n"),
                  linux_answer.out);
    }
}

// A logoff or shutdown (Wine's end of the session: WM_QUERYENDSESSION, then WM_ENDSESSION)
// saves what the player must keep, as the Linux build does when its display goes away.
TEST_F(Wine, TheEndOfTheSessionSavesTheSettings) {
    start_windows({"--settings", "ended.ini"});
    ASSERT_FALSE(HasFatalFailure());
    std::this_thread::sleep_for(500ms);
    EXPECT_FALSE(std::filesystem::exists(folder() / "ended.ini"));
    const sdltest::Result ended_session = sdltest::run({"wineboot", "--end-session"}, 30000);
    EXPECT_EQ(ended_session.code, 0) << ended_session.out;
    EXPECT_GE(program_.wait_exit(10000), 0) << "the program did not end with the session";
    EXPECT_NE(file("ended.ini").find("HIGHTSCORE=0\r\n"), std::string::npos)
        << "nothing saved" << ended();
}

// Ctrl+C in the console that started the program (a console of console_ctrl.exe's, the
// program given it as cmd gives it) ends the program as the menu's Exit does: its console
// handler closes its windows, and the end of the program saves vornik.ini. Wine 8 sends no
// Ctrl+Break (GenerateConsoleCtrlEvent refuses it with ERROR_INVALID_HANDLE): that case is
// checked where the system sends it, and said so where it does not.
TEST_F(Wine, CtrlCInItsConsoleEndsTheProgramAndSavesTheSettings) {
    ASSERT_TRUE(std::filesystem::exists(VORNIK_CONSOLE_CTRL)) << VORNIK_CONSOLE_CTRL;
    const auto windows_path = [](const std::filesystem::path& p) {
        return "Z:" + std::regex_replace(p.string(), std::regex("/"), "\\");
    };
    for (const char* event : {"c", "break"}) {
        SCOPED_TRACE(event);
        write_file("ctrl.ini", "MOUSE=1\r\nHIGHTSCORE=77\r\n");
        const sdltest::Result r = sdltest::run(
            {wine_, VORNIK_CONSOLE_CTRL, event, "1000", windows_path(folder() / "report.txt"),
             windows_path(VORNIK_WINDOWS_PROGRAM), "--settings",
             windows_path(folder() / "ctrl.ini")},
            60000);
        const std::string report = file("report.txt");
        sdltest::run({"wineserver", "-w"}, 10000);
        if (std::string(event) == "break" && report.find("sent 0") != std::string::npos) {
            std::printf("Wine does not send Ctrl+Break: %s", report.c_str());
            continue;
        }
        EXPECT_EQ(report, "alive 1\nsent 1\nexit 0\n") << "status " << r.code;
        const std::string saved = file("ctrl.ini");
        for (const char* line : {"UP=38\r\n", "MOUSE=1\r\n", "HIGHTSCORE=77\r\n"})
            EXPECT_NE(saved.find(line), std::string::npos) << line << " not saved: " << saved;
    }
}

// The menu's Web opens the manual beside the program through the shell: Wine's shell hands a
// page to winebrowser, which starts the desktop's xdg-open, here a script on PATH that notes
// its arguments. The test prefix has no program for .html pages (it is made without Wine's
// HTML engine), as no Windows desktop lacks one: the test gives it Wine's own, and takes it
// away again for the last case. Without the manual beside the program, or without a program
// for pages, Web says so in a box and on standard error, and opens nothing.
TEST_F(Wine, TheWebCommandOpensTheManualBesideTheProgramOrSaysWhyNot) {
    const std::filesystem::path bin = folder() / "bin", opened = folder() / "opened.txt";
    std::filesystem::create_directories(bin);
    write_file("bin/xdg-open", "#!/bin/sh\necho \"$@\" >> '" + opened.string() + "'\n");
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    const std::string path = "PATH=" + bin.string() + ":" + std::getenv("PATH");
    const struct {
        const char* name;
        bool manual, association;
        const char* said;  // on standard error, after "vornik: cannot open the web page"
    } CASES[] = {
        {"the manual beside the program", true, true, nullptr},
        {"no manual", false, true, ": The game's manual was not found beside the program.\n"},
        {"no program for pages", true, false,
         " MANUAL: No program to open it could be started (the program Windows opens web pages "
         "with).\n"},
    };
    for (const auto& c : CASES) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> reg =
            c.association ? std::vector<std::string>{wine_, "reg", "add",      "HKCR\\.html",
                                                     "/ve", "/d",  "htmlfile", "/f"}
                          : std::vector<std::string>{wine_, "reg", "delete", "HKCR\\.html", "/f"};
        const sdltest::Result set = sdltest::run(reg, 30000);
        ASSERT_EQ(set.code, 0) << set.out;
        const std::string run = std::string("run-") + char('a' + (&c - CASES));
        const std::filesystem::path here = folder() / run;
        std::filesystem::create_directories(here / "doc");
        std::filesystem::copy_file(VORNIK_WINDOWS_PROGRAM, here / "vornik.exe");
        if (c.manual) write_file(run + "/doc/manual.html", "<p>manual</p>\n");
        std::filesystem::remove(opened);
        write_file("vornik.ini", "MOUSE=0\r\n");
        start({"LC_ALL=ja_JP.UTF-8", "LANG=ja_JP.UTF-8", path}, {(here / "vornik.exe").string()});
        ASSERT_FALSE(HasFatalFailure());
        choose(MENU_WEB);
        ASSERT_FALSE(HasFatalFailure());
        std::string said;
        if (!c.said) {
            EXPECT_TRUE(sdltest::wait_until(10000, [&] { return std::filesystem::exists(opened); }))
                << "nothing was opened" << ended();
            EXPECT_EQ(read_text(opened.string()),
                      "file://" + (here / "doc" / "manual.html").string() + "\n");
            EXPECT_TRUE(windows_become(1)) << "a box came up";
        } else {
            EXPECT_TRUE(windows_become(2)) << "no box says why" << ended();
            sdltest::save_screenshot(std::string(VORNIK_SCREENSHOT_DIR) + "/web-" + run + ".png", 0,
                                     0, 800, 700);
            keys({"Return"});
            EXPECT_TRUE(windows_become(1)) << "the box stayed open";
            EXPECT_FALSE(std::filesystem::exists(opened)) << read_text(opened.string());
            said = std::regex_replace(std::string("vornik: cannot open the web page") + c.said,
                                      std::regex("MANUAL"),
                                      "file:///Z:" + (here / "doc" / "manual.html").string());
        }
        choose(MENU_EXIT);
        EXPECT_EQ(program_.wait_exit(10000), 0) << ended();
        EXPECT_EQ(std::regex_replace(file("stderr.txt"), std::regex("\r\n"), "\n"), said);
    }
}

// Pads through XInput, whose library the program loads when it first reads the pads: with
// Wine's (no pad attached: the test's desktop has none) and with none at all (Wine's turned
// off), the program starts, nothing moves by itself, the keys play and Exit ends it.
TEST_F(Wine, WithWinesXInputOrNoneTheKeysPlayAndNoPadMoves) {
    const std::string overrides = std::getenv("WINEDLLOVERRIDES");
    for (const bool xinput : {true, false}) {
        SCOPED_TRACE(xinput ? "Wine's XInput" : "no XInput");
        write_file("vornik.ini", "MOUSE=0\r\n");
        start({"LC_ALL=ja_JP.UTF-8", "LANG=ja_JP.UTF-8", "WINEDEBUG=+loaddll",
               "WINEDLLOVERRIDES=" + overrides +
                   (xinput ? "" : ";xinput1_4,xinput1_3,xinput9_1_0=d")},
              {VORNIK_WINDOWS_PROGRAM});
        ASSERT_FALSE(HasFatalFailure());
        wait_for_play();
        const Geometry f = frame();
        const int column = e2e::cursor_column(shot(), f.x, f.y, 5);
        ASSERT_GE(column, 0);
        std::this_thread::sleep_for(1s);
        EXPECT_EQ(e2e::cursor_column(shot(), f.x, f.y, 5), column) << "the cursor moved by itself";
        keys({column > 0 ? "Left" : "Right"});
        EXPECT_TRUE(wait_for_shot(3000, [&](const Shot& s, const Geometry& g) {
            return e2e::cursor_column(s, g.x, g.y, 5) == column + (column > 0 ? -1 : 1);
        })) << "the cursor did not move";
        choose(MENU_EXIT);
        EXPECT_EQ(program_.wait_exit(10000), 0) << ended();
        // Wine's loader says which libraries came in.
        const bool loaded =
            std::regex_search(file("stderr.txt"), std::regex("Loaded L\"[^\"]*xinput1_4\\.dll\""));
        EXPECT_EQ(loaded, xinput) << file("stderr.txt");
    }
}

TEST_F(Wine, ThePlayersZipUnpacksAndPlays) {
    ASSERT_TRUE(std::filesystem::exists(VORNIK_WINDOWS_ZIP)) << VORNIK_WINDOWS_ZIP;
    const std::filesystem::path unpacked = folder() / "unpacked";
    std::filesystem::create_directories(unpacked);
    const sdltest::Result tar = sdltest::run(
        {"sh", "-c", "cd '" + unpacked.string() + "' && cmake -E tar xf '" VORNIK_WINDOWS_ZIP "'"},
        20000);
    ASSERT_EQ(tar.code, 0) << tar.out;
    const std::filesystem::path top = unpacked / std::filesystem::path(VORNIK_WINDOWS_ZIP).stem();
    for (const char* name : {"vornik.exe", "README.txt", "LICENSE.txt", "doc/manual.html"})
        EXPECT_TRUE(std::filesystem::is_regular_file(top / name)) << name << " is not in the zip";
    write_file("vornik.ini", "MOUSE=0\r\nHIGHTSCORE=4321\r\n");
    start_windows({}, (top / "vornik.exe").string());
    ASSERT_FALSE(HasFatalFailure());
    choose(MENU_HIGH_SCORE);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_NE(sdltest::find_window("High Score", 5000), 0u) << ended();
    keys({"Return"});
    EXPECT_TRUE(sdltest::window_gone("High Score", 5000));
    choose(MENU_EXIT);
    EXPECT_EQ(program_.wait_exit(10000), 0) << ended();
    EXPECT_NE(file("vornik.ini").find("HIGHTSCORE=4321\r\n"), std::string::npos);
}

// Where each box opens, the frame first dragged to the same place on both builds: High Score,
// Version and Key-bord Custom at the frame's corner (the template's place), moved onto the
// screen with their caption and frame above and left of them when the frame is at the
// screen's corner; the capture box centred on Key-bord Custom; the message box of a key in use
// centred on the screen. The builds' boxes differ in size (their fonts' averages differ), so a
// centred box is compared by its middle, to the half pixel that rounding gives.
class WineAndLinux : public Wine {
   protected:
    // A box's client area as its X window shows it, against the frame's corner.
    struct Placed {
        int x = -1, y = -1, width = 0, height = 0;
    };
    struct Boxes {
        Placed high_score, version, key_custom, plate, message;
    };

    // Runs `program` (the Windows one under Wine when `windows`), drags its frame to (x, y),
    // opens each box and says where it showed; Exit ends the program.
    Boxes boxes_at(bool windows, int x, int y) {
        Boxes b;
        const std::vector<std::string> env{"LC_ALL=ja_JP.UTF-8", "LANG=ja_JP.UTF-8"};
        write_file("vornik.ini", "MOUSE=0\r\n");
        if (windows) {
            program_path_ = wine_;
            start_windows();
        } else {
            program_path_ = VORNIK_LINUX_PROGRAM;
            start(env);
        }
        if (HasFatalFailure()) return b;
        const std::string build = windows ? "windows" : "linux";
        EXPECT_TRUE(windows_shown(1)) << ended();
        drag_frame_to(x, y);
        if (HasFatalFailure()) return b;
        const Geometry f = frame();
        auto placed = [&](unsigned long id) {
            const Geometry g = sdltest::window_geometry(id);
            return Placed{g.x - f.x, g.y - f.y, g.width, g.height};
        };
        const std::string shots = std::string(VORNIK_SCREENSHOT_DIR) + "/placed-" + build + "-" +
                                  std::to_string(x) + "-" + std::to_string(y) + "-";
        const struct {
            MenuItem item;
            const char* caption;
            Placed* out;
        } SIMPLE[] = {{MENU_HIGH_SCORE, "High Score", &b.high_score},
                      {MENU_VERSION, "Version", &b.version}};
        for (const auto& box : SIMPLE) {
            menu(windows, box.item);
            if (HasFatalFailure()) return b;
            const unsigned long id = sdltest::find_window(box.caption, 5000);
            EXPECT_NE(id, 0u) << "no " << box.caption << ended();
            if (id == 0) return b;
            *box.out = placed(id);
            keys({"Return"});
            EXPECT_TRUE(sdltest::window_gone(box.caption, 5000)) << box.caption << " stayed open";
        }
        menu(windows, MENU_KEY_CUSTOM);
        if (HasFatalFailure()) return b;
        const unsigned long help = sdltest::find_window("Key-bord Custom", 5000);
        EXPECT_NE(help, 0u) << "no key customization box" << ended();
        if (help == 0) return b;
        b.key_custom = placed(help);
        click_control(help, 210, 209, 81, 45, 50, 14);  // Up
        if (HasFatalFailure()) return b;
        EXPECT_TRUE(windows_shown(3)) << "no capture box after Up";
        const unsigned long plate = unnamed_window();
        b.plate = placed(plate);
        sdltest::save_screenshot(shots + "plate.png", 0, 0, 800, 700);
        std::this_thread::sleep_for(200ms);  // its hook is set as it opens
        keys({"Return"});                    // Next's key: refused with the message box
        unsigned long message = 0;
        EXPECT_TRUE(sdltest::wait_until(5000, [&] {
            message = unnamed_window(help);
            return message != 0 && message != plate;
        })) << "no message box for a key in use";
        b.message = placed(message);
        sdltest::save_screenshot(shots + "message.png", 0, 0, 800, 700);
        keys({"Return"});
        EXPECT_TRUE(windows_shown(2)) << "the message box stayed open";
        click_control(help, 210, 209, 80, 190, 50, 14);  // OK
        EXPECT_TRUE(sdltest::window_gone("Key-bord Custom", 5000)) << "the box stayed open";
        menu(windows, MENU_EXIT);
        EXPECT_EQ(program_.wait_exit(10000), 0) << ended();
        return b;
    }

   private:
    // The program's shown windows, its frame's among them: Wine names its class after the
    // program's file, the Linux build after the program.
    static std::vector<unsigned long> shown_windows() {
        std::vector<unsigned long> ids;
        const sdltest::Result r =
            sdltest::run({"xdotool", "search", "--onlyvisible", "--class", "^vornik(\\.exe)?$"});
        std::istringstream lines(r.out);
        std::string line;
        while (std::getline(lines, line)) {
            const unsigned long id = std::strtoul(line.c_str(), nullptr, 10);
            if (id != 0 && sdltest::window_geometry(id).width > 1) ids.push_back(id);
        }
        return ids;
    }
    static bool windows_shown(size_t n) {
        return sdltest::wait_until(
            10000, [n] { return shown_windows().size() == n; }, 50);
    }
    // The shown window of the program that is neither the frame nor `other`: a box without a
    // caption, or one whose caption X cannot name (Japanese).
    unsigned long unnamed_window(unsigned long other = 0) const {
        for (unsigned long id : shown_windows()) {
            if (id == frame_id_ || id == other) continue;
            const sdltest::Result name =
                sdltest::run({"xdotool", "getwindowname", std::to_string(id)});
            if (name.out.find("Key-bord") == std::string::npos) return id;
        }
        return 0;
    }

    void menu(bool windows, MenuItem item) {
        if (windows) {
            choose(item);
        } else {
            choose_from_menu(item);
        }
    }

    void drag_frame_to(int x, int y) {
        const Geometry before = frame();
        ASSERT_GE(before.x, 0);
        if (before.x == x && before.y == y) return;
        const int dx = x - before.x, dy = y - before.y;
        ASSERT_TRUE(sdltest::xdotool({"mousemove",
                                      std::to_string(before.x + SKIN_X),
                                      std::to_string(before.y + SKIN_Y),
                                      "mousedown",
                                      "1",
                                      "sleep",
                                      "0.2",
                                      "mousemove_relative",
                                      "--",
                                      std::to_string(dx / 2),
                                      std::to_string(dy / 2),
                                      "sleep",
                                      "0.05",
                                      "mousemove_relative",
                                      "--",
                                      std::to_string(dx - dx / 2),
                                      std::to_string(dy - dy / 2),
                                      "sleep",
                                      "0.2",
                                      "mouseup",
                                      "1"}));
        Geometry after;
        ASSERT_TRUE(sdltest::wait_until(5000,
                                        [&] {
                                            after = frame();
                                            return after.x == x && after.y == y;
                                        }))
            << "the frame is at " << after.x << "," << after.y << ", not " << x << "," << y;
        // Wine's window has lost the keyboard after the drag, and without a window manager
        // nothing gives it back: given here, as a desktop would.
        ASSERT_TRUE(sdltest::xdotool({"windowfocus", std::to_string(frame_id_)}));
    }
};

TEST_F(WineAndLinux, EachBoxOpensWhereTheWindowsBuildOpensIt) {
    // The window rectangle of a box whose client area is `p`: a 3-pixel frame, a 19-pixel
    // caption above; its middle, doubled (whole numbers).
    const auto middle2 = [](const Placed& p, bool caption) {
        const int top = caption ? 22 : 3;
        return std::pair<int, int>{2 * (p.x - 3) + p.width + 6,
                                   2 * (p.y - top) + p.height + top + 3};
    };
    for (const std::pair<int, int>& at : {std::pair<int, int>{0, 0}, {150, 30}}) {
        SCOPED_TRACE(::testing::Message() << "the frame at " << at.first << "," << at.second);
        const Boxes w = boxes_at(true, at.first, at.second);
        ASSERT_FALSE(HasFatalFailure());
        const Boxes l = boxes_at(false, at.first, at.second);
        ASSERT_FALSE(HasFatalFailure());
        std::printf("frame at %d,%d: box, its place against the frame and size, Windows | Linux\n",
                    at.first, at.second);
        for (const auto& [name, a, b] :
             {std::tuple<const char*, Placed, Placed>{"High Score", w.high_score, l.high_score},
              {"Version", w.version, l.version},
              {"Key-bord Custom", w.key_custom, l.key_custom},
              {"capture box", w.plate, l.plate},
              {"message box", w.message, l.message}}) {
            std::printf("  %-16s %4d,%4d %4dx%-4d | %4d,%4d %4dx%d\n", name, a.x, a.y, a.width,
                        a.height, b.x, b.y, b.width, b.height);
        }
        // At the frame's corner; at the screen's, moved right and down by the frame and caption.
        const int x = at.first == 0 ? 3 : 0, y = at.second == 0 ? 22 : 0;
        for (const Placed& p :
             {w.high_score, w.version, w.key_custom, l.high_score, l.version, l.key_custom}) {
            EXPECT_EQ(p.x, x);
            EXPECT_EQ(p.y, y);
        }
        // The capture box's middle 3 pixels right and down of the key box's window's middle,
        // its window's corner (3 pixels out) put where centring its client area puts it.
        for (const auto& [box, plate] :
             {std::pair<Placed, Placed>{w.key_custom, w.plate}, {l.key_custom, l.plate}}) {
            const auto [hx, hy] = middle2(box, true);
            EXPECT_NEAR(2 * plate.x + plate.width - hx, 6, 1);
            EXPECT_NEAR(2 * plate.y + plate.height - hy, 6, 1);
        }
        // The message box's window in the middle of the 800 x 700 screen.
        for (const Placed& m : {w.message, l.message}) {
            const auto [mx, my] =
                middle2({m.x + at.first, m.y + at.second, m.width, m.height}, true);
            EXPECT_NEAR(mx, 800, 1);
            EXPECT_NEAR(my, 700, 1);
        }
    }
}

// Needs no Wine: the resource compiler of the Windows build reads the one script into the same
// dialogs as tools/rcembed does for this build: every control's kind, text, id, place, size
// (an icon takes its picture's) and whether it is a tab stop or starts a group.
TEST(WindowsProgram, TheResourceCompilerReadsTheScriptAsTheLinuxBuildDoes) {
    const sdltest::Result rc = sdltest::run(
        {"sh", "-c",
         "cd '" VORNIK_RESOURCES "' && i686-w64-mingw32-windres -i vornik.rc -O rc 2>&1"},
        20000);
    ASSERT_EQ(rc.code, 0) << "i686-w64-mingw32-windres (scripts/install-deps check): " << rc.out;
    const struct {
        win::DialogControlKind kind;
        const char* word;
    } KIND_WORDS[] = {{win::CONTROL_DEFPUSHBUTTON, "DEFPUSHBUTTON"},
                      {win::CONTROL_PUSHBUTTON, "PUSHBUTTON"},
                      {win::CONTROL_GROUPBOX, "GROUPBOX"},
                      {win::CONTROL_LTEXT, "LTEXT"},
                      {win::CONTROL_CTEXT, "CTEXT"},
                      {win::CONTROL_ICON, "ICON"},
                      {win::CONTROL_AUTORADIOBUTTON, "AUTORADIOBUTTON"}};
    const std::regex DIALOG("^\"([A-Z-]+)\" DIALOG ");
    const std::regex CONTROL(
        "^  ([A-Z]+) (\"[^\"]*\"|[0-9]+), (-?[0-9]+), ([0-9]+), ([0-9]+), ([0-9]+), ([0-9]+), "
        "0x([0-9a-f]+)$");
    constexpr unsigned long TAB_STOP = 0x00010000, GROUP = 0x00020000;  // the system's bits
    std::istringstream lines(rc.out);
    std::string line;
    const win::DialogTemplate* dialog = nullptr;
    int index = 0, dialogs = 0, controls = 0;
    while (std::getline(lines, line)) {
        std::smatch m;
        if (std::regex_search(line, m, DIALOG)) {
            const std::string name = m[1];
            win::HMODULE module = win::GetModuleHandleA(nullptr);
            win::HRSRC found = win::FindResourceA(module, name.c_str(), win::RT_DIALOG);
            ASSERT_NE(found, nullptr) << name << " is not in the Linux build";
            dialog = static_cast<const win::DialogTemplate*>(
                win::LockResource(win::LoadResource(module, found)));
            index = 0;
            ++dialogs;
            continue;
        }
        if (!dialog || !std::regex_match(line, m, CONTROL)) continue;
        SCOPED_TRACE(line);
        ASSERT_LT(index, dialog->control_count);
        const win::DialogControlTemplate& c = dialog->controls[index++];
        const char* word = "";
        for (const auto& k : KIND_WORDS)
            if (k.kind == c.kind) word = k.word;
        EXPECT_EQ(m[1].str(), word);
        const std::string text = m[2].str();
        if (c.kind == win::CONTROL_ICON) {
            EXPECT_EQ(text, std::to_string(uintptr_t(c.text)));
        } else {
            std::string written(1, '"');  // as the compiler writes it back: \n escaped
            for (const char* p = c.text; *p; ++p) {
                if (*p == '\n') {
                    written.append("\\n");
                } else {
                    written.push_back(*p);
                }
            }
            written.push_back('"');
            EXPECT_EQ(text, written);
        }
        EXPECT_EQ(std::stoi(m[3]), c.id);
        EXPECT_EQ(std::stoi(m[4]), c.x);
        EXPECT_EQ(std::stoi(m[5]), c.y);
        if (c.kind != win::CONTROL_ICON) {
            EXPECT_EQ(std::stoi(m[6]), c.cx);
            EXPECT_EQ(std::stoi(m[7]), c.cy);
        }
        const unsigned long style = std::stoul(m[8], nullptr, 16);
        EXPECT_EQ((style & TAB_STOP) != 0, (c.style & win::WS_TABSTOP) != 0) << "tab stop";
        EXPECT_EQ((style & GROUP) != 0, (c.style & win::WS_GROUP) != 0) << "group";
        ++controls;
    }
    EXPECT_EQ(dialogs, 4) << rc.out;
    EXPECT_GT(controls, 20);
}

// Needs no Wine: what the program imports is read from its file.
TEST(WindowsProgram, ImportsOnlyTheSystemsLibraries) {
    ASSERT_TRUE(std::filesystem::exists(VORNIK_WINDOWS_PROGRAM)) << VORNIK_WINDOWS_PROGRAM;
    const sdltest::Result dump =
        sdltest::run({"i686-w64-mingw32-objdump", "-p", VORNIK_WINDOWS_PROGRAM}, 20000);
    ASSERT_EQ(dump.code, 0) << "i686-w64-mingw32-objdump (scripts/install-deps --check)";
    EXPECT_NE(dump.out.find("file format pei-i386"), std::string::npos) << "not a 32-bit program";
    const std::set<std::string> SYSTEM = {"KERNEL32.dll", "USER32.dll",   "GDI32.dll", "WINMM.DLL",
                                          "SHELL32.dll",  "ADVAPI32.dll", "msvcrt.dll"};
    const std::regex DLL("DLL Name: ([^\\s]+)");
    std::set<std::string> imported;
    for (auto it = std::sregex_iterator(dump.out.begin(), dump.out.end(), DLL);
         it != std::sregex_iterator(); ++it)
        imported.insert((*it)[1]);
    EXPECT_TRUE(imported.count("USER32.dll") && imported.count("GDI32.dll")) << dump.out;
    for (const std::string& name : imported)
        EXPECT_TRUE(SYSTEM.count(name)) << name << " is not a library of the system";
}

}  // namespace
