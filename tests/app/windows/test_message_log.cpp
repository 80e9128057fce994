// The window procedures' messages on both builds for the same script: the Linux program on
// our layer, the Windows program under Wine on the system's own, each writing the message log
// (platform/own/message_log.h, VORNIK_MESSAGE_LOG) while xdotool plays the same start, keys,
// drag, menu, boxes, pause and exit on a private Xvfb. After a short normalisation the two
// logs must be the same, apart from the differences listed below with the reason each stays.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/e2e/e2e_checks.h"
#include "tests/app/windows/wine_test.h"
#include "tests/platform/sdl/xserver.h"

namespace {

using namespace std::chrono_literals;
using sdltest::Geometry;
using sdltest::Shot;

constexpr uint32_t ROOT = 0xFFFFFF;  // the test X server's root colour

struct Line {
    std::string window, how, message, wparam, lparam;
    // The line without its window: what the comparison of one window's messages looks at.
    std::string text() const { return how + " " + message + " " + wparam + " " + lparam; }
};

std::vector<Line> parse(const std::string& log) {
    std::vector<Line> lines;
    std::istringstream in(log);
    std::string row;
    while (std::getline(in, row)) {
        if (!row.empty() && row.back() == '\r') row.pop_back();
        std::vector<std::string> f;
        size_t start = 0;
        for (;;) {
            const size_t tab = row.find('\t', start);
            f.push_back(row.substr(start, tab == std::string::npos ? tab : tab - start));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        if (f.size() == 5) lines.push_back({f[0], f[1], f[2], f[3], f[4]});
    }
    return lines;
}

// What one system sends for reasons of its own, to every window: our layer does the same
// work without a message, and the program leaves these to the default procedure.
const char* const SYSTEM_ONLY[] = {
    // The system's window-position and style machinery (its default handling of
    // WM_WINDOWPOSCHANGED is what sends the WM_SIZE compared here).
    "0x0003",  // WM_MOVE
    "0x0024",  // WM_GETMINMAXINFO
    "0x0046",  // WM_WINDOWPOSCHANGING
    "0x0047",  // WM_WINDOWPOSCHANGED
    "0x007C",  // WM_STYLECHANGING
    "0x007D",  // WM_STYLECHANGED
    // The non-client area: the frame has none, the boxes' frames are the desktop's.
    "0x0081",  // WM_NCCREATE
    "0x0082",  // WM_NCDESTROY
    "0x0083",  // WM_NCCALCSIZE
    "0x0085",  // WM_NCPAINT
    "0x0086",  // WM_NCACTIVATE
    // Hit testing and the cursor's shape, asked at every pointer event; our layer tests the
    // region and the children itself.
    "0x0084",  // WM_NCHITTEST
    "0x0020",  // WM_SETCURSOR
    // Wine's bridge to the X window manager asking for icons, palettes and input methods.
    "0x007F",  // WM_GETICON
    "0x030F",  // WM_QUERYNEWPALETTE
    // When the system erases a background (as it shows a window, or in its first paint) is
    // its own: no class of the program has a brush, so an erase paints nothing.
    "WM_ERASEBKGND",
};

// The normalised log of each window of the program, in the order the window got them.
struct Windows {
    std::vector<std::string> names;               // in the order they first appear
    std::vector<std::vector<std::string>> lines;  // of each
    std::vector<std::string>& of(const std::string& name) {
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) return lines[i];
        names.push_back(name);
        lines.emplace_back();
        return lines.back();
    }
};

Windows normalised(const std::vector<Line>& log) {
    Windows out;
    std::vector<std::pair<std::string, std::string>> last_size;  // window, lParam
    bool frame_sized = false;
    bool in_menu = false;
    for (Line l : log) {
        bool system_only = false;
        for (const char* m : SYSTEM_ONLY) system_only = system_only || l.message == m;
        // The input method's messages (WM_IME_SETCONTEXT to WM_IME_KEYUP).
        if (l.message.rfind("0x02", 0) == 0) {
            const unsigned long n = std::stoul(l.message, nullptr, 16);
            system_only = system_only || (n >= 0x0281 && n <= 0x0291);
        }
        if (system_only) continue;
        // A menu's or a box's loop going idle: how often follows the clock.
        if (l.message == "WM_ENTERIDLE") continue;
        // The keys a menu's loop takes while it runs are the menu's: no procedure gets them,
        // and whether a loop takes one before or after acting on it is the system's.
        if (l.message == "WM_ENTERMENULOOP") in_menu = true;
        if (l.message == "WM_EXITMENULOOP") in_menu = false;
        if (in_menu && l.how == "queue" &&
            (l.message == "WM_KEYDOWN" || l.message == "WM_KEYUP" || l.message == "WM_CHAR"))
            continue;
        // A move with no button held: the desktop makes one whenever a window comes or goes
        // under a pointer that stays (X's enter events), and the script's moves come merged
        // as each desktop merges them. A drag's moves stay.
        if (l.message == "WM_MOUSEMOVE" && l.wparam == "0") continue;
        // The releases of Enter, which opens and closes the boxes: which window gets one
        // depends on whether it is taken before or after the focus moved to the box (a race
        // between the script's release and the box's opening, on both systems).
        if ((l.message == "WM_KEYUP" || l.message == "WM_SYSKEYUP") && l.wparam == "13") continue;
        if (l.message == "WM_SIZE") {
            // A size the window already had tells its procedure nothing; Windows repeats it
            // from its default handling of WM_WINDOWPOSCHANGED as windows are shown.
            bool repeated = false;
            for (auto& [window, size] : last_size) {
                if (window != l.window) continue;
                repeated = size == l.lparam;
                size = l.lparam;
            }
            if (repeated) continue;
            if (std::none_of(last_size.begin(), last_size.end(),
                             [&](const auto& w) { return w.first == l.window; }))
                last_size.emplace_back(l.window, l.lparam);
            // The frame is made at CW_USEDEFAULT: its first size is the system's choice.
            if (l.window == "vornik" && !frame_sized) l.lparam = "(default)";
            if (l.window == "vornik") frame_sized = true;
            // A box's size in pixels follows from the measures of the dialog font, which
            // differs between the systems.
            if (l.window != "vornik" && l.window != "window area") l.lparam = "(the font's)";
        }
        std::vector<std::string>& lines = out.of(l.window);
        const std::string t = l.text();
        // A run of the same message is one: paints follow the clock, moves the desktop's
        // merging.
        if (!lines.empty() && lines.back() == t) continue;
        lines.push_back(t);
    }
    return out;
}

std::string joined(const Windows& w) {
    std::string s;
    for (size_t i = 0; i < w.names.size(); ++i)
        for (const std::string& l : w.lines[i]) s += w.names[i] + " " + l + "\n";
    return s;
}

// The differences that stay: in the messages of one window (null: of each), lines of the
// Windows log and what our layer gives in their place (nothing, for a message it does not
// send; or lines only our layer gives). Each must still be there on both sides.
struct Difference {
    const char* window;
    std::vector<std::string> on_windows, on_linux;
    const char* why;
};
const Difference DIFFERENCES[] = {
    {nullptr, {}, {"send WM_SHOWWINDOW 0 0"}, "the system's EndDialog hides a box untold"},
    // An ending box takes the focus from its control before it goes (Windows does not say
    // so), and then gives it to the frame: the frame is told it came from the box, not from
    // the control that had it.
    {"vornik",
     {"send WM_ACTIVATE 1 HI-SCORE", "send WM_SETFOCUS HI-SCORE -"},
     {"send WM_ACTIVATE 1 HI-SCORE", "send WM_SETFOCUS button -"},
     "the frame's focus comes from the box"},
    {"vornik",
     {"send WM_ACTIVATE 1 ABOUT", "send WM_SETFOCUS ABOUT -"},
     {"send WM_ACTIVATE 1 ABOUT", "send WM_SETFOCUS button -"},
     "the frame's focus comes from the box"},
    {"HI-SCORE", {"send WM_SETFOCUS button -"}, {}, "the ending box takes the focus"},
    {"HI-SCORE", {"send WM_KILLFOCUS vornik -"}, {}, "and gives it to the frame"},
    {"ABOUT", {"send WM_SETFOCUS button -"}, {}, "the ending box takes the focus"},
    {"ABOUT", {"send WM_KILLFOCUS vornik -"}, {}, "and gives it to the frame"},
    // The boxes.
    {nullptr, {"send 0x0030 - -"}, {}, "WM_SETFONT: our layer has no font objects"},
    {nullptr, {"send 0x0135 - -"}, {}, "WM_CTLCOLORBTN: our controls draw the classic look"},
    {nullptr, {"send 0x0136 - -"}, {}, "WM_CTLCOLORDLG"},
    {nullptr, {"send 0x0138 - -"}, {}, "WM_CTLCOLORSTATIC"},
};

// Replaces every run of `from` in `lines` by `to`; how many there were.
int replace_all(std::vector<std::string>& lines, const std::vector<std::string>& from,
                const std::vector<std::string>& to) {
    int found = 0;
    for (size_t i = 0; i + from.size() <= lines.size();) {
        if (!std::equal(from.begin(), from.end(), lines.begin() + long(i))) {
            ++i;
            continue;
        }
        lines.erase(lines.begin() + long(i), lines.begin() + long(i + from.size()));
        lines.insert(lines.begin() + long(i), to.begin(), to.end());
        i += to.size();
        ++found;
    }
    return found;
}

class MessageLog : public winetest::WineTest {
   protected:
    static void key(const std::string& name) {
        EXPECT_TRUE(sdltest::xdotool({"key", name}));
        std::this_thread::sleep_for(100ms);
    }

    // Right-clicks the skin, waits for the menu over the point beside the click, and takes
    // the item `downs` presses of Down away.
    void choose(int downs) {
        const Geometry f = frame();
        const int mx = f.x + SKIN_X, my = f.y + SKIN_Y;
        const uint32_t skin = shot().at(mx + 10, my + 10);
        ASSERT_TRUE(
            sdltest::xdotool({"mousemove", std::to_string(mx), std::to_string(my), "click", "3"}));
        ASSERT_TRUE(wait_for_shot(
            5000, [&](const Shot& s, const Geometry&) { return s.at(mx + 10, my + 10) != skin; }))
            << "no menu" << ended();
        std::this_thread::sleep_for(200ms);
        for (int i = 0; i < downs; ++i) key("Down");
        key("Return");
    }

    void box(int downs, const char* caption) {
        choose(downs);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_NE(sdltest::find_window(caption, 5000), 0u) << "no " << caption << ended();
        std::this_thread::sleep_for(300ms);
        key("Return");
        ASSERT_TRUE(sdltest::window_gone(caption, 5000)) << caption << " stayed open";
        std::this_thread::sleep_for(300ms);
    }

    // The script; the log it wrote.
    std::vector<Line> play(bool on_windows) {
        const std::string log = on_windows ? "windows.log" : "linux.log";
        // A display of its own: the keyboard focus left by the program before is not this
        // one's (keys go to the window under the pointer only while nothing holds the focus).
        x_.stop();
        EXPECT_TRUE(x_.start("800x700x24"));
        write_file("vornik.ini", "MOUSE=0\r\n");
        // The pointer over no window where either system may place the frame.
        EXPECT_TRUE(sdltest::xdotool({"mousemove", "0", "0"}));
        const std::vector<std::string> env{"LC_ALL=ja_JP.UTF-8", "LANG=ja_JP.UTF-8",
                                           "VORNIK_MESSAGE_LOG=" + log};
        if (on_windows) {
            program_path_ = wine_;
            start(env, {VORNIK_WINDOWS_PROGRAM});
        } else {
            program_path_ = VORNIK_LINUX_PROGRAM;
            start(env);
        }
        if (HasFatalFailure()) return {};
        // Play: the keys go to the window under the pointer (no window manager).
        Geometry f = frame();
        EXPECT_TRUE(sdltest::xdotool(
            {"mousemove", std::to_string(f.x + SKIN_X), std::to_string(f.y + SKIN_Y)}));
        EXPECT_TRUE(wait_for_shot(15000,
                                  [](const Shot& s, const Geometry& g) {
                                      return e2e::cursor_column(s, g.x, g.y, 5) >= 0 &&
                                             !e2e::shows(s, g.x, g.y, "start");
                                  }))
            << "GAME START did not end" << ended();
        for (const char* k : {"Left", "Down", "space", "Up"}) key(k);
        // A drag of the device.
        f = frame();
        EXPECT_TRUE(sdltest::xdotool({"mousedown", "1", "sleep", "0.2", "mousemove_relative", "--",
                                      "100", "20", "sleep", "0.1", "mousemove_relative", "--", "10",
                                      "10", "sleep", "0.2", "mouseup", "1"}));
        EXPECT_TRUE(sdltest::wait_until(5000, [&] {
            const Geometry g = frame();
            return g.x == f.x + 110 && g.y == f.y + 30;
        })) << "the drag did not move the device";
        std::this_thread::sleep_for(300ms);
        box(3, "High Score");
        if (HasFatalFailure()) return {};
        box(5, "Version");
        if (HasFatalFailure()) return {};
        choose(1);  // Pause
        if (HasFatalFailure()) return {};
        std::this_thread::sleep_for(500ms);
        choose(6);  // Exit
        EXPECT_EQ(program_.wait_exit(15000), 0) << ended();
        if (on_windows) sdltest::run({"wineserver", "-w"}, 10000);
        return parse(file(log));
    }
};

TEST_F(MessageLog, TheSameScriptGivesTheProceduresTheSameMessagesOnBothBuilds) {
    const std::vector<Line> on_linux = play(false);
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<Line> on_windows = play(true);
    ASSERT_FALSE(HasFatalFailure());
    for (const std::vector<Line>* log : {&on_linux, &on_windows}) {
        EXPECT_TRUE(std::any_of(log->begin(), log->end(), [](const Line& l) {
            return l.window == "vornik" && l.message == "WM_ENTERIDLE" && l.wparam == "2";
        })) << "the menu's owner is not told the menu is idle";
        EXPECT_TRUE(std::any_of(log->begin(), log->end(), [](const Line& l) {
            return l.window == "vornik" && l.message == "WM_ENTERIDLE" && l.wparam == "0";
        })) << "a box's owner is not told the box is idle";
    }
    Windows l = normalised(on_linux), w = normalised(on_windows);
    write_file("linux.normalised", joined(l));
    write_file("windows.normalised", joined(w));
    for (const Difference& d : DIFFERENCES) {
        SCOPED_TRACE(d.why);
        int on_windows = 0, on_linux = 0;
        for (size_t i = 0; i < w.names.size(); ++i) {
            if (d.window && w.names[i] != d.window) continue;
            if (d.on_windows.empty()) {  // only ours: gone from ours
                on_linux += replace_all(l.of(w.names[i]), d.on_linux, {});
                continue;
            }
            on_windows += replace_all(w.lines[i], d.on_windows, d.on_linux);
            if (!d.on_linux.empty())
                on_linux += replace_all(l.of(w.names[i]), d.on_linux, d.on_linux);
        }
        if (!d.on_windows.empty()) {
            EXPECT_GT(on_windows, 0) << "no longer in the Windows log";
        }
        if (!d.on_linux.empty()) {
            EXPECT_GT(on_linux, 0) << "no longer in the Linux log";
        }
    }
    write_file("linux.compared", joined(l));
    write_file("windows.compared", joined(w));
    const sdltest::Result diff =
        sdltest::run({"diff", "-U3", (folder() / "linux.compared").string(),
                      (folder() / "windows.compared").string()},
                     5000);
    for (const char* name : {"vornik", "window area", "HI-SCORE", "ABOUT"}) {
        SCOPED_TRACE(name);
        EXPECT_GT(l.of(name).size(), 2u) << "too few messages on Linux";
        EXPECT_EQ(l.of(name), w.of(name)) << diff.out;
    }
    EXPECT_EQ(l.names.size(), w.names.size()) << joined(l) << joined(w);
}

}  // namespace
