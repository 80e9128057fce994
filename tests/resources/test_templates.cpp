// Menu 108, the four dialog templates and icon 134 as the program locks them, and the table
// holding every resource the program looks up.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/services/resource_table.h"
#include "platform/win/win_user.h"
#include "tests/resources/resource_data.h"

namespace {

using namespace win;

// "ＭＳ Ｐゴシック" in code page 932.
const char FONT_932[] = "\x82\x6c\x82\x72\x20\x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e";

// Null matches only null, so an absent caption or separator text is told apart from an empty
// string: same_text(nullptr, "") is false. The null check comes first because strcmp must not be
// given a null pointer.
bool same_text(LPCSTR a, LPCSTR b) {
    if (!a || !b) return a == b;
    return std::strcmp(a, b) == 0;
}

TEST(Resources, EveryResourceTheProgramLoadsIsThere) {
    struct wanted {
        LPCSTR type;
        int id;
    };
    // The type is an LPCSTR so that one table can mix named types such as "WAV" with the
    // predefined RT_MENU and RT_ICON.
    const wanted WANTED[] = {
        {"VORNIK", 101}, {"BIN", 102}, {"WAV", 140}, {"WAV", 141}, {"WAV", 142},   {"WAV", 144},
        {"WAV", 146},    {"WAV", 147}, {"WAV", 149}, {"WAV", 151}, {RT_MENU, 108}, {RT_ICON, 134},
    };
    for (const wanted& w : WANTED) {
        resource_bytes r = find_resource(w.id, w.type);
        // Expectations rather than assertions, so one missing resource does not hide the others;
        // the id in the message tells which lookup failed.
        EXPECT_NE(r.data, nullptr) << w.id;
        EXPECT_GT(r.size, 0u) << w.id;
    }
    // Dialogs are looked up by name instead of number. "ABOUT" and "About" are both listed, so the
    // lookup has to succeed with either spelling.
    for (LPCSTR name : {"HI-SCORE", "ABOUT", "About", "HELP", "KEYPLATE"})
        EXPECT_NE(find_resource(name, RT_DIALOG).data, nullptr) << name;
}

TEST(Resources, MenuHasOnePopupWithTheSixCommands) {
    resource_bytes r = find_resource(108, RT_MENU);
    ASSERT_NE(r.data, nullptr);
    const auto* menu = reinterpret_cast<const MenuTemplate*>(r.data);
    // The popup's begin and end markers and the separators take entries of their own: 1 begin + 6
    // commands + 5 separators + 1 end = 13 items, in this order.
    const MenuItemTemplate WANT[] = {
        {MENU_POPUP_BEGIN, "Popup", 0}, {MENU_ITEM, "Pause", 40007},
        {MENU_SEPARATOR, nullptr, 0},   {MENU_ITEM, "Keybord Custom", 40009},
        {MENU_SEPARATOR, nullptr, 0},   {MENU_ITEM, "High Score", 40006},
        {MENU_SEPARATOR, nullptr, 0},   {MENU_ITEM, "Web", 40011},
        {MENU_SEPARATOR, nullptr, 0},   {MENU_ITEM, "Version", 40004},
        {MENU_SEPARATOR, nullptr, 0},   {MENU_ITEM, "Exit", 40002},
        {MENU_POPUP_END, nullptr, 0},
    };
    const int count = int(sizeof WANT / sizeof WANT[0]);
    // Must stop the test on a mismatch, since the loop below indexes the menu's items by the
    // expected count.
    ASSERT_EQ(menu->count, count);
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE("item " + std::to_string(i));
        EXPECT_EQ(menu->items[i].kind, WANT[i].kind);
        EXPECT_TRUE(same_text(menu->items[i].text, WANT[i].text));
        // Only commands carry an id that matters; the zeros in the other rows are fillers and are
        // not compared.
        if (WANT[i].kind == MENU_ITEM) {
            EXPECT_EQ(menu->items[i].id, WANT[i].id);
        }
    }
}

struct control_case {
    DialogControlKind kind;
    LPCSTR text;  // for an icon: its resource id
    int id;
    int x, y, cx, cy;
};

// One expected dialog. The controls are matched by position, so their order here must be the
// template's order.
struct dialog_case {
    LPCSTR name;
    LPCSTR caption;  // null: none
    LONG style;
    int cx, cy;
    std::vector<control_case> controls;
};

// Shared by the three dialogs with a caption; KEYPLATE spells out its own style without WS_CAPTION
// and WS_SYSMENU. Styles are compared for equality, so an extra bit fails as surely as a missing
// one.
const LONG BOX = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;

const dialog_case DIALOGS[] = {
    {"HI-SCORE",
     "High Score",
     BOX,
     187,
     93,
     {
         {CONTROL_DEFPUSHBUTTON, "OK", 1, 70, 65, 50, 14},
         {CONTROL_GROUPBOX, "", -1, 5, 5, 175, 80},
         {CONTROL_LTEXT, "High Score:         0", 1017, 60, 25, 70, 8},
     }},
    {"ABOUT",
     "Version",
     BOX,
     210,
     91,
     {
         {CONTROL_DEFPUSHBUTTON, "OK", 1, 80, 65, 50, 14},
         {CONTROL_ICON, MAKEINTRESOURCEA(134), -1, 15, 20, 20, 20},
         {CONTROL_GROUPBOX, "", -1, 5, 5, 200, 80},
     }},
    {"HELP",
     "Key-bord Custom",
     BOX,
     210,
     209,
     {
         {CONTROL_DEFPUSHBUTTON, "OK", 1, 80, 190, 50, 14},
         {CONTROL_PUSHBUTTON, "Up", 1000, 81, 45, 50, 14},
         {CONTROL_PUSHBUTTON, "Left", 1001, 21, 65, 50, 14},
         {CONTROL_PUSHBUTTON, "Right", 1002, 141, 65, 50, 14},
         {CONTROL_PUSHBUTTON, "Down", 1003, 81, 79, 50, 14},
         {CONTROL_PUSHBUTTON, "Rotation", 1004, 21, 125, 50, 14},
         {CONTROL_PUSHBUTTON, "Next", 1005, 21, 145, 50, 14},
         {CONTROL_PUSHBUTTON, "Pause", 1006, 21, 165, 50, 14},
         {CONTROL_GROUPBOX, "", -1, 10, 30, 190, 155},
         {CONTROL_CTEXT, "", 1012, 85, 65, 45, 8},
         {CONTROL_CTEXT, "", 1009, 20, 85, 45, 8},
         {CONTROL_CTEXT, "", 1011, 145, 85, 45, 8},
         {CONTROL_CTEXT, "", 1010, 85, 100, 45, 8},
         {CONTROL_LTEXT, "", 1015, 75, 168, 45, 8},
         {CONTROL_LTEXT, "", 1014, 75, 148, 45, 8},
         {CONTROL_LTEXT, "", 1013, 75, 128, 45, 8},
         {CONTROL_AUTORADIOBUTTON, "Mouse", 1016, 55, 15, 35, 10},
         {CONTROL_AUTORADIOBUTTON, "Key-bord", 1017, 115, 15, 43, 10},
     }},
    {"KEYPLATE",
     nullptr,
     WS_POPUP | DS_MODALFRAME | DS_SETFONT,
     166,
     54,
     {
         {CONTROL_GROUPBOX, "", -1, 5, 2, 150, 43},
         {CONTROL_CTEXT, "Push Redist key\nESC to CANSEL", -1, 28, 19, 100, 20},
     }},
};

TEST(Resources, DialogTemplatesHoldEveryControlAsListed) {
    for (const dialog_case& d : DIALOGS) {
        SCOPED_TRACE(d.name);
        resource_bytes r = find_resource(d.name, RT_DIALOG);
        ASSERT_NE(r.data, nullptr);
        const auto* t = reinterpret_cast<const DialogTemplate*>(r.data);
        EXPECT_EQ(t->style, d.style);
        EXPECT_EQ(t->cx, d.cx);
        EXPECT_EQ(t->cy, d.cy);
        EXPECT_TRUE(same_text(t->caption, d.caption));
        // A byte-for-byte comparison in code page 932; a UTF-8 spelling of the same name would not
        // match.
        EXPECT_TRUE(same_text(t->font, FONT_932));
        EXPECT_EQ(t->point_size, 9);
        // Guards the loop, which runs to the template's count but also indexes the expected
        // vector: one control too many would read past its end.
        ASSERT_EQ(t->control_count, int(d.controls.size()));
        for (int i = 0; i < t->control_count; ++i) {
            SCOPED_TRACE("control " + std::to_string(i));
            const DialogControlTemplate& got = t->controls[i];
            const control_case& want = d.controls[size_t(i)];
            EXPECT_EQ(got.kind, want.kind);
            // MAKEINTRESOURCEA(134) is the number 134 dressed as a pointer, not the address of a
            // string. Passing it to same_text would make strcmp read memory at address 134, so the
            // icon's pointer values are compared directly.
            if (want.kind == CONTROL_ICON) {
                EXPECT_EQ(got.text, want.text);  // an integer id, compared as such
            } else {
                EXPECT_TRUE(same_text(got.text, want.text)) << got.text;
            }
            EXPECT_EQ(got.id, want.id);
            EXPECT_EQ(got.x, want.x);
            EXPECT_EQ(got.y, want.y);
            EXPECT_EQ(got.cx, want.cx);
            EXPECT_EQ(got.cy, want.cy);
        }
    }
}

// Tab stops: every push button; of the two radio buttons the first opens their group.
TEST(Resources, HelpDialogTabStopsAndRadioGroup) {
    resource_bytes r = find_resource("HELP", RT_DIALOG);
    ASSERT_NE(r.data, nullptr);
    const auto* t = reinterpret_cast<const DialogTemplate*>(r.data);
    // Checks the style bits of single controls, which the listing test above does not compare.
    for (int i = 0; i < t->control_count; ++i) {
        const DialogControlTemplate& c = t->controls[i];
        if (c.kind == CONTROL_PUSHBUTTON || c.kind == CONTROL_DEFPUSHBUTTON) {
            EXPECT_TRUE(c.style & WS_TABSTOP) << c.id;
        }
        // WS_GROUP starts a group that runs on to the next control carrying that style. The tab
        // key reaches the pair through this button, and the arrow keys move within it.
        if (c.id == 1016) {
            EXPECT_TRUE(c.style & WS_GROUP);
            EXPECT_TRUE(c.style & WS_TABSTOP);
        }
        // With WS_GROUP here as well, the second button would open a group of its own, and
        // choosing one button would no longer clear the other.
        if (c.id == 1017 && c.kind == CONTROL_AUTORADIOBUTTON) {
            EXPECT_FALSE(c.style & WS_GROUP);
        }
    }
}

TEST(Resources, IconIsA32PixelPictureWithAClearGround) {
    resource_bytes r = find_resource(134, RT_ICON);
    ASSERT_NE(r.data, nullptr);
    const auto* icon = reinterpret_cast<const IconImage*>(r.data);
    // The size and the pointer are asserted because everything below assumes 32 rows of 32 pixels,
    // 4 bytes each.
    ASSERT_EQ(icon->width, 32);
    ASSERT_EQ(icon->height, 32);
    ASSERT_NE(icon->rgba, nullptr);
    // Alpha is the last of a pixel's four bytes, with rows stored one after another: alpha(16, 16)
    // reads byte (16 * 32 + 16) * 4 + 3 = 2115, and alpha(31, 31) reads byte 4095, the last one.
    auto alpha = [&](int x, int y) { return icon->rgba[(y * 32 + x) * 4 + 3]; };
    EXPECT_EQ(alpha(0, 0), 0);
    EXPECT_EQ(alpha(31, 31), 0);
    EXPECT_EQ(alpha(16, 16), 255);
    int opaque = 0;
    // Each comparison adds 0 or 1, so partly transparent pixels do not count. More than 400 of the
    // 1024 pixels must be fully opaque, which rules out a nearly empty picture that merely has its
    // centre filled.
    for (int i = 0; i < 32 * 32; ++i) opaque += icon->rgba[i * 4 + 3] == 255;
    EXPECT_GT(opaque, 400);
}

}  // namespace
