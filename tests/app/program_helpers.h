// The whole program on the headless desktop (ProgramFixture of tests/app/), with what the
// tests of its menu, its boxes and its key customization need: where things are, how the
// player reaches them, and steps timed against the game's own steps.
//
// The program's modal loops run inside run(); a test schedules the player's actions first and
// chains the next ones from inside each (later()), as the boxes open and close in turn.
#pragma once

#include <functional>
#include <string>

#include "platform/dialogs/dialog_internal.h"
#include "platform/headless/headless_text.h"
#include "tests/app/program_fixture.h"

namespace dialog_program {

// The menu's commands in their order, for choose().
enum MenuItem : int { ITEM_PAUSE, ITEM_KEYS, ITEM_HIGH_SCORE, ITEM_WEB, ITEM_VERSION, ITEM_EXIT };

// A place on the frame's skin outside the play screen, frame client pixels.
constexpr int SKIN_X = 30, SKIN_Y = 300;

class DialogProgram : public ProgramFixture {
   public:
    static void later(uint64_t ms, std::function<void()> action);
    // Screen point of a point of the frame window's client area.
    static win::POINT on_frame(int x, int y);
    static void right_click(int frame_x, int frame_y);
    static win::HWND menu_window();
    static win::HWND box(const char* caption);  // an open dialog or message box by caption
    static win::HWND plate();                   // the open key capture box
    static void click_on(win::HWND w);
    // Runs `action` about a millisecond after the game's next step.
    static void after_next_step(std::function<void()> action);
    // Opens the menu on the skin and chooses `item` with the arrows and Enter; `then` runs
    // once the command had time to open what it opens.
    static void choose(MenuItem item, std::function<void()> then = nullptr);
    // Presses one key in a batch of its own, then runs `then` a little later.
    static void press(int key, std::function<void()> then = nullptr);
    static void end_program();                // the desktop's close box on the frame window
    static std::string text_of(win::HWND w);  // its window text, code page 932
};

}  // namespace dialog_program
