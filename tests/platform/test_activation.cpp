// Activation, focus and the keyboard.
#include "platform/windowing/window_internal.h"
#include "support.h"

namespace layer_test {
namespace {

using namespace win;

// The activation messages in order, as "window:message:value".
std::vector<std::string> activation_log(HWND a, HWND b) {
    std::vector<std::string> out;
    for (const Logged& l : logged) {
        // A window that is neither a nor b is logged as "?", so an unexpected third window makes
        // the comparison fail and is not silently skipped.
        const char* who = l.window == a ? "a" : l.window == b ? "b" : "?";
        switch (l.message) {
            case WM_ACTIVATEAPP:
                out.push_back(std::string(who) + ":app:" + std::to_string(l.wparam));
                break;
            case WM_ACTIVATE:
                // The low word is the state: 0 deactivated, 1 activated, 2 activated by a click.
                // The high word tells whether the window is minimized and is cut off, so that it
                // cannot change the text.
                out.push_back(std::string(who) + ":activate:" + std::to_string(LOWORD(l.wparam)));
                break;
            case WM_SETFOCUS:
                out.push_back(std::string(who) + ":setfocus");
                break;
            case WM_KILLFOCUS:
                out.push_back(std::string(who) + ":killfocus");
                break;
            // Paint, size, mouse and other messages are dropped, which lets the tests compare the
            // whole list exactly.
            default:
                break;
        }
    }
    return out;
}

class ActivationTest : public LayerTest {};

TEST_F(ActivationTest, FocusMovingBetweenTwoWindowsAndAwayFromTheProgram) {
    HWND a = make_top(0, 0, 100, 100);
    // Created hidden, so that it can be told about the program's activation without being a
    // candidate for the active window itself.
    HWND b = make_top(200, 0, 100, 100, false);
    EXPECT_EQ(GetActiveWindow(), nullptr);  // the desktop has not answered yet
    pump();
    EXPECT_EQ(activation_log(a, b),
              (std::vector<std::string>{"a:app:1", "b:app:1", "a:activate:1", "a:setfocus"}));
    EXPECT_EQ(GetActiveWindow(), a);
    EXPECT_EQ(GetFocus(), a);

    // Shown while the program is active: activated at once.
    logged.clear();
    // There is no pump before the check, so it holds only if the four messages are sent from
    // within ShowWindow and not left in the queue.
    ShowWindow(b, SW_SHOW);
    EXPECT_EQ(activation_log(a, b), (std::vector<std::string>{"a:activate:0", "b:activate:1",
                                                              "a:killfocus", "b:setfocus"}));
    for (const Logged& l : logged) {
        if (l.message != WM_ACTIVATE) continue;
        EXPECT_EQ(l.lparam, LPARAM(l.window == a ? b : a));  // the other window
    }
    // Handles whatever the show left waiting, so that it cannot land in the log after the clear
    // below.
    pump();

    // The desktop gives the focus back to a: no WM_ACTIVATEAPP, the program stays active.
    logged.clear();
    headless::focus(a);
    pump();
    EXPECT_EQ(activation_log(a, b), (std::vector<std::string>{"b:activate:0", "a:activate:1",
                                                              "b:killfocus", "a:setfocus"}));

    // Another program takes the focus: the program is told it is no longer active before its
    // window loses the focus.
    logged.clear();
    headless::focus_lost();
    pump();
    EXPECT_EQ(activation_log(a, b),
              (std::vector<std::string>{"a:activate:0", "a:app:0", "b:app:0", "a:killfocus"}));
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);

    // A click on b brings the program back, activated by the click, before the press.
    logged.clear();
    // b covers x 200 to 299 and y 0 to 99, so the point is inside b and outside a. The state
    // expected below is therefore b's, with 2 for a click.
    headless::click(250, 50);
    pump();
    std::vector<std::string> log = activation_log(a, b);
    EXPECT_EQ(log, (std::vector<std::string>{"a:app:1", "b:app:1", "b:activate:2", "b:setfocus"}));
    // activation_log leaves mouse messages out, so the order of activation and press needs this
    // second look at the same log.
    auto down = messages_of(b, {WM_ACTIVATE, WM_LBUTTONDOWN, WM_LBUTTONUP});
    EXPECT_EQ(down, (std::vector<UINT>{WM_ACTIVATE, WM_LBUTTONDOWN, WM_LBUTTONUP}));
}

// Both desktop events are queued before one pump. Handled one by one, the loss would add "app:0"
// entries and the gain "app:1" entries; the expected log has neither, just a plain switch from b
// to a.
TEST_F(ActivationTest, ALossAndAGainInOneBatchDoNotDeactivateTheProgram) {
    HWND a = make_top(0, 0, 100, 100);
    HWND b = make_top(200, 0, 100, 100, true);
    pump();
    ASSERT_EQ(GetActiveWindow(), b);
    logged.clear();
    headless::focus_lost();
    headless::focus(a);
    pump();
    EXPECT_EQ(activation_log(a, b), (std::vector<std::string>{"b:activate:0", "a:activate:1",
                                                              "b:killfocus", "a:setfocus"}));
}

TEST_F(ActivationTest, AProcedureKeepingTheDefaultAwayGetsNoFocus) {
    // Hidden at first, so that the hook below is in place before the window's first WM_ACTIVATE.
    HWND a = make_top(0, 0, 100, 100, false);
    on_message = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT* result) {
        if (h == a && m == WM_ACTIVATE) {
            *result = 0;
            // Returning true skips the default handling, and it is the default handling of
            // WM_ACTIVATE that sets the focus. The window thus ends up active without it.
            return true;
        }
        return false;
    };
    ShowWindow(a, SW_SHOW);
    pump();
    EXPECT_EQ(GetActiveWindow(), a);
    EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(ActivationTest, ShowingWithoutActivation) {
    HWND a = make_top(0, 0, 100, 100);
    pump();
    // Made directly because make_top takes no extended style. The menu covers 10 to 29 both ways,
    // on top of a, so the later click at (15, 15) is inside both windows and the single press
    // logged for the menu shows which one took it.
    HWND menu = CreateWindowExA(WS_EX_NOACTIVATE, "logged", "", DWORD(WS_POPUP), 10, 10, 20, 20, a,
                                nullptr, nullptr, nullptr);
    ShowWindow(menu, SW_SHOWNA);
    pump();
    EXPECT_EQ(GetActiveWindow(), a);
    headless::click(15, 15);  // on the menu: no activation either
    pump();
    EXPECT_EQ(GetActiveWindow(), a);
    EXPECT_EQ(messages_of(menu, {WM_LBUTTONDOWN}).size(), 1u);
}

TEST_F(ActivationTest, HidingOrDestroyingTheActiveBoxActivatesItsOwner) {
    HWND owner = make_top(0, 0, 100, 100);
    pump();
    HWND box = make_top(20, 20, 30, 30, true, owner, WS_POPUP | WS_CAPTION);
    pump();
    ASSERT_EQ(GetActiveWindow(), box);
    // The active window is read right after each of these calls, without a pump: the hand-over to
    // the owner has to be complete when the call returns.
    ShowWindow(box, SW_HIDE);
    EXPECT_EQ(GetActiveWindow(), owner);
    ShowWindow(box, SW_SHOW);
    EXPECT_EQ(GetActiveWindow(), box);
    logged.clear();
    DestroyWindow(box);
    EXPECT_EQ(GetActiveWindow(), owner);
    // Null looks at the messages of all logged windows: moving from box to owner stays inside the
    // program, so no window may hear of a program switch.
    EXPECT_EQ(messages_of(nullptr, {WM_ACTIVATEAPP}).size(), 0u);
    // The last window going away leaves the program inactive.
    logged.clear();
    DestroyWindow(owner);
    EXPECT_EQ(GetActiveWindow(), nullptr);
    // The log holds copies of the handles, so it can still be searched for a window that is gone.
    // The owner is deactivated before it gets WM_DESTROY.
    EXPECT_EQ(messages_of(owner, {WM_ACTIVATE, WM_ACTIVATEAPP, WM_DESTROY}),
              (std::vector<UINT>{WM_ACTIVATE, WM_ACTIVATEAPP, WM_DESTROY}));
}

TEST_F(ActivationTest, APressOnADisabledOwnerBringsItsBoxForward) {
    HWND owner = make_top(0, 0, 100, 100);
    pump();
    // Disabled before its box appears, the state an owner is in behind a modal dialog.
    EnableWindow(owner, FALSE);
    // Placed from x 200 on, clear of the owner, so the click at (50, 50) can only hit the disabled
    // window.
    HWND box = make_top(200, 0, 50, 50, true, owner, WS_POPUP | WS_CAPTION);
    pump();
    headless::focus(owner);  // the desktop tries to focus the disabled owner
    pump();
    EXPECT_EQ(GetActiveWindow(), box);
    logged.clear();
    headless::click(50, 50);
    pump();
    EXPECT_EQ(GetActiveWindow(), box);
    EXPECT_TRUE(messages_of(owner, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_ACTIVATE}).empty());
    headless::close(owner);  // the close box of a disabled window does nothing
    pump();
    EXPECT_TRUE(IsWindow(owner));
}

TEST_F(ActivationTest, TheDesktopsCloseRequestBecomesWmClose) {
    HWND a = make_top(0, 0, 100, 100);
    pump();
    headless::close(a);
    pump();
    // Nothing handles WM_CLOSE here, so the default handling destroys the window and WM_DESTROY
    // follows.
    EXPECT_EQ(messages_of(a, {WM_CLOSE, WM_DESTROY}), (std::vector<UINT>{WM_CLOSE, WM_DESTROY}));
    EXPECT_FALSE(IsWindow(a));
}

class KeyboardTest : public LayerTest {};

TEST_F(KeyboardTest, KeysGoToTheFocusWindowAndToTheKeyState) {
    HWND top = make_top(0, 0, 100, 100);
    HWND child = make_child(top, 0, 0, 10, 10);
    pump();
    SetFocus(child);
    // Reading the state clears its low bit, "pressed since the last read".
    GetAsyncKeyState(VK_RETURN);  // forget earlier presses
    logged.clear();
    headless::key_down(VK_RETURN);
    headless::key_repeat(VK_RETURN);
    pump();
    // 0x8000 means down now and 1 means pressed since the last read. This read uses up the 1, so
    // after the release both bits are expected to be 0.
    EXPECT_EQ(GetAsyncKeyState(VK_RETURN) & 0x8001, 0x8001);
    headless::key_up(VK_RETURN);
    pump();
    EXPECT_EQ(GetAsyncKeyState(VK_RETURN) & 0x8001, 0);
    // Each press, the repeat too, is followed by its character (TranslateMessage), before the
    // key's next message.
    ASSERT_EQ(logged.size(), 5u);
    for (const Logged& l : logged) {
        EXPECT_EQ(l.window, child);
        EXPECT_EQ(l.wparam, WPARAM(VK_RETURN));  // Enter's character is '\r', 13 too
    }
    EXPECT_EQ(messages_of(child),
              (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
    // Bit 30 tells whether the key was already down before this message.
    EXPECT_EQ(logged[0].lparam & (LPARAM(1) << 30), 0);  // first press
    EXPECT_NE(logged[2].lparam & (LPARAM(1) << 30), 0);  // auto-repeat: was down
    EXPECT_EQ(logged[3].lparam, logged[2].lparam);       // a character carries its key's flags
    // Bit 31 marks a release. The shift is done unsigned because bit 31 is the sign bit of a
    // 32-bit int.
    EXPECT_NE(logged[4].lparam & LPARAM(DWORD(1u << 31)), 0);
}

// While no window has the focus, the active window gets the keys as system keys.
TEST_F(KeyboardTest, WithoutAFocusWindowTheActiveOneGetsSystemKeys) {
    HWND top = make_top(0, 0, 100, 100);
    pump();
    ASSERT_EQ(GetActiveWindow(), top);
    // Takes the focus away but leaves top the active window, which is the case under test.
    SetFocus(nullptr);
    logged.clear();
    headless::key_press(VK_RETURN);
    pump();
    // WM_KEYDOWN, WM_KEYUP and WM_CHAR are asked for as well, so the check also proves that none
    // of them came.
    EXPECT_EQ(messages_of(top, {WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_CHAR}),
              (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSKEYUP}));
}

// The characters TranslateMessage makes: those every keyboard layout agrees on.
TEST_F(KeyboardTest, KeysMakeTheirCharactersWhereTheLayoutDoesNotDecide) {
    HWND top = make_top(0, 0, 100, 100);
    pump();
    // Letter keys have the code of the capital, so 'A' alone gives 'a' and only Shift gives 'A'.
    // Shift with '5' expects nothing because its character differs between layouts.
    const struct {
        int held;  // a key held down meanwhile, 0 for none
        int key;
        WPARAM character;  // 0: none
    } CASES[] = {
        {0, 'A', 'a'},        {VK_SHIFT, 'A', 'A'}, {0, '5', '5'},   {VK_SHIFT, '5', 0},
        {0, VK_SPACE, ' '},   {0, VK_ESCAPE, 27},   {0, VK_BACK, 8}, {0, VK_TAB, '\t'},
        {VK_CONTROL, 'A', 0}, {0, VK_LEFT, 0},      {0, VK_F1, 0},
    };
    for (const auto& c : CASES) {
        SCOPED_TRACE(c.key);
        // Pumped before the log is cleared, so the held key counts as down when the character is
        // made and its own messages stay out of the log.
        if (c.held) headless::key_down(c.held);
        pump();
        logged.clear();
        headless::key_down(c.key);
        headless::key_up(c.key);
        pump();
        // Released only after the pump above: the character depends on the held key still being
        // down while the press is handled.
        if (c.held) headless::key_up(c.held);
        pump();
        // Collected as a list, so a character that came twice fails as surely as a missing one.
        std::vector<WPARAM> characters;
        for (const Logged& l : logged)
            if (l.window == top && l.message == WM_CHAR) characters.push_back(l.wparam);
        EXPECT_EQ(characters,
                  c.character ? std::vector<WPARAM>{c.character} : std::vector<WPARAM>{});
    }
}

TEST_F(KeyboardTest, WithoutTheFocusKeysReachNoWindowButCountAsPressed) {
    HWND top = make_top(0, 0, 100, 100);
    pump();
    headless::focus_lost();
    pump();
    // Clears the low bit, so the 1 expected below can only come from the press that follows.
    GetAsyncKeyState(VK_LEFT);
    logged.clear();
    headless::key_down(VK_LEFT);
    pump();
    EXPECT_TRUE(messages_of(top, {WM_KEYDOWN}).empty());
    EXPECT_EQ(GetAsyncKeyState(VK_LEFT) & 0x8001, 0x8001);
    headless::key_up(VK_LEFT);
    pump();
}

TEST_F(KeyboardTest, LosingTheFocusReleasesTheKeys) {
    make_top(0, 0, 100, 100);
    pump();
    headless::key_down(VK_SPACE);
    pump();
    headless::focus_lost();
    pump();
    // Compared whole, without a mask: the press was not read before the focus went, and the loss
    // has to clear that bit along with the down state.
    EXPECT_EQ(GetAsyncKeyState(VK_SPACE), 0);
}

// Returning true keeps the key from the windows.
bool swallow_everything(WPARAM, LPARAM) {
    return true;
}

TEST_F(KeyboardTest, AKeyFilterSeesKeysFirstAndMaySwallowThem) {
    HWND top = make_top(0, 0, 100, 100);
    pump();
    platform::set_key_filter(swallow_everything);
    logged.clear();
    headless::key_press(VK_TAB);
    pump();
    EXPECT_TRUE(messages_of(top, {WM_KEYDOWN, WM_KEYUP}).empty());
    // Only the low bit is tested, since key_press has let the key go again.
    EXPECT_EQ(GetAsyncKeyState(VK_TAB) & 1, 1);  // the key state saw it all the same
    // Removing the filter also sets up the counter-check: the same key must now reach the window,
    // so the silence above was the filter's doing.
    platform::set_key_filter(nullptr);
    headless::key_press(VK_TAB);
    pump();
    EXPECT_EQ(messages_of(top, {WM_KEYDOWN, WM_KEYUP}), (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP}));
}

}  // namespace
}  // namespace layer_test
