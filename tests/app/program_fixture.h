// The whole program on the headless desktop: the real entry with the program's resources
// (only the sprite sheet swapped for the made-up one of tests/render/test_sheet.h, so frames
// can be read back by colour), scripted input and virtual time, in a fresh working folder.
//
// A test schedules what the player and the desktop do (headless::schedule_in) and what it
// wants to look at, then calls run(); run() returns when the program's entry returns.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "app/app.h"
#include "game/game.h"
#include "platform/headless/headless.h"
#include "platform/services/resource_table.h"
#include "platform/win/win.h"
#include "render/play_screen.h"
#include "sound/sound.h"
#include "tests/render/test_sheet.h"

class ProgramFixture : public ::testing::Test {
   protected:
    std::filesystem::path folder;  // the program's working folder
    std::filesystem::path old_folder;
    uint64_t started_ms = 0;  // virtual time at which the entry was called
    int result = 0;

    // A fresh desktop and no leftovers of a program that ran before in this process.
    static void fresh_desktop() {
        headless::reset();
        headless::audio_clear();
        use_resources(/*with_skin=*/true);
        play_sound(SOUND_STOP);
        app_active = 0;
        screen_window = nullptr;
        screen_active = 0;
        cursor_shown = 1;
    }

    void SetUp() override {
        fresh_desktop();
        old_folder = std::filesystem::current_path();
        char name[] = "/tmp/vornik-app-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder = name;
        std::filesystem::current_path(folder);
        // Nobody plays for ever: a program still running after ten virtual minutes is stuck.
        headless::on_stall([] {});
    }

    void TearDown() override {
        headless::reset();
        platform::set_module_resources(nullptr, 0);
        std::filesystem::current_path(old_folder);
        std::filesystem::remove_all(folder);
    }

    // The program's own resources with the made-up sheet; a build without embedded resources
    // gets a plain skin and short tones in their place.
    static void use_resources(bool with_skin, const win::ResourceEntry* base = nullptr,
                              int base_count = 0) {
        bool embedded = platform::embedded_resource_count > 0;
        if (!base) {
            base = platform::embedded_resources;
            base_count = platform::embedded_resource_count;
        }
        int count = 0;
        const win::ResourceEntry* table =
            test_sheet::table(base, base_count, &count, false, !embedded, with_skin && !embedded);
        platform::set_module_resources(table, count);
    }

    // Runs the program's entry until it returns.
    void run() {
        started_ms = headless::now_ms();
        headless::schedule_in(600000, [] {
            ADD_FAILURE() << "the program was still running after ten minutes";
            headless::close(nullptr);
        });
        start_up();  // as main() does before the entry
        result = win_main(win::GetModuleHandleA(nullptr), nullptr, nullptr, 0);
    }

    // Schedules `action` at `ms` after the entry is called (run() must follow).
    static void at(uint64_t ms, std::function<void()> action) {
        headless::schedule(headless::now_ms() + ms, std::move(action));
    }

    static win::HWND frame() { return screen_window ? win::GetParent(screen_window) : nullptr; }

    // A short game of moves and swaps: Space ends the banner at 100 ms, then ten keys (Left,
    // Up, Space, Right, Down, twice over) 100 ms apart from 320 ms, each changing the play
    // screen.
    static void play_moves_and_swaps() {
        at(100, [] { headless::key_press(win::VK_SPACE); });
        static constexpr int KEYS[] = {win::VK_LEFT, win::VK_UP, win::VK_SPACE, win::VK_RIGHT,
                                       win::VK_DOWN};
        for (int i = 0; i < 10; ++i) at(320 + 100 * i, [i] { headless::key_press(KEYS[i % 5]); });
    }

    // Looks at the frame window's last frame every 8 ms from `from_ms` until before `to_ms`,
    // and hands `look` each present not seen before with the frame window: at that pace no
    // present of a 32 ms step goes by unseen.
    using PresentLook = std::function<void(win::HWND, const headless::Frame&)>;
    static void look_at_presents(uint64_t from_ms, uint64_t to_ms, PresentLook look) {
        auto last_presents = std::make_shared<int>(0);
        auto shared_look = std::make_shared<PresentLook>(std::move(look));
        for (uint64_t ms = from_ms; ms < to_ms; ms += 8) {
            at(ms, [last_presents, shared_look] {
                win::HWND f = frame();
                headless::Frame shown = headless::last_frame(f);
                if (shown.presents == *last_presents) return;
                *last_presents = shown.presents;
                (*shared_look)(f, shown);
            });
        }
    }

    // The picture of the made-up sheet at (x, y) of the play screen's last presented frame.
    static int slot(int x, int y) {
        return test_sheet::slot_of(headless::pixel(screen_window, x, y) & 0xFFFFFF);
    }

    // The score as the play screen shows it, read from its seven digits; -1 if unreadable.
    static int shown_score() {
        int value = 0;
        for (int i = 0; i < 7; ++i) {
            int s = slot(17 + 20 * i + 3, 44);
            if (s < test_sheet::DIGIT_0 || s >= test_sheet::DIGIT_0 + 10) return -1;
            value = value * 10 + (s - test_sheet::DIGIT_0);
        }
        return value;
    }

    std::string settings_text() const {
        std::ifstream in(folder / "vornik.ini", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool settings_written() const { return std::filesystem::exists(folder / "vornik.ini"); }
};
