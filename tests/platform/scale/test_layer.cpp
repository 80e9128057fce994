// The layer's own windows at a display scale of 2: a dialog laid out as at 1 with every
// rectangle doubled and its text drawn anew at the larger size, and a popup menu that the
// pointer works in the screen's pixels.
#include <algorithm>
#include <vector>

#include "platform/windowing/window_internal.h"
#include "tests/platform/dialogs/layer_fixture.h"

namespace {

using namespace win;
using dialog_test::DialogTest;

class Scaled : public DialogTest {
   protected:
    int scale = 1;
    bool lend = false;  // the desktop lends its pixels to the layer
    void SetUp() override {
        platform::request_display_scale(scale);
        DialogTest::SetUp();
        headless::lend_frames(lend);
    }
    void TearDown() override {
        DialogTest::TearDown();
        platform::request_display_scale(0);
    }
    void restart(int n) {
        TearDown();
        scale = n;
        SetUp();
    }

    // The box "TEST" as the desktop showed it, with the parts of it where controls show text.
    struct Shot {
        std::vector<uint32_t> pixels;
        int width = 0, height = 0;  // screen pixels
        RECT rect{};                // the box, program pixels
        std::vector<RECT> texts;    // the controls with text, box client coordinates
        std::string left_text, centred_text;
        bool lent = false, owner_lent = false;  // drawn into the desktop's pixels
    };
    Shot shoot() {
        Shot s;
        after(20, [&] {
            HWND box = dialog();
            GetWindowRect(box, &s.rect);
            POINT client{0, 0};  // where the box's pixels start
            ClientToScreen(box, &client);
            headless::Frame f = headless::last_frame(box);
            ASSERT_NE(f.pixels, nullptr);
            s.width = f.width;
            s.height = f.height;
            s.pixels.assign(f.pixels, f.pixels + size_t(f.width) * size_t(f.height));
            for (int id :
                 {IDOK, dialog_test::ID_TWO, dialog_test::ID_THREE, dialog_test::ID_LEFT_TEXT,
                  dialog_test::ID_CENTRED_TEXT, dialog_test::ID_RADIO_A, dialog_test::ID_RADIO_B,
                  dialog_test::ID_RADIO_C, dialog_test::ID_FOUR}) {
                RECT r{};
                GetWindowRect(item(id), &r);
                s.texts.push_back(
                    {r.left - client.x, r.top - client.y, r.right - client.x, r.bottom - client.y});
            }
            s.lent = headless::frame_lent(box);
            s.owner_lent = headless::frame_lent(owner);
            s.left_text = headless::read_text(item(dialog_test::ID_LEFT_TEXT));
            s.centred_text = headless::read_text(item(dialog_test::ID_CENTRED_TEXT));
            headless::key_press(VK_RETURN);
        });
        EXPECT_EQ(run("TEST"), 7);
        return s;
    }
};

// Drawn at the scale itself, a dialog can be drawn straight into the desktop's pixels; the
// owner, whose pixels the desktop enlarges, is copied. Both show the same.
TEST_F(Scaled, ADialogDrawnIntoTheDesktopsPixelsLooksTheSame) {
    restart(2);
    const Shot copied = shoot();
    lend = true;
    restart(2);
    const Shot lent = shoot();
    EXPECT_FALSE(copied.lent);
    EXPECT_TRUE(lent.lent);
    EXPECT_FALSE(lent.owner_lent) << "enlarged by the desktop: copied";
    ASSERT_GT(copied.width, 0);
    EXPECT_EQ(lent.width, copied.width);
    EXPECT_TRUE(lent.pixels == copied.pixels);
    lend = false;
}

TEST_F(Scaled, ADialogIsTwiceAsLargeWithItsTextDrawnAtTheLargerSize) {
    restart(2);
    const Shot two = shoot();
    restart(1);
    const Shot one = shoot();
    ASSERT_GT(one.width, 0);
    ASSERT_GT(two.width, 0);

    // Laid out at 1: the same rectangle in the program's pixels, twice the screen's.
    EXPECT_EQ(two.rect.left, one.rect.left);
    EXPECT_EQ(two.rect.right, one.rect.right);
    EXPECT_EQ(two.rect.bottom, one.rect.bottom);
    EXPECT_EQ(two.width, 2 * one.width);
    EXPECT_EQ(two.height, 2 * one.height);
    // The texts read the same: drawn by the face in the screen's pixels, not blown-up 1x
    // letters (whose doubled strokes the reader would not take for text).
    EXPECT_EQ(one.left_text, "Left text");
    EXPECT_EQ(two.left_text, one.left_text);
    EXPECT_EQ(two.centred_text, "Centred");

    // Everything else is the 1x picture with each pixel doubled.
    int outside = 0, inside = 0;
    for (int y = 0; y < two.height; ++y) {
        for (int x = 0; x < two.width; ++x) {
            const uint32_t p2 = two.pixels[size_t(y) * two.width + x];
            const uint32_t p1 = one.pixels[size_t(y / 2) * one.width + x / 2];
            if (p1 == p2) continue;
            const bool in_text =
                std::any_of(two.texts.begin(), two.texts.end(), [&](const RECT& r) {
                    return x / 2 >= r.left && x / 2 < r.right && y / 2 >= r.top && y / 2 < r.bottom;
                });
            ++(in_text ? inside : outside);
        }
    }
    EXPECT_EQ(outside, 0) << "differences outside the controls' texts";
    EXPECT_GT(inside, 0) << "the text is drawn anew, not doubled";
}

TEST_F(Scaled, APopupMenuAtTwoTakesThePointerInTheScreensPixels) {
    restart(2);
    HMENU bar = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(dialog_test::MENU_ID));
    ASSERT_NE(bar, nullptr);
    std::string items;
    RECT r{};
    headless::Frame shown{};
    after(10, [&] {
        HWND menu = FindWindowA(platform::MENU_CLASS, nullptr);
        ASSERT_NE(menu, nullptr);
        GetWindowRect(menu, &r);
        shown = headless::last_frame(menu);
        items = headless::read_text(menu);
    });
    // Down the menu in steps of 3 screen pixels until "Second" is highlighted, then click.
    std::function<void(int)> seek = [&](int y) {
        HWND menu = FindWindowA(platform::MENU_CLASS, nullptr);
        if (!menu || y >= 2 * r.bottom) {
            ADD_FAILURE() << "\"Second\" never highlighted";
            headless::key_press(VK_ESCAPE);
            return;
        }
        headless::mouse_move(2 * r.left + 61, y);
        after(1, [&, y] {
            HWND m = FindWindowA(platform::MENU_CLASS, nullptr);
            if (headless::read_text(m, platform::RGB_SELECTED_TEXT) == "Second") {
                headless::click(2 * r.left + 61, y);
            } else {
                seek(y + 3);
            }
        });
    };
    after(11, [&] { seek(2 * r.top + 3); });
    layer_test::logged.clear();
    EXPECT_TRUE(TrackPopupMenu(GetSubMenu(bar, 0), TPM_RIGHTBUTTON, 150, 120, 0, owner, nullptr));
    pump();
    std::vector<int> ids;
    for (const layer_test::Logged& l : layer_test::logged) {
        if (l.window == owner && l.message == WM_COMMAND) ids.push_back(LOWORD(l.wparam));
    }
    DestroyMenu(bar);

    EXPECT_EQ(r.left, 150) << "opened at the point, in the program's pixels";
    EXPECT_EQ(r.top, 120);
    EXPECT_EQ(shown.width, 2 * (r.right - r.left));
    EXPECT_EQ(shown.height, 2 * (r.bottom - r.top));
    EXPECT_EQ(items, "First\nSecond\nThird\nLast");
    EXPECT_EQ(ids, std::vector<int>{dialog_test::ITEM_SECOND});
}

}  // namespace
