// Menus from templates and the popup menu of TrackPopupMenu: where it opens, what it shows,
// how the pointer and the keys choose or cancel, and what its owner gets.
#include "tests/platform/dialogs/layer_fixture.h"

namespace dialog_test {
namespace {

using namespace win;
using layer_test::messages_of;

class MenuTest : public DialogTest {
   protected:
    HMENU bar = nullptr;
    void SetUp() override {
        DialogTest::SetUp();
        bar = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(MENU_ID));
        ASSERT_NE(bar, nullptr);
    }
    void TearDown() override {
        if (bar) DestroyMenu(bar);
        DialogTest::TearDown();
    }

    static HWND menu_window() { return FindWindowA(platform::MENU_CLASS, nullptr); }

    // Opens the popup at (x, y); returns the commands the owner got after it closed.
    std::vector<int> track(int x, int y, UINT flags = TPM_RIGHTBUTTON) {
        layer_test::logged.clear();
        EXPECT_TRUE(TrackPopupMenu(GetSubMenu(bar, 0), flags, x, y, 0, owner, nullptr));
        EXPECT_EQ(menu_window(), nullptr);  // gone on return
        pump();
        std::vector<int> ids;
        for (const layer_test::Logged& l : layer_test::logged) {
            if (l.window == owner && l.message == WM_COMMAND) ids.push_back(LOWORD(l.wparam));
        }
        return ids;
    }

    // Moves the pointer down the menu, a few pixels a millisecond, until `text` shows
    // highlighted, then calls `then` with that point (or fails the test at the bottom).
    static void find_item(std::string text, std::function<void(POINT)> then, int y = -1) {
        RECT r{};
        GetWindowRect(menu_window(), &r);
        if (y < 0) y = r.top + 2;
        if (y >= r.bottom - 2) {
            ADD_FAILURE() << "no item \"" << text << "\" in the menu";
            headless::key_press(VK_ESCAPE);
            return;
        }
        POINT p{r.left + 30, y};
        headless::mouse_move(p.x, p.y);
        after(1, [text, then, p] {
            if (headless::read_text(menu_window(), platform::RGB_SELECTED_TEXT) == text) {
                then(p);
            } else {
                find_item(text, then, p.y + 3);
            }
        });
    }
};

TEST_F(MenuTest, ATemplateMakesAMenuBarWithItsPopup) {
    EXPECT_NE(GetSubMenu(bar, 0), nullptr);
    EXPECT_EQ(GetSubMenu(bar, 1), nullptr);
    EXPECT_EQ(GetSubMenu(GetSubMenu(bar, 0), 0), nullptr);  // an item, no popup
    EXPECT_EQ(LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(999)), nullptr);
    EXPECT_EQ(LoadMenuA(nullptr, MAKEINTRESOURCEA(MENU_ID)), nullptr);
    EXPECT_TRUE(DestroyMenu(bar));
    EXPECT_FALSE(DestroyMenu(bar));  // gone, with its popup
    bar = nullptr;
}

TEST_F(MenuTest, OpensAtThePointAboveEverythingWithoutActivation) {
    RECT r{};
    std::string items;
    bool topmost = false;
    HWND active = nullptr;
    after(10, [&] {
        GetWindowRect(menu_window(), &r);
        items = headless::read_text(menu_window());
        topmost = headless::is_topmost(menu_window());
        active = GetActiveWindow();
        headless::key_press(VK_ESCAPE);
    });
    EXPECT_TRUE(track(150, 120).empty());
    EXPECT_EQ(r.left, 150);
    EXPECT_EQ(r.top, 120);
    EXPECT_EQ(items, "First\nSecond\nThird\nLast");
    EXPECT_TRUE(topmost);
    EXPECT_EQ(active, owner);
    EXPECT_EQ(GetActiveWindow(), owner);
}

TEST_F(MenuTest, ClickingAnItemPostsItsCommandToTheOwner) {
    after(10, [&] { find_item("Third", [](POINT p) { headless::click(p.x, p.y); }); });
    EXPECT_EQ(track(150, 120), (std::vector<int>{ITEM_THIRD}));
}

TEST_F(MenuTest, TheItemUnderThePointerIsHighlighted) {
    std::string lit, none;
    after(10, [&] {
        find_item("Second", [&](POINT p) {
            lit = headless::read_text(menu_window(), platform::RGB_SELECTED_TEXT);
            headless::mouse_move(p.x + 400, p.y);  // off the menu: nothing lit
            after(1, [&] {
                none = headless::read_text(menu_window(), platform::RGB_SELECTED_TEXT);
                headless::key_press(VK_ESCAPE);
            });
        });
    });
    track(150, 120);
    EXPECT_EQ(lit, "Second");
    EXPECT_EQ(none, "");
}

struct MenuKeysCase {
    const char* name;
    std::vector<int> keys;
    std::vector<int> commands;  // what the owner gets
};
void PrintTo(const MenuKeysCase& c, std::ostream* os) {
    *os << c.name;
}

class MenuKeys : public MenuTest, public ::testing::WithParamInterface<MenuKeysCase> {};

TEST_P(MenuKeys, ArrowsEnterAndEsc) {
    const MenuKeysCase& c = GetParam();
    after(10, [&] {
        for (int k : c.keys) headless::key_press(k);
    });
    // A menu that is still open after the keys is closed here, choosing nothing.
    after(50, [] {
        if (menu_window()) headless::key_press(VK_ESCAPE);
    });
    EXPECT_EQ(track(150, 120), c.commands);
    // The menu took the presses; only the release of its last key may follow it.
    EXPECT_TRUE(messages_of(owner, {WM_KEYDOWN}).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MenuKeys,
    ::testing::Values(MenuKeysCase{"esc", {VK_ESCAPE}, {}},
                      MenuKeysCase{"down_enter", {VK_DOWN, VK_RETURN}, {ITEM_FIRST}},
                      // The separator is passed over.
                      MenuKeysCase{"down_down_enter", {VK_DOWN, VK_DOWN, VK_RETURN}, {ITEM_SECOND}},
                      MenuKeysCase{"up_enter", {VK_UP, VK_RETURN}, {ITEM_LAST}},
                      MenuKeysCase{"round",
                                   {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN},
                                   {ITEM_FIRST}},
                      MenuKeysCase{"up_from_first", {VK_DOWN, VK_UP, VK_RETURN}, {ITEM_LAST}},
                      // Enter with nothing highlighted chooses nothing; the menu stays.
                      MenuKeysCase{"enter_alone", {VK_RETURN}, {}},
                      MenuKeysCase{"other_keys", {'A', VK_TAB, VK_SPACE}, {}}),
    [](const ::testing::TestParamInfo<MenuKeysCase>& info) {
        return std::string(info.param.name);
    });

TEST_F(MenuTest, AClickAnywhereElseCancels) {
    after(10, [] { headless::click(20, 20); });  // on the owner
    EXPECT_TRUE(track(150, 120).empty());
    EXPECT_TRUE(messages_of(owner, {WM_LBUTTONDOWN, WM_LBUTTONUP}).empty());
}

// The owner hears of the menu as the system tells it: its loop beginning, the menu shown,
// each item lit, the menu closing and the loop ending, then the command; its idle turns; and
// no character of the menu's keys.
TEST_F(MenuTest, TheOwnerIsToldOfTheMenuFromItsOpeningToItsEnd) {
    after(10, [] { headless::key_press(VK_DOWN); });
    after(20, [] { headless::key_press(VK_DOWN); });
    after(30, [] { headless::key_press(VK_RETURN); });
    EXPECT_EQ(track(150, 120), std::vector<int>{ITEM_SECOND});
    EXPECT_EQ(messages_of(owner, {WM_ENTERMENULOOP, WM_INITMENU, WM_INITMENUPOPUP, WM_MENUSELECT,
                                  WM_UNINITMENUPOPUP, WM_EXITMENULOOP, WM_CHAR, WM_COMMAND}),
              (std::vector<UINT>{WM_ENTERMENULOOP, WM_INITMENU, WM_INITMENUPOPUP, WM_MENUSELECT,
                                 WM_MENUSELECT, WM_UNINITMENUPOPUP, WM_MENUSELECT, WM_EXITMENULOOP,
                                 WM_COMMAND}));
    std::vector<WPARAM> selected;
    bool idle = false;
    for (const layer_test::Logged& l : layer_test::logged) {
        if (l.window != owner) continue;
        if (l.message == WM_MENUSELECT) selected.push_back(l.wparam);
        if (l.message == WM_ENTERMENULOOP || l.message == WM_EXITMENULOOP) {
            EXPECT_EQ(l.wparam, WPARAM(TRUE));  // a popup menu's loop
        }
        idle = idle || (l.message == WM_ENTERIDLE && l.wparam == MSGF_MENU);
    }
    EXPECT_EQ(selected,
              (std::vector<WPARAM>{MAKEWPARAM(ITEM_FIRST, MF_HILITE),
                                   MAKEWPARAM(ITEM_SECOND, MF_HILITE), MAKEWPARAM(0, 0xFFFF)}));
    EXPECT_TRUE(idle);
}

TEST_F(MenuTest, AClickOnTheSeparatorChoosesNothing) {
    // Just below "First" the separator begins: the first point down from it with nothing lit.
    bool still_open = false;
    int separator_y = -1;
    std::function<void(int)> down = [&](int y) {
        RECT r{};
        GetWindowRect(menu_window(), &r);
        headless::mouse_move(r.left + 30, y);
        after(1, [&, y, r] {
            if (headless::read_text(menu_window(), platform::RGB_SELECTED_TEXT).empty()) {
                separator_y = y;
                headless::click(r.left + 30, y);
                after(5, [&] {
                    still_open = menu_window() != nullptr;
                    headless::key_press(VK_ESCAPE);
                });
            } else {
                down(y + 1);
            }
        });
    };
    after(10, [&] { find_item("First", [&](POINT p) { down(p.y); }); });
    EXPECT_TRUE(track(150, 120).empty());
    EXPECT_GT(separator_y, 0);
    EXPECT_TRUE(still_open);
}

struct ButtonCase {
    const char* name;
    UINT flags;
    std::vector<int> commands;
};
void PrintTo(const ButtonCase& c, std::ostream* os) {
    *os << c.name;
}

class MenuButtons : public MenuTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(MenuButtons, TheRightButtonChoosesOnlyWithTpmRightButton) {
    const ButtonCase& c = GetParam();
    after(10, [&] {
        find_item("Second", [](POINT p) { headless::click(p.x, p.y, backend::BUTTON_RIGHT); });
    });
    after(200, [] {
        if (menu_window()) headless::key_press(VK_ESCAPE);
    });
    EXPECT_EQ(track(150, 120, c.flags), c.commands);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MenuButtons,
    ::testing::Values(ButtonCase{"right_button", TPM_RIGHTBUTTON, {ITEM_SECOND}},
                      ButtonCase{"left_only", TPM_LEFTALIGN, {}}),
    [](const ::testing::TestParamInfo<ButtonCase>& info) { return std::string(info.param.name); });

TEST_F(MenuTest, ThePointerShowsOverTheMenuEvenWhereItWasHidden) {
    ShowCursor(FALSE);
    ShowCursor(FALSE);
    bool during = false;
    after(10, [&] {
        during = headless::cursor_visible();
        headless::key_press(VK_ESCAPE);
    });
    track(150, 120);
    EXPECT_TRUE(during);
    EXPECT_FALSE(headless::cursor_visible());
    EXPECT_EQ(ShowCursor(TRUE), -1);  // the count is as it was
}

TEST_F(MenuTest, LosingTheProgramsFocusCancels) {
    after(10, [] { headless::focus_lost(); });
    EXPECT_TRUE(track(150, 120).empty());
}

TEST_F(MenuTest, AQuitCancelsAndStaysForTheLoopOutside) {
    after(10, [] { PostQuitMessage(4); });
    layer_test::logged.clear();
    EXPECT_TRUE(TrackPopupMenu(GetSubMenu(bar, 0), TPM_RIGHTBUTTON, 150, 120, 0, owner, nullptr));
    MSG m{};
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, UINT(WM_QUIT));
    EXPECT_EQ(m.wParam, 4u);
}

TEST_F(MenuTest, BadArgumentsOpenNothing) {
    EXPECT_FALSE(TrackPopupMenu(nullptr, 0, 0, 0, 0, owner, nullptr));
    EXPECT_FALSE(TrackPopupMenu(GetSubMenu(bar, 0), 0, 0, 0, 0, nullptr, nullptr));
    EXPECT_EQ(menu_window(), nullptr);
}

}  // namespace
}  // namespace dialog_test
