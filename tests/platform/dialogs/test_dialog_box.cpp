// Modal dialogs from templates: their window, their owner, their loop, their keyboard and
// their controls as the player sees and uses them.
#include <algorithm>

#include "tests/platform/dialogs/layer_fixture.h"

namespace dialog_test {
namespace {

using namespace win;
using layer_test::messages_of;

TEST_F(DialogTest, WindowSizedFromDialogUnitsWithTheSystemsFrameAndCaption) {
    RECT client{}, box{}, text{};
    POINT origin{0, 0};
    std::string caption;
    bool topmost = true;
    after(10, [&] {
        HWND d = dialog();
        GetClientRect(d, &client);
        GetWindowRect(d, &box);
        ClientToScreen(d, &origin);
        GetWindowRect(item(ID_LEFT_TEXT), &text);
        char buffer[64] = {};
        GetWindowTextA(d, buffer, sizeof buffer);
        caption = buffer;
        topmost = headless::is_topmost(d);
        headless::close(d);
    });
    EXPECT_EQ(run("TEST"), 7);
    EXPECT_EQ(client.right, dlu_x(200));
    EXPECT_EQ(client.bottom, dlu_y(120));
    // The window rectangle holds a 3-pixel frame round the client area and a 19-pixel caption.
    EXPECT_EQ(origin.x - box.left, 3);
    EXPECT_EQ(origin.y - box.top, 3 + 19);
    EXPECT_EQ(box.right - origin.x, dlu_x(200) + 3);
    EXPECT_EQ(box.bottom - origin.y, dlu_y(120) + 3);
    EXPECT_EQ(text.left - origin.x, dlu_x(20));
    EXPECT_EQ(text.top - origin.y, dlu_y(20));
    EXPECT_EQ(text.right - text.left, dlu_x(80));
    EXPECT_EQ(caption, "Test box");
    EXPECT_FALSE(topmost);
}

// The client area opens at the template's place (0, 0) in the owner's client area; the whole
// window is then moved onto the work area, its left and top edges on it, its right and bottom
// edges the frame's 3 pixels inside it. The figures of the 800 x 700 rows are the Windows
// build's under Wine, for a box of 315 x 148 (its dialog units are other than ours: the cases
// with the box at an edge are given by its size).
TEST_F(DialogTest, ABoxOpensAtItsTemplatesPlaceOnItsOwnerKeptOnTheWorkArea) {
    const int w = dlu_x(200), h = dlu_y(120);
    const struct {
        int owner_x, owner_y;
        RECT area;
        int x, y;  // the client area's corner on the screen
    } CASES[] = {
        {400, 60, {0, 0, 800, 700}, 400, 60},
        {0, 0, {0, 0, 800, 700}, 3, 22},
        {-100, -50, {0, 0, 800, 700}, 3, 22},
        {600, 310, {0, 0, 800, 700}, 800 - 6 - w, 310},
        {200, 600, {0, 0, 800, 700}, 200, 700 - 6 - h},
        {0, 0, {0, 40, 1920, 1080}, 3, 40 + 22},
        // Larger than the area: its top-left corner on it.
        {50, 50, {100, 100, 100 + w / 2, 100 + h / 2}, 103, 122},
    };
    for (const auto& c : CASES) {
        SCOPED_TRACE(::testing::Message() << "owner at " << c.owner_x << "," << c.owner_y);
        headless::set_work_area(c.area.left, c.area.top, c.area.right - c.area.left,
                                c.area.bottom - c.area.top);
        SetWindowPos(owner, nullptr, c.owner_x, c.owner_y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        POINT at{0, 0};
        after(10, [&] {
            ClientToScreen(dialog(), &at);
            headless::close(dialog());
        });
        EXPECT_EQ(run("TEST"), 7);
        EXPECT_EQ(at.x, c.x);
        EXPECT_EQ(at.y, c.y);
    }
}

TEST_F(DialogTest, DialogUnitsComeFromTheFont) {
    // A quarter of the average letter width across, an eighth of the line height down.
    const int letters = platform::text_width("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz",
                                             platform::UI_TEXT_SIZE);
    const platform::DialogUnits u = platform::dialog_units(platform::UI_TEXT_SIZE);
    EXPECT_EQ(u.cx, (letters / 26 + 1) / 2);
    EXPECT_EQ(u.cy, platform::line_height(platform::UI_TEXT_SIZE));
    EXPECT_EQ(platform::text_size_of_points(9), 12);
}

TEST_F(DialogTest, OwnerDisabledAndInactiveWhileOpenActiveAgainAfter) {
    bool owner_enabled = true;
    HWND active = nullptr;
    size_t owner_clicks = 0;
    after(10, [&] {
        owner_enabled = IsWindowEnabled(owner) != FALSE;
        active = GetActiveWindow();
        layer_test::logged.clear();
        headless::click(110, 90);  // on the owner, beside the box
    });
    after(20, [&] {
        owner_clicks = messages_of(owner, {WM_LBUTTONDOWN, WM_LBUTTONUP}).size();
        EXPECT_NE(GetActiveWindow(), owner);  // the click brings the box forward
        headless::close(dialog());
    });
    layer_test::logged.clear();
    run("TEST");
    EXPECT_FALSE(owner_enabled);
    EXPECT_NE(active, owner);
    EXPECT_NE(active, nullptr);
    EXPECT_EQ(owner_clicks, 0u);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
    EXPECT_EQ(GetFocus(), owner);
    EXPECT_FALSE(IsWindow(active));
    // The owner was told: deactivated when the box opened, activated when it went.
    std::vector<UINT> activation;
    for (const layer_test::Logged& l : layer_test::logged) {
        if (l.window == owner && l.message == WM_ACTIVATE) activation.push_back(LOWORD(l.wparam));
    }
    ASSERT_FALSE(activation.empty());
    EXPECT_EQ(activation.back(), WA_ACTIVE);
}

TEST_F(DialogTest, InitDialogNamesTheFirstTabStopAndGetsTheParameter) {
    HWND focus = nullptr, ok = nullptr;
    // What the box is told of the focus: the control named to WM_INITDIALOG, then, as it is
    // activated, the focus coming to it from nowhere and going on to that control.
    WPARAM named = 0;
    std::vector<std::pair<UINT, WPARAM>> focus_told;
    handler = [&](HWND, UINT message, WPARAM wparam, LPARAM) {
        if (message == WM_INITDIALOG) named = wparam;
        if (message == WM_SETFOCUS || message == WM_KILLFOCUS)
            focus_told.emplace_back(message, wparam);
        return false;
    };
    after(10, [&] {
        focus = GetFocus();
        ok = item(IDOK);
        headless::close(dialog());
    });
    run("TEST", 1234);
    ASSERT_FALSE(got.empty());
    auto init = std::find_if(got.begin(), got.end(),
                             [](const Got& g) { return g.message == WM_INITDIALOG; });
    ASSERT_NE(init, got.end());
    EXPECT_EQ(init->lparam, 1234);
    EXPECT_EQ(focus, ok);
    EXPECT_NE(ok, nullptr);
    EXPECT_EQ(named, WPARAM(ok));
    ASSERT_GE(focus_told.size(), 2u);
    EXPECT_EQ(focus_told[0], std::make_pair(UINT(WM_SETFOCUS), WPARAM(0)));
    EXPECT_EQ(focus_told[1], std::make_pair(UINT(WM_KILLFOCUS), WPARAM(ok)));
}

// The owner hears the box disable it (WM_CANCELMODE first) and go idle while it is open.
TEST_F(DialogTest, TheOwnerIsToldOfTheBoxDisablingItAndGoingIdle) {
    layer_test::logged.clear();
    after(10, [&] { headless::close(dialog()); });
    run("TEST");
    EXPECT_EQ(messages_of(owner, {WM_CANCELMODE, WM_ENABLE}),
              (std::vector<UINT>{WM_CANCELMODE, WM_ENABLE, WM_ENABLE}));
    bool idle = false;
    for (const layer_test::Logged& l : layer_test::logged) {
        idle = idle || (l.window == owner && l.message == WM_ENTERIDLE &&
                        l.wparam == MSGF_DIALOGBOX && l.lparam != 0);
    }
    EXPECT_TRUE(idle);
}

TEST_F(DialogTest, EndDialogInInitDialogShowsNothing) {
    handler = [](HWND d, UINT m, WPARAM, LPARAM) {
        if (m == WM_INITDIALOG) EndDialog(d, 42);
        return false;
    };
    EXPECT_EQ(run("TEST"), 42);
    EXPECT_TRUE(headless::top_level_windows().size() == 1);  // only the owner ever showed
    EXPECT_EQ(GetActiveWindow(), owner);
    EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(DialogTest, OtherWindowsGetTheirMessagesMeanwhile) {
    after(10, [&] {
        layer_test::logged.clear();
        PostMessageA(owner, WM_USER + 5, 0, 0);
    });
    size_t delivered = 0;
    after(20, [&] {
        delivered = messages_of(owner, {WM_USER + 5}).size();
        headless::close(dialog());
    });
    run("TEST");
    EXPECT_EQ(delivered, 1u);
}

TEST_F(DialogTest, AQuitEndsTheBoxAndStaysForTheLoopOutside) {
    after(10, [] { PostQuitMessage(3); });
    run("TEST");
    MSG m{};
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, UINT(WM_QUIT));
    EXPECT_EQ(m.wParam, 3u);
    EXPECT_TRUE(IsWindowEnabled(owner));
}

// ---- Keyboard ----------------------------------------------------------------------------

struct KeysCase {
    const char* name;
    std::vector<int> keys;  // pressed one after another; a negative code with Shift held
    int focus_id;           // control with the focus after them
};
void PrintTo(const KeysCase& c, std::ostream* os) {
    *os << c.name;
}

class DialogKeys : public DialogTest, public ::testing::WithParamInterface<KeysCase> {};

TEST_P(DialogKeys, TabShiftTabAndArrowsMoveTheFocus) {
    const KeysCase& c = GetParam();
    int focus_id = -1;
    after(5, [&] {
        // Three is disabled: the keys pass over it. B is the group's checked radio button.
        EnableWindow(item(ID_THREE), FALSE);
        SendMessageA(item(ID_RADIO_B), BM_SETCHECK, BST_CHECKED, 0);
    });
    type(c.keys);
    after(50, [&] {
        focus_id = GetDlgCtrlID(GetFocus());
        headless::close(dialog());
    });
    run("TEST");
    EXPECT_EQ(focus_id, c.focus_id);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DialogKeys,
    ::testing::Values(KeysCase{"start", {}, IDOK}, KeysCase{"tab", {VK_TAB}, ID_TWO},
                      // Into the radio group at its checked button, then past the group.
                      KeysCase{"tab_twice", {VK_TAB, VK_TAB}, ID_RADIO_B},
                      KeysCase{"tab_thrice", {VK_TAB, VK_TAB, VK_TAB}, ID_FOUR},
                      KeysCase{"tab_round", {VK_TAB, VK_TAB, VK_TAB, VK_TAB}, IDOK},
                      KeysCase{"shift_tab", {-VK_TAB}, ID_FOUR},
                      KeysCase{"shift_tab_twice", {-VK_TAB, -VK_TAB}, ID_RADIO_B},
                      // The arrows stay inside a group: the radio buttons, round.
                      KeysCase{"radio_right", {VK_TAB, VK_TAB, VK_RIGHT}, ID_RADIO_C},
                      KeysCase{"radio_round", {VK_TAB, VK_TAB, VK_DOWN, VK_DOWN}, ID_RADIO_A},
                      KeysCase{"radio_up", {VK_TAB, VK_TAB, VK_UP}, ID_RADIO_A},
                      // OK and Two are one group of buttons (Three is disabled).
                      KeysCase{"buttons_right", {VK_RIGHT}, ID_TWO},
                      KeysCase{"buttons_left", {VK_LEFT}, ID_TWO}),
    [](const ::testing::TestParamInfo<KeysCase>& info) { return std::string(info.param.name); });

TEST_F(DialogTest, AnArrowChecksTheRadioButtonItMovesTo) {
    bool a = true, b = true, c = false;
    after(5, [&] { SendMessageA(item(ID_RADIO_B), BM_SETCHECK, BST_CHECKED, 0); });
    type({VK_TAB, VK_TAB, VK_TAB, VK_RIGHT});  // OK, Two, Three, B, then C
    after(20, [&] {
        a = SendMessageA(item(ID_RADIO_A), BM_GETCHECK, 0, 0) == BST_CHECKED;
        b = SendMessageA(item(ID_RADIO_B), BM_GETCHECK, 0, 0) == BST_CHECKED;
        c = SendMessageA(item(ID_RADIO_C), BM_GETCHECK, 0, 0) == BST_CHECKED;
        headless::close(dialog());
    });
    run("TEST");
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_TRUE(c);
    EXPECT_EQ(commands(), (std::vector<int>{ID_RADIO_C}));
}

struct EnterCase {
    const char* name;
    int tabs;     // Tab presses before Enter
    int command;  // the WM_COMMAND id Enter sends
};
void PrintTo(const EnterCase& c, std::ostream* os) {
    *os << c.name;
}

class DialogEnter : public DialogTest, public ::testing::WithParamInterface<EnterCase> {};

TEST_P(DialogEnter, EnterPressesTheFocusedButtonElseTheDefaultOne) {
    const EnterCase& c = GetParam();
    handler = [](HWND, UINT m, WPARAM w, LPARAM) {
        return m == WM_COMMAND && LOWORD(w) == IDOK;  // keeps the box open
    };
    after(5, [&] { SendMessageA(item(ID_RADIO_B), BM_SETCHECK, BST_CHECKED, 0); });
    std::vector<int> keys(size_t(c.tabs), VK_TAB);
    keys.push_back(VK_RETURN);
    type(keys);
    after(30, [&] { headless::close(dialog()); });
    run("TEST");
    EXPECT_EQ(commands(), (std::vector<int>{c.command}));
}

INSTANTIATE_TEST_SUITE_P(Cases, DialogEnter,
                         ::testing::Values(EnterCase{"on_default", 0, IDOK},
                                           EnterCase{"on_push_button", 1, ID_TWO},
                                           EnterCase{"on_radio_button", 3, IDOK},
                                           EnterCase{"on_last_push_button", 4, ID_FOUR}),
                         [](const ::testing::TestParamInfo<EnterCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(DialogTest, EscSendsCancelWhichTheBoxMayIgnore) {
    bool open_after_esc = false;
    after(10, [] { headless::key_press(VK_ESCAPE); });
    after(20, [&] {
        open_after_esc = dialog() != owner && IsWindow(dialog());
        headless::close(dialog());
    });
    run("TEST");
    EXPECT_TRUE(open_after_esc);
    EXPECT_EQ(commands(), (std::vector<int>{IDCANCEL}));
}

TEST_F(DialogTest, TheCloseBoxSendsClose) {
    after(10, [] { headless::close(dialog()); });
    EXPECT_EQ(run("TEST"), 7);
    EXPECT_EQ(
        std::count_if(got.begin(), got.end(), [](const Got& g) { return g.message == WM_CLOSE; }),
        1);
}

TEST_F(DialogTest, KeysOfTheBoxReachNoOtherWindow) {
    after(10, [] {
        layer_test::logged.clear();
        headless::key_press('A');
        headless::key_press(VK_TAB);
    });
    after(20, [&] { headless::close(dialog()); });
    run("TEST");
    EXPECT_TRUE(messages_of(owner, {WM_KEYDOWN, WM_KEYUP}).empty());
}

// ---- Buttons -----------------------------------------------------------------------------

TEST_F(DialogTest, AButtonClicksOnReleaseOverItOnly) {
    after(10, [&] {
        POINT p = centre_of(item(ID_TWO));
        // Pressed, dragged away, released elsewhere: no click.
        headless::mouse_move(p.x, p.y);
        headless::mouse_down();
        headless::mouse_move(p.x, p.y + 60);
        headless::mouse_up();
    });
    std::vector<int> before;
    after(20, [&] {
        before = commands();
        click_on(item(ID_TWO));
    });
    LPARAM from = 0;
    after(30, [&] {
        from = got.back().lparam;
        EXPECT_EQ(from, LPARAM(item(ID_TWO)));
        headless::close(dialog());
    });
    run("TEST");
    EXPECT_TRUE(before.empty());
    EXPECT_EQ(commands(), (std::vector<int>{ID_TWO}));
}

TEST_F(DialogTest, SpaceClicksTheFocusedButtonWhenItGoesUp) {
    std::vector<int> while_down;
    after(9, [] { headless::key_press(VK_TAB); });  // to Two
    after(10, [] { headless::key_down(VK_SPACE); });
    after(20, [&] {
        while_down = commands();
        headless::key_up(VK_SPACE);
    });
    after(30, [] { headless::close(dialog()); });
    run("TEST");
    EXPECT_TRUE(while_down.empty());
    EXPECT_EQ(commands(), (std::vector<int>{ID_TWO}));
}

TEST_F(DialogTest, ADisabledButtonIgnoresTheMouse) {
    after(10, [] {
        EnableWindow(item(ID_TWO), FALSE);
        click_on(item(ID_TWO));
    });
    after(20, [] { headless::close(dialog()); });
    run("TEST");
    EXPECT_TRUE(commands().empty());
}

TEST_F(DialogTest, AutomaticRadioButtonsUncheckTheRestOfTheirGroup) {
    std::vector<bool> after_set, after_click;
    auto states = [] {
        std::vector<bool> s;
        for (int id : {ID_RADIO_A, ID_RADIO_B, ID_RADIO_C})
            s.push_back(SendMessageA(item(id), BM_GETCHECK, 0, 0) == BST_CHECKED);
        return s;
    };
    after(10, [&] {
        // BM_SETCHECK sets one button only, as the program asks.
        SendMessageA(item(ID_RADIO_A), BM_SETCHECK, BST_CHECKED, 0);
        SendMessageA(item(ID_RADIO_B), BM_SETCHECK, BST_CHECKED, 0);
        after_set = states();
        click_on(item(ID_RADIO_C));
    });
    after(20, [&] {
        after_click = states();
        headless::close(dialog());
    });
    run("TEST");
    EXPECT_EQ(after_set, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(after_click, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(commands(), (std::vector<int>{ID_RADIO_C}));
}

// ---- What the controls show --------------------------------------------------------------

struct ShownCase {
    int id;
    const char* text;  // as read back from the frame, in black
};

TEST_F(DialogTest, ControlsShowTheirTexts) {
    const ShownCase cases[] = {{IDOK, "OK"},
                               {ID_TWO, "Two"},
                               {ID_LEFT_TEXT, "Left text"},
                               {ID_CENTRED_TEXT, "Centred"},
                               {ID_RADIO_A, "A"},
                               {ID_FOUR, "Four"}};
    std::vector<std::string> shown;
    std::string changed;
    after(10, [&] {
        for (const ShownCase& c : cases) shown.push_back(headless::read_text(item(c.id)));
        SetDlgItemTextA(dialog(), ID_LEFT_TEXT, "Other");
    });
    after(20, [&] {
        changed = headless::read_text(item(ID_LEFT_TEXT));
        headless::close(dialog());
    });
    run("TEST");
    ASSERT_EQ(shown.size(), std::size(cases));
    for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i], cases[i].text) << cases[i].id;
    EXPECT_EQ(changed, "Other");
}

// The first column of a control that holds a pixel of `rgb`, -1 for none.
int first_column(HWND control, uint32_t rgb) {
    RECT r{};
    GetClientRect(control, &r);
    for (int x = 0; x < r.right; ++x) {
        for (int y = 0; y < r.bottom; ++y) {
            if ((headless::pixel(control, x, y) & 0xFFFFFF) == rgb) return x;
        }
    }
    return -1;
}

TEST_F(DialogTest, LeftAndCentredTexts) {
    int left = -1, centred = -1, width = 0;
    after(10, [&] {
        left = first_column(item(ID_LEFT_TEXT), 0);
        centred = first_column(item(ID_CENTRED_TEXT), 0);
        RECT r{};
        GetClientRect(item(ID_CENTRED_TEXT), &r);
        width = r.right;
        headless::close(dialog());
    });
    run("TEST");
    EXPECT_EQ(left, 0);
    EXPECT_EQ(centred, (width - platform::text_width("Centred", platform::UI_TEXT_SIZE)) / 2);
}

TEST_F(DialogTest, DisabledControlsShowGreyText) {
    std::string black, grey;
    bool white_seen = false;
    after(10, [&] {
        EnableWindow(item(ID_TWO), FALSE);
        EnableWindow(item(ID_LEFT_TEXT), FALSE);
    });
    after(20, [&] {
        black = headless::read_text(item(ID_TWO)) + "|" + headless::read_text(item(ID_LEFT_TEXT));
        grey = headless::read_text(item(ID_TWO), platform::RGB_GRAY_TEXT) + "|" +
               headless::read_text(item(ID_LEFT_TEXT), platform::RGB_GRAY_TEXT);
        RECT r{};
        GetClientRect(item(ID_TWO), &r);
        for (int y = 3; y < r.bottom - 3 && !white_seen; ++y)
            for (int x = 3; x < r.right - 3; ++x)
                white_seen |=
                    (headless::pixel(item(ID_TWO), x, y) & 0xFFFFFF) == platform::RGB_HIGHLIGHT;
        headless::close(dialog());
    });
    run("TEST");
    EXPECT_EQ(black, "|");
    EXPECT_EQ(grey, "Two|Left text");
    // The embossed copy below and right of it shows as white pixels beside the grey ones.
    EXPECT_TRUE(white_seen);
}

TEST_F(DialogTest, TheDefaultLookFollowsTheFocusedPushButton) {
    // The default button has a black outline; a push button with the focus takes it over and
    // shows the dotted focus rectangle.
    auto outlined = [](HWND b) {
        return (headless::pixel(b, 0, 0) & 0xFFFFFF) == platform::RGB_FRAME;
    };
    auto dotted = [](HWND b) {
        return (headless::pixel(b, 4, 4) & 0xFFFFFF) == platform::RGB_TEXT;
    };
    bool ok_outlined = false, ok_dotted = false, two_outlined = true;
    bool later_ok_outlined = true, later_two_outlined = false, later_two_dotted = false;
    after(10, [&] {
        ok_outlined = outlined(item(IDOK));
        ok_dotted = dotted(item(IDOK));
        two_outlined = outlined(item(ID_TWO));
        headless::key_press(VK_TAB);
    });
    after(20, [&] {
        later_ok_outlined = outlined(item(IDOK));
        later_two_outlined = outlined(item(ID_TWO));
        later_two_dotted = dotted(item(ID_TWO));
        headless::close(dialog());
    });
    run("TEST");
    EXPECT_TRUE(ok_outlined);
    EXPECT_TRUE(ok_dotted);
    EXPECT_FALSE(two_outlined);
    EXPECT_FALSE(later_ok_outlined);
    EXPECT_TRUE(later_two_outlined);
    EXPECT_TRUE(later_two_dotted);
}

TEST_F(DialogTest, APressedButtonLooksPressedIn) {
    // Raised: a white line inside the top-left edge. Pressed: a grey edge inside the black
    // outline, the text still there.
    uint32_t raised = 0, pressed = 0, released = 0;
    std::string pressed_text;
    after(10, [&] {
        raised = headless::pixel(item(ID_TWO), 1, 1) & 0xFFFFFF;
        POINT p = centre_of(item(ID_TWO));
        headless::mouse_move(p.x, p.y);
        headless::mouse_down();
    });
    after(20, [&] {
        pressed = headless::pixel(item(ID_TWO), 1, 1) & 0xFFFFFF;
        pressed_text = headless::read_text(item(ID_TWO));
        headless::mouse_move(0, 0);  // off the button: raised again while still held
    });
    after(30, [&] {
        released = headless::pixel(item(ID_TWO), 2, 2) & 0xFFFFFF;
        headless::mouse_up();
        headless::close(dialog());
    });
    run("TEST");
    EXPECT_EQ(raised, platform::RGB_HIGHLIGHT);
    EXPECT_EQ(pressed, platform::RGB_SHADOW);
    EXPECT_EQ(pressed_text, "Two");
    EXPECT_EQ(released, platform::RGB_HIGHLIGHT);  // inside the default outline now
    EXPECT_TRUE(commands().empty());
}

TEST_F(DialogTest, IconControlsShowTheIconAtItsOwnSize) {
    RECT r{};
    uint32_t inside = 0;
    after(10, [&] {
        HWND icon = nullptr;
        for (HWND c = GetWindow(dialog(), GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            if (GetDlgCtrlID(c) == -1 && (GetWindowLongA(c, GWL_STYLE) & 0x1F) == platform::SS_ICON)
                icon = c;
        }
        ASSERT_NE(icon, nullptr);
        GetClientRect(icon, &r);
        inside = headless::pixel(icon, 8, 8) & 0xFFFFFF;
        headless::close(dialog());
    });
    run("TEST");
    EXPECT_EQ(r.right, 16);
    EXPECT_EQ(r.bottom, 16);
    EXPECT_EQ(inside, 0x00C800u);
}

TEST_F(DialogTest, ABoxWithoutCaptionDrawsItsOwnFrameAndHasNoFocusTarget) {
    uint32_t corner = 0, edge = 0;
    std::string text;
    after(10, [&] {
        HWND d = dialog();
        RECT r{};
        GetClientRect(d, &r);
        corner = headless::pixel(d, r.right - 1, r.bottom - 1) & 0xFFFFFF;
        edge = headless::pixel(d, 1, 5) & 0xFFFFFF;
        HWND label = GetWindow(d, GW_CHILD);
        text = headless::read_text(label);
        EXPECT_EQ(GetFocus(), d);
        headless::key_press(VK_RETURN);  // no default button: IDOK
    });
    run("BARE");
    EXPECT_EQ(corner, platform::RGB_DARK_SHADOW);
    EXPECT_EQ(edge, platform::RGB_HIGHLIGHT);
    EXPECT_EQ(text, "Line one\nLine two");
    EXPECT_EQ(commands(), (std::vector<int>{IDOK}));
}

TEST_F(DialogTest, AMissingTemplateMakesNoBox) {
    EXPECT_EQ(run("NONE"), -1);
    EXPECT_EQ(
        DialogBoxParamA(
            nullptr, "TEST", owner, [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0),
        -1);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
}

TEST_F(DialogTest, DlgItemTexts) {
    std::string read;
    after(10, [&] {
        EXPECT_TRUE(SetDlgItemTextA(dialog(), ID_LEFT_TEXT, "abc"));
        EXPECT_FALSE(SetDlgItemTextA(dialog(), 999, "abc"));
        char buffer[16] = {};
        EXPECT_EQ(GetDlgItemTextA(dialog(), ID_LEFT_TEXT, buffer, sizeof buffer), 3u);
        read = buffer;
        EXPECT_EQ(GetDlgItem(dialog(), 999), nullptr);
        headless::close(dialog());
    });
    run("TEST");
    EXPECT_EQ(read, "abc");
}

TEST_F(DialogTest, NestedBoxesDisableEachOwnerInTurn) {
    bool first_enabled = true, owner_enabled = true;
    HWND first = nullptr;
    handler = [&](HWND d, UINT m, WPARAM w, LPARAM) {
        if (m == WM_COMMAND && LOWORD(w) == ID_TWO) {
            first = d;
            after(10, [&] {
                first_enabled = IsWindowEnabled(first) != FALSE;
                owner_enabled = IsWindowEnabled(owner) != FALSE;
                headless::close(dialog());
            });
            DialogBoxParamA(
                GetModuleHandleA(nullptr), "BARE", d,
                [](HWND b, UINT msg, WPARAM, LPARAM) -> INT_PTR {
                    if (msg == WM_CLOSE) EndDialog(b, 0);
                    return msg == WM_CLOSE;
                },
                0);
            EXPECT_EQ(GetActiveWindow(), d);  // back to the first box
        }
        return false;
    };
    after(10, [&] { click_on(item(ID_TWO)); });
    after(40, [&] { headless::close(dialog()); });
    run("TEST");
    EXPECT_FALSE(first_enabled);
    EXPECT_FALSE(owner_enabled);
    EXPECT_EQ(GetActiveWindow(), owner);
}

}  // namespace
}  // namespace dialog_test
