#include "tests/platform/dialogs/layer_fixture.h"

#include "platform/services/resource_table.h"

namespace dialog_test {

using namespace win;

std::function<bool(HWND, UINT, WPARAM, LPARAM)> DialogTest::handler;
std::vector<Got> DialogTest::got;

namespace {

constexpr LONG BOX_STYLE = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;

// "TEST": every kind of control; the radio buttons A, B, C form a group that starts at A.
const DialogControlTemplate TEST_CONTROLS[] = {
    {CONTROL_DEFPUSHBUTTON, "OK", IDOK, 10, 100, 50, 14, WS_TABSTOP},
    {CONTROL_PUSHBUTTON, "Two", ID_TWO, 70, 100, 50, 14, WS_TABSTOP},
    {CONTROL_PUSHBUTTON, "Three", ID_THREE, 130, 100, 50, 14, WS_TABSTOP},
    {CONTROL_GROUPBOX, "", -1, 5, 5, 190, 85, 0},
    {CONTROL_LTEXT, "Left text", ID_LEFT_TEXT, 20, 20, 80, 8, 0},
    {CONTROL_CTEXT, "Centred", ID_CENTRED_TEXT, 20, 35, 80, 8, 0},
    {CONTROL_AUTORADIOBUTTON, "A", ID_RADIO_A, 20, 55, 30, 10, WS_GROUP | WS_TABSTOP},
    {CONTROL_AUTORADIOBUTTON, "B", ID_RADIO_B, 60, 55, 30, 10, 0},
    {CONTROL_AUTORADIOBUTTON, "C", ID_RADIO_C, 100, 55, 30, 10, 0},
    {CONTROL_PUSHBUTTON, "Four", ID_FOUR, 140, 55, 40, 14, WS_GROUP | WS_TABSTOP},
    {CONTROL_ICON, MAKEINTRESOURCEA(300), -1, 150, 20, 20, 20, 0},
};
const DialogTemplate TEST_DIALOG = {
    BOX_STYLE,  0,  0, 200,           120,
    "Test box", "", 9, TEST_CONTROLS, int(sizeof TEST_CONTROLS / sizeof TEST_CONTROLS[0])};

// "BARE": no caption, no tab stop (a capture box's kind).
const DialogControlTemplate BARE_CONTROLS[] = {
    {CONTROL_CTEXT, "Line one\nLine two", -1, 10, 10, 100, 20, 0},
};
const DialogTemplate BARE_DIALOG = {
    WS_POPUP | DS_MODALFRAME | DS_SETFONT, 0, 0, 120, 40, nullptr, "", 9, BARE_CONTROLS, 1};

const MenuItemTemplate MENU_ITEMS[] = {
    {MENU_POPUP_BEGIN, "Popup", 0},   {MENU_ITEM, "First", ITEM_FIRST},
    {MENU_SEPARATOR, nullptr, 0},     {MENU_ITEM, "Second", ITEM_SECOND},
    {MENU_ITEM, "Third", ITEM_THIRD}, {MENU_ITEM, "Last", ITEM_LAST},
    {MENU_POPUP_END, nullptr, 0},
};
const MenuTemplate MENU = {MENU_ITEMS, int(sizeof MENU_ITEMS / sizeof MENU_ITEMS[0])};

// A 16 x 16 icon, green.
uint8_t icon_pixels[16 * 16 * 4];
const IconImage ICON = {16, 16, icon_pixels};

const ResourceEntry TABLE[] = {
    {RT_DIALOG, "TEST", &TEST_DIALOG, sizeof TEST_DIALOG},
    {RT_DIALOG, "BARE", &BARE_DIALOG, sizeof BARE_DIALOG},
    {RT_MENU, MAKEINTRESOURCEA(MENU_ID), &MENU, sizeof MENU},
    {RT_ICON, MAKEINTRESOURCEA(300), &ICON, sizeof ICON},
};

INT_PTR logging_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message != WM_PAINT && message != WM_ERASEBKGND)
        DialogTest::got.push_back(
            {message, message == WM_COMMAND ? int(LOWORD(wparam)) : 0, lparam});
    if (DialogTest::handler && DialogTest::handler(dialog, message, wparam, lparam)) return TRUE;
    // Like the program's boxes: OK asks for a close, a close ends the box.
    if (message == WM_COMMAND && LOWORD(wparam) == IDOK) PostMessageA(dialog, WM_CLOSE, 0, 0);
    if (message == WM_CLOSE) {
        EndDialog(dialog, 7);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

int dlu_x(int dlu) {
    const platform::DialogUnits u = platform::dialog_units(platform::UI_TEXT_SIZE);
    return (dlu * u.cx + 2) / 4;
}

int dlu_y(int dlu) {
    const platform::DialogUnits u = platform::dialog_units(platform::UI_TEXT_SIZE);
    return (dlu * u.cy + 4) / 8;
}

void DialogTest::SetUp() {
    LayerTest::SetUp();
    for (int i = 0; i < 16 * 16; ++i) {
        icon_pixels[i * 4 + 1] = 200;
        icon_pixels[i * 4 + 3] = 255;
    }
    platform::set_module_resources(TABLE, int(sizeof TABLE / sizeof TABLE[0]));
    platform::refuse_hooks(false);
    got.clear();
    handler = nullptr;
    owner = make_top(100, 80, 400, 300);
    pump();
    ASSERT_EQ(GetActiveWindow(), owner);
    // A box left open by a failing test: the test cannot go on, but need not hang.
    headless::on_stall([] {
        ADD_FAILURE() << "a box waited for input that never came";
        headless::schedule_in(0, [] { PostQuitMessage(0); });
    });
}

void DialogTest::TearDown() {
    handler = nullptr;
    platform::refuse_hooks(false);
    platform::set_module_resources(nullptr, 0);
    LayerTest::TearDown();
}

INT_PTR DialogTest::run(const char* name, LPARAM param) {
    return DialogBoxParamA(GetModuleHandleA(nullptr), name, owner, logging_dialog_proc, param);
}

void DialogTest::after(uint64_t ms, std::function<void()> action) {
    headless::schedule_in(ms, std::move(action));
}

HWND DialogTest::dialog() {
    return GetActiveWindow();
}

HWND DialogTest::item(int id) {
    return GetDlgItem(dialog(), id);
}

POINT DialogTest::centre_of(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void DialogTest::click_on(HWND w, int button) {
    POINT p = centre_of(w);
    headless::click(p.x, p.y, button);
}

void DialogTest::type(std::vector<int> keys, uint64_t start_ms) {
    uint64_t at = start_ms;
    for (int k : keys) {
        if (k < 0) {
            after(at++, [] { headless::key_down(VK_SHIFT); });
            after(at++, [k] { headless::key_press(-k); });
            after(at++, [] { headless::key_up(VK_SHIFT); });
        } else {
            after(at++, [k] { headless::key_press(k); });
        }
    }
}

std::vector<int> DialogTest::commands() {
    std::vector<int> ids;
    for (const Got& g : got) {
        if (g.message == WM_COMMAND) ids.push_back(g.id);
    }
    return ids;
}

}  // namespace dialog_test
