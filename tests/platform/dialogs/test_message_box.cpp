// MessageBoxA: a modal box of the layer with caption, icon, text and OK.
#include "tests/platform/dialogs/layer_fixture.h"

namespace dialog_test {
namespace {

using namespace win;

// These tests open modal message boxes and look at them from inside. MessageBoxA returns only once
// its box is closed, so each test first schedules a callback with after(), which runs while the
// box is up, finds it by its window class, takes its measurements and closes it. The results
// travel through locals captured by reference and are checked after MessageBoxA returns. A
// callback that did not close its box would leave the test waiting in the modal loop.
HWND box_window() {
    return FindWindowA(platform::DIALOG_CLASS, nullptr);
}

// One way of closing the box; `close` runs within the box's own message loop, and `name` becomes
// the suffix of the test's name.
struct CloseCase {
    const char* name;
    std::function<void()> close;
};
// GoogleTest finds this overload by the argument's type and prints the name in place of the
// struct's raw bytes.
void PrintTo(const CloseCase& c, std::ostream* os) {
    *os << c.name;
}

class BoxCloses : public DialogTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(BoxCloses, EveryWayOutAnswersOk) {
    bool disabled = false;
    after(10, [&] {
        // Read before close(), because the owner is expected to be enabled again once the box has
        // gone.
        disabled = !IsWindowEnabled(owner);
        GetParam().close();
    });
    // OK is the only button, so even Esc and the close box have to answer IDOK.
    EXPECT_EQ(MessageBoxA(owner, "Text", "Caption", MB_OK), IDOK);
    EXPECT_TRUE(disabled);
    EXPECT_EQ(box_window(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, BoxCloses,
    ::testing::Values(CloseCase{"enter", [] { headless::key_press(VK_RETURN); }},
                      CloseCase{"space", [] { headless::key_press(VK_SPACE); }},
                      CloseCase{"esc", [] { headless::key_press(VK_ESCAPE); }},
                      CloseCase{"close_box", [] { headless::close(box_window()); }},
                      CloseCase{"click_ok",
                                [] {
                                    RECT r{};
                                    GetWindowRect(GetDlgItem(box_window(), IDOK), &r);
                                    // The rectangle is in screen coordinates and so is the click:
                                    // a button from x = 100 to 180 would be hit at 140, its
                                    // middle.
                                    headless::click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
                                }}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

TEST_F(DialogTest, MessageBoxShowsCaptionTextAndOk) {
    std::string caption, shown, button;
    after(10, [&] {
        HWND box = box_window();
        char buffer[64] = {};
        GetWindowTextA(box, buffer, sizeof buffer);
        caption = buffer;
        shown = headless::read_text(box);
        button = headless::read_text(GetDlgItem(box, IDOK));
        headless::key_press(VK_RETURN);
    });
    MessageBoxA(owner, "LoadMenu()", "error", MB_ICONEXCLAMATION);
    EXPECT_EQ(caption, "error");
    // Reading the box takes in its child controls too, hence the button's label on a second line.
    EXPECT_EQ(shown, "LoadMenu()\nOK");
    EXPECT_EQ(button, "OK");
}

TEST_F(DialogTest, MessageBoxTextInCodePage932) {
    std::string shown, caption;
    after(10, [&] {
        HWND box = box_window();
        // The walk goes over the box's direct children and passes over the OK button and controls
        // without text, which leaves the message itself.
        for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            if (GetDlgCtrlID(c) != IDOK && GetWindowTextLengthA(c) > 0)
                shown = headless::read_text(c);
        }
        // The caption's characters are not compared here; the string only notes that the box has a
        // drawn frame. It must be read before Enter closes the box.
        caption = headless::last_frame(box).pixels ? "shown" : "";
        headless::key_press(VK_RETURN);
    });
    // "Japanese text" and "error" in code page 932.
    MessageBoxA(owner, "\x93\xfa\x96\x7b\x8c\xea\x81\x69\x82\xa0\x81\x6a",
                "\x83\x47\x83\x89\x81\x5b", MB_ICONHAND | MB_SETFOREGROUND);
    EXPECT_EQ(shown, "日本語（あ）");
    EXPECT_EQ(caption, "shown");
}

struct IconCase {
    const char* name;
    UINT type;
    uint32_t (*colour_test)(uint32_t rgb);  // nonzero when a pixel is of the icon
    bool icon;
};
void PrintTo(const IconCase& c, std::ostream* os) {
    *os << c.name;
}

// Pixels are 0xRRGGBB. Pure red, 0xFF0000, passes (255 > 150, 0 < 60, 0 < 60), while white fails
// on its green and blue.
uint32_t reddish(uint32_t rgb) {
    return ((rgb >> 16) & 0xFF) > 150 && ((rgb >> 8) & 0xFF) < 60 && (rgb & 0xFF) < 60;
}
// 0xFFFF00 passes; white, 0xFFFFFF, has enough red and green but fails because its blue is not
// below 80.
uint32_t yellowish(uint32_t rgb) {
    return ((rgb >> 16) & 0xFF) > 200 && ((rgb >> 8) & 0xFF) > 180 && (rgb & 0xFF) < 80;
}

class BoxIcons : public DialogTest, public ::testing::WithParamInterface<IconCase> {};

TEST_P(BoxIcons, TheTypeChoosesTheIcon) {
    const IconCase& c = GetParam();
    int of_icon = 0, text_left = -1;
    after(10, [&] {
        HWND box = box_window();
        // Counts the matching pixels in the top left 48 x 48 of the box, at most 2304; the mask
        // drops the byte above the colour before the test sees it.
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x)
                of_icon += c.colour_test(headless::pixel(box, x, y) & 0xFFFFFF) != 0;
        for (HWND ch = GetWindow(box, GW_CHILD); ch; ch = GetWindow(ch, GW_HWNDNEXT)) {
            if (GetWindowTextLengthA(ch) > 0 && GetDlgCtrlID(ch) != IDOK) {
                RECT r{}, b{};
                GetWindowRect(ch, &r);
                GetWindowRect(box, &b);
                // Both rectangles are in screen coordinates, so the difference is the text's
                // offset from the box's outer left edge. The initial -1 stays if no text control
                // is found.
                text_left = r.left - b.left;
            }
        }
        headless::key_press(VK_RETURN);
    });
    MessageBoxA(owner, "Some words", "Box", c.type);
    // With an icon the text has to start at 44 or further right to make room for it; without one
    // it has to start left of 32.
    if (c.icon) {
        EXPECT_GT(of_icon, 100);
        EXPECT_GE(text_left, 12 + 32);
    } else {
        EXPECT_EQ(of_icon, 0);
        EXPECT_LT(text_left, 32);
    }
}

// The type without an icon runs once with each colour test, so neither red nor yellow may show up
// in its corner.
INSTANTIATE_TEST_SUITE_P(
    Types, BoxIcons,
    ::testing::Values(IconCase{"hand", MB_ICONHAND, reddish, true},
                      IconCase{"exclamation", MB_ICONEXCLAMATION, yellowish, true},
                      IconCase{"none_red", MB_OK, reddish, false},
                      IconCase{"none_yellow", MB_OK, yellowish, false}),
    [](const ::testing::TestParamInfo<IconCase>& info) { return std::string(info.param.name); });

TEST_F(DialogTest, ABoxWithoutOwnerStillShowsAndCloses) {
    HWND active = nullptr;
    after(10, [&] {
        active = GetActiveWindow();
        headless::key_press(VK_RETURN);
    });
    EXPECT_EQ(MessageBoxA(nullptr, "Alone", "Box", MB_OK), IDOK);
    EXPECT_NE(active, owner);
    // This also fails if the callback never ran, since `active` starts out null.
    EXPECT_NE(active, nullptr);
    EXPECT_TRUE(IsWindowEnabled(owner));
}

// A message box is centred on the work area, frame and caption counted, wherever its owner is
// (as the Windows build's are under Wine: a 98 x 105 window on 800 x 700 at 351, 297).
TEST_F(DialogTest, AMessageBoxIsCentredOnTheWorkAreaWhereverItsOwnerIs) {
    for (const POINT owner_at : {POINT{0, 0}, POINT{500, 400}}) {
        for (const RECT area : {RECT{0, 0, 800, 700}, RECT{0, 40, 1920, 1080}}) {
            // The work area is set by position and size, while the RECT holds edges: {0, 40, 1920,
            // 1080} becomes 1920 x 1040 at 0, 40.
            headless::set_work_area(area.left, area.top, area.right - area.left,
                                    area.bottom - area.top);
            SetWindowPos(owner, nullptr, owner_at.x, owner_at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
            RECT r{}, client{};
            POINT origin{0, 0};
            after(10, [&] {
                GetWindowRect(box_window(), &r);
                GetClientRect(box_window(), &client);
                ClientToScreen(box_window(), &origin);
                headless::key_press(VK_RETURN);
            });
            MessageBoxA(owner, "Text", "Caption", MB_OK | MB_ICONHAND);
            // Half of the space left over goes before the box, rounded down: a 98 x 105 box on 800
            // x 700 lands at 702 / 2 = 351 and 595 / 2 = 297. On the second area the top would be
            // 40 + 935 / 2 = 507.
            EXPECT_EQ(r.left, area.left + (area.right - area.left - (r.right - r.left)) / 2);
            EXPECT_EQ(r.top, area.top + (area.bottom - area.top - (r.bottom - r.top)) / 2);
            // A client rectangle starts at 0, so its right edge is its width: a 98 wide window has
            // 92 inside. The client area begins 22 pixels below the window's top.
            EXPECT_EQ(r.right - r.left, client.right + 6);
            EXPECT_EQ(origin.y - r.top, 22);
        }
    }
}

TEST_F(DialogTest, ALongTextMakesAWiderBox) {
    int narrow = 0, wide = 0;
    // Measures first and then closes the box, as its window is gone after Enter.
    auto width = [](int* out) {
        RECT r{};
        GetClientRect(box_window(), &r);
        *out = r.right;
        headless::key_press(VK_RETURN);
    };
    after(10, [&] { width(&narrow); });
    MessageBoxA(owner, "Short", "Box", MB_OK);
    after(10, [&] { width(&wide); });
    MessageBoxA(owner, "A much longer text than the first one, on one line", "Box", MB_OK);
    EXPECT_GT(wide, narrow);
    // Being wider than the short box is not enough: the client area must hold the whole text on
    // one line at the size the layer draws it.
    EXPECT_GE(wide, platform::text_width("A much longer text than the first one, on one line",
                                         platform::UI_TEXT_SIZE));
}

}  // namespace
}  // namespace dialog_test
