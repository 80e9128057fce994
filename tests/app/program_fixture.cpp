/*
 * Plays the user against the running program by turning frame positions and window lookups into
 * clicks and key presses. Input is issued at once, while waiting means queueing a callback with
 * later(), counted from the moment of the call. choose() and after_next_step() queue further
 * callbacks from inside earlier ones, so both return before their work is done.
 */
#include "tests/app/program_helpers.h"

namespace dialog_program {

using namespace win;

namespace {
constexpr uint64_t STEP_MS = 5;  // between the player's keys, virtual ms
}

void DialogProgram::later(uint64_t ms, std::function<void()> action) {
    headless::schedule_in(ms, std::move(action));
}

POINT DialogProgram::on_frame(int x, int y) {
    POINT p{x, y};
    ClientToScreen(frame(), &p);
    return p;
}

void DialogProgram::right_click(int frame_x, int frame_y) {
    POINT p = on_frame(frame_x, frame_y);
    headless::click(p.x, p.y, backend::BUTTON_RIGHT);
}

HWND DialogProgram::menu_window() {
    return FindWindowA(platform::MENU_CLASS, nullptr);
}

HWND DialogProgram::box(const char* caption) {
    return FindWindowA(platform::DIALOG_CLASS, caption);
}

HWND DialogProgram::plate() {
    return FindWindowA(platform::DIALOG_CLASS, "");
}

void DialogProgram::click_on(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    headless::click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// Polls every virtual millisecond until phase_ticks differs from the value read here; while the
// game takes no step, it keeps polling.
void DialogProgram::after_next_step(std::function<void()> action) {
    const int32_t ticks = game.phase_ticks;
    later(1, [ticks, action] {
        if (game.phase_ticks != ticks) {
            action();
        } else {
            after_next_step(action);
        }
    });
}

void DialogProgram::choose(MenuItem item, std::function<void()> then) {
    right_click(SKIN_X, SKIN_Y);
    later(STEP_MS, [item, then] {
        // Without a menu the chain stops here and `then` never runs.
        if (!menu_window()) {
            ADD_FAILURE() << "no menu opened";
            return;
        }
        // Down once lights the first item.
        for (int i = 0; i <= int(item); ++i)
            later(uint64_t(i) * STEP_MS, [] { headless::key_press(VK_DOWN); });
        // Enter follows the last Down by one step: ITEM_HIGH_SCORE (2) gets Downs at 0, 5 and 10
        // ms, Enter at 15, `then` at 35.
        later(uint64_t(item + 1) * STEP_MS, [then] {
            headless::key_press(VK_RETURN);
            if (then) later(4 * STEP_MS, then);
        });
    });
}

void DialogProgram::press(int key, std::function<void()> then) {
    headless::key_press(key);
    if (then) later(STEP_MS, then);
}

void DialogProgram::end_program() {
    headless::close(frame());
}

std::string DialogProgram::text_of(HWND w) {
    char buffer[128] = {};
    // Text over 127 bytes is cut to leave room for the terminator.
    GetWindowTextA(w, buffer, sizeof buffer);
    return buffer;
}

}  // namespace dialog_program
