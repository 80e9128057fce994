// The dialog layer's tests on the headless desktop: a module of test templates, an owner window
// of the logging class of tests/platform/support.h, a dialog procedure that logs what it gets,
// and helpers to script a modal box from inside its own loop.
//
// A modal call (DialogBoxParamA, TrackPopupMenu, MessageBoxA) returns only when its box is
// closed, so what the player does is scheduled first (headless::schedule_in) and runs inside
// the box's loop while it waits for messages.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/dialogs/dialog_internal.h"
#include "platform/headless/headless.h"
#include "platform/headless/headless_text.h"
#include "platform/win/win.h"
#include "tests/platform/support.h"

namespace dialog_test {

// Control ids of the template "TEST".
constexpr int ID_TWO = 10, ID_THREE = 11, ID_FOUR = 12;  // push buttons
constexpr int ID_LEFT_TEXT = 20, ID_CENTRED_TEXT = 21;
constexpr int ID_RADIO_A = 30, ID_RADIO_B = 31, ID_RADIO_C = 32;
// The menu 200: a menu bar whose popup has the items 501..504, a separator after the first.
constexpr int MENU_ID = 200;
constexpr int ITEM_FIRST = 501, ITEM_SECOND = 502, ITEM_THIRD = 503, ITEM_LAST = 504;

// Every message the test procedure got, low word of wParam for WM_COMMAND.
struct Got {
    win::UINT message;
    int id;  // WM_COMMAND: the low word; else 0
    win::LPARAM lparam;
};

class DialogTest : public layer_test::LayerTest {
   protected:
    void SetUp() override;
    void TearDown() override;

    win::HWND owner = nullptr;  // an active top-level window at (100, 80), 400 x 300

    // Runs template `name` owned by `owner` with the logging procedure; returns its result.
    win::INT_PTR run(const char* name, win::LPARAM param = 0);
    // Schedules `action` `ms` after now (virtual time).
    static void after(uint64_t ms, std::function<void()> action);

    static win::HWND dialog();                 // the active window (the open box)
    static win::HWND item(int id);             // a control of the open box
    static win::POINT centre_of(win::HWND w);  // screen pixels
    static void click_on(win::HWND w, int button = backend::BUTTON_LEFT);
    // Presses the keys one a millisecond from `start_ms` on, each in a batch of its own as a
    // player types them; a negative code is that key with Shift held.
    static void type(std::vector<int> keys, uint64_t start_ms = 10);
    static std::vector<int> commands();  // WM_COMMAND ids the procedure got, in order

   public:
    // What the procedure does with each message before it answers FALSE; returning true
    // answers TRUE instead.
    static std::function<bool(win::HWND, win::UINT, win::WPARAM, win::LPARAM)> handler;
    static std::vector<Got> got;
};

// The pixel size of `dlu` dialog units across (x) or down (y) in the dialogs' font.
int dlu_x(int dlu);
int dlu_y(int dlu);

}  // namespace dialog_test
