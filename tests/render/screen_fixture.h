// A play screen alone on the headless desktop, over the made-up sheet of test_sheet.h, with a
// game record the test prepares; each paint() composes one frame that the test reads back.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/game.h"
#include "platform/headless/headless.h"
#include "platform/services/resource_table.h"
#include "platform/win/win.h"
#include "render/play_screen.h"
#include "render/sprites.h"
#include "sound/sound.h"
#include "tests/render/screen_setup.h"
#include "tests/render/test_sheet.h"

class ScreenFixture : public ::testing::Test {
   protected:
    static constexpr int SCREEN_LEFT = 200;  // where the play screen sits on the desktop
    static constexpr int SCREEN_TOP = 100;

    win::HWND window = nullptr;
    win::HINSTANCE instance = nullptr;  // the module whose resources the screen uses

    // `with_sheet` false leaves the sheet out of the program's resources.
    // Runs in open() just after the desktop's reset, before the window is made: what a test
    // schedules there happens while the window is being made (a message box it opens).
    std::function<void()> after_reset;
    // Changes a copy of the resource table before the window is made (a damaged sheet).
    std::function<void(std::vector<win::ResourceEntry>*)> adjust_resources;
    std::vector<win::ResourceEntry> resources;  // the table in use

    void open(bool with_sheet = true) {
        headless::reset();
        if (after_reset) after_reset();
        int count = 0;
        const win::ResourceEntry* table =
            test_sheet::table(nullptr, 0, &count, !with_sheet, /*with_sounds=*/true);
        resources.assign(table, table + count);
        if (adjust_resources) adjust_resources(&resources);
        instance = win::GetModuleHandleA(nullptr);
        game = GameState{};
        new_game_reset();
        game.game_flags = 0;  // the field itself, no banner
        screen_active = 0;
        cursor_shown = 1;
        window = open_play_screen(resources.data(), int(resources.size()), SCREEN_LEFT, SCREEN_TOP);
        ASSERT_NE(window, nullptr);
        play_sound(SOUND_STOP);
        pump();
    }

    void SetUp() override { open(); }

    void TearDown() override {
        headless::reset();
        platform::set_module_resources(nullptr, 0);
    }

    static void pump() {
        win::MSG msg;
        while (win::PeekMessageA(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
            win::TranslateMessage(&msg);
            win::DispatchMessageA(&msg);
        }
    }

    // One paint of the whole play screen, presented.
    void paint() {
        win::InvalidateRect(window, nullptr, win::FALSE);
        pump();
    }

    uint32_t rgb(int x, int y) const { return headless::pixel(window, x, y) & 0xFFFFFF; }
    // The sheet's picture seen at (x, y), -1 for none.
    int slot(int x, int y) const { return test_sheet::slot_of(rgb(x, y)); }
};
