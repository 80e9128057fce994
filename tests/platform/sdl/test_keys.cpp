// Keys pressed on the X server's keyboard reach the program as WM_KEYDOWN / WM_KEYUP with the
// Windows virtual-key code, and GetAsyncKeyState sees them, on a US and a Japanese layout.
#include <algorithm>
#include <cstdlib>

#include "tests/platform/sdl/xserver.h"

namespace sdltest {
namespace {

struct KeyCase {
    const char* key;   // for xdotool: the X keycode (evdev), or a keysym where a code of one
                       // digit would be read as the digit's keysym
    int vk;            // the virtual-key code the program must get
    const char* what;  // what the layout prints on the key, or the key's name
};

// One KEYDOWN line of the probe: "KEYDOWN vk flags async" (flags and async in hex).
struct KeyDown {
    int vk = -1;
    unsigned long flags = 0;
    unsigned async = 0;
};
KeyDown parse_down(const std::string& line) {
    KeyDown k;
    if (line.empty()) return k;
    char* p = nullptr;
    k.vk = int(std::strtol(line.c_str() + 8, &p, 10));
    k.flags = std::strtoul(p, &p, 16);
    k.async = unsigned(std::strtoul(p, &p, 16));
    return k;
}

constexpr unsigned long REPEAT_BIT = 1ul << 30;  // WM_KEYDOWN lParam: was down before

class KeysTest : public DesktopTest {
   protected:
    // Presses and releases each key on its own, checking both messages.
    void press_each(const KeyCase* cases, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            const KeyCase& c = cases[i];
            SCOPED_TRACE(std::string(c.what) + " (key " + c.key + ")");
            ASSERT_TRUE(xdotool({"keydown", c.key}));
            const KeyDown down = parse_down(probe_.wait_for("KEYDOWN"));
            EXPECT_EQ(down.vk, c.vk);
            EXPECT_EQ(down.flags & REPEAT_BIT, 0u);
            // Down now, and pressed since the previous query.
            EXPECT_EQ(down.async, 0x8001u);
            ASSERT_TRUE(xdotool({"keyup", c.key}));
            EXPECT_EQ(probe_.wait_for("KEYUP"), "KEYUP " + std::to_string(c.vk));
        }
    }
};

const KeyCase US_KEYS[] = {
    {"38", 65, "a"},
    {"52", 90, "z"},
    {"10", 49, "1"},
    {"19", 48, "0"},
    {"65", 32, "space"},
    {"36", 13, "Return"},
    {"Escape", 27, "Escape"},
    {"22", 8, "BackSpace"},
    {"23", 9, "Tab"},
    {"111", 38, "Up"},
    {"116", 40, "Down"},
    {"113", 37, "Left"},
    {"114", 39, "Right"},
    {"118", 45, "Insert"},
    {"119", 46, "Delete"},
    {"110", 36, "Home"},
    {"115", 35, "End"},
    {"112", 33, "Prior"},
    {"117", 34, "Next"},
    {"67", 112, "F1"},
    {"96", 123, "F12"},
    {"191", 124, "F13"},
    {"196", 129, "F18"},
    {"90", 96, "KP_0"},
    {"87", 97, "KP_1"},
    {"81", 105, "KP_9"},
    {"63", 106, "KP_Multiply"},
    {"86", 107, "KP_Add"},
    {"82", 109, "KP_Subtract"},
    {"91", 110, "KP_Decimal"},
    {"106", 111, "KP_Divide"},
    {"104", 13, "KP_Enter"},
    {"125", 146, "KP_Equal"},
    {"77", 144, "Num_Lock"},
    {"78", 145, "Scroll_Lock"},
    {"127", 19, "Pause"},
    {"107", 44, "Print"},
    {"50", 16, "Shift_L"},
    {"62", 16, "Shift_R"},
    {"37", 17, "Control_L"},
    {"105", 17, "Control_R"},
    {"64", 18, "Alt_L"},
    {"108", 18, "Alt_R"},
    {"133", 91, "Super_L"},
    {"134", 92, "Super_R"},
    {"135", 93, "Menu"},
    // Punctuation by its character, the Japanese keyboard's codes for the same characters.
    {"20", 189, "-"},
    {"34", 219, "["},
    {"35", 221, "]"},
    {"51", 220, "\\"},
    {"47", 187, ";"},
    {"59", 188, ","},
    {"60", 190, "."},
    {"61", 191, "/"},
    // US characters a Japanese keyboard has only shifted.
    {"21", 146, "="},
    {"48", 222, "'"},
    {"49", 192, "`"},
    {"94", 226, "< (the 102nd key)"},
    // Japanese keys on a US layout still tell what they are.
    {"100", 28, "Henkan"},
    {"102", 29, "Muhenkan"},
    {"101", 21, "Hiragana_Katakana"},
    {"97", 226, "ro key"},
    {"132", 220, "yen key"},
};

const KeyCase JP_KEYS[] = {
    {"48", 186, ":"},
    {"47", 187, ";"},
    {"59", 188, ","},
    {"20", 189, "-"},
    {"60", 190, "."},
    {"61", 191, "/"},
    {"34", 192, "@"},
    {"35", 219, "["},
    {"132", 220, "\\ (yen key)"},
    {"51", 221, "]"},
    {"21", 222, "^"},
    {"97", 226, "\\ (ro key)"},
    {"49", 25, "Zenkaku_Hankaku"},
    {"100", 28, "Henkan"},
    {"102", 29, "Muhenkan"},
    {"101", 21, "Hiragana_Katakana"},
    {"98", 21, "Katakana"},
    {"99", 21, "Hiragana"},
    {"66", 20, "Eisu_toggle (caps)"},
    {"38", 65, "a"},
    {"10", 49, "1"},
    {"19", 48, "0"},
    {"111", 38, "Up"},
    {"90", 96, "KP_0"},
};

// The OADG 109A variant prints the yen sign itself on the yen key.
const KeyCase JP_OADG_KEYS[] = {
    {"132", 220, "yen sign"},
    {"97", 226, "\\ (ro key)"},
    {"51", 221, "]"},
    {"48", 186, ":"},
};

// The kana layout prints kana on the letter and punctuation keys: the keys keep their codes
// by place, as on the Japanese keyboard.
const KeyCase JP_KANA_KEYS[] = {
    {"38", 65, "chi (A)"}, {"52", 90, "tsu (Z)"},      {"47", 187, "re (;)"},
    {"48", 186, "ke (:)"}, {"34", 192, "dakuten (@)"}, {"35", 219, "handakuten ([)"},
    {"51", 221, "mu (])"}, {"21", 222, "he (^)"},      {"20", 189, "ho (-)"},
    {"97", 226, "ro"},     {"10", 49, "nu (1)"},
};

TEST_F(KeysTest, UsLayout) {
    ASSERT_NO_FATAL_FAILURE(start_probe());
    press_each(US_KEYS, sizeof US_KEYS / sizeof US_KEYS[0]);
}

TEST_F(KeysTest, JapaneseLayout) {
    // Xvfb runs with -noreset, so the layout stays after setxkbmap disconnects.
    ASSERT_EQ(run({"setxkbmap", "-model", "jp106", "-layout", "jp"}).code, 0);
    ASSERT_NO_FATAL_FAILURE(start_probe());
    press_each(JP_KEYS, sizeof JP_KEYS / sizeof JP_KEYS[0]);
}

TEST_F(KeysTest, JapaneseOadg109aLayout) {
    ASSERT_EQ(run({"setxkbmap", "-model", "jp106", "-layout", "jp", "-variant", "OADG109A"}).code,
              0);
    ASSERT_NO_FATAL_FAILURE(start_probe());
    press_each(JP_OADG_KEYS, sizeof JP_OADG_KEYS / sizeof JP_OADG_KEYS[0]);
}

TEST_F(KeysTest, JapaneseKanaLayout) {
    ASSERT_EQ(run({"setxkbmap", "-model", "jp106", "-layout", "jp", "-variant", "kana"}).code, 0);
    ASSERT_NO_FATAL_FAILURE(start_probe());
    press_each(JP_KANA_KEYS, sizeof JP_KANA_KEYS / sizeof JP_KANA_KEYS[0]);
}

TEST_F(KeysTest, BothShiftKeysAreOneShift) {
    ASSERT_NO_FATAL_FAILURE(start_probe());
    ASSERT_TRUE(xdotool({"keydown", "50"}));  // left
    const KeyDown first = parse_down(probe_.wait_for("KEYDOWN"));
    EXPECT_EQ(first.vk, 16);
    EXPECT_EQ(first.flags & REPEAT_BIT, 0u);
    ASSERT_TRUE(xdotool({"keydown", "62"}));  // right, while left is held: no new press
    const KeyDown second = parse_down(probe_.wait_for("KEYDOWN"));
    EXPECT_EQ(second.vk, 16);
    EXPECT_NE(second.flags & REPEAT_BIT, 0u);
    EXPECT_EQ(second.async, 0x8000u);

    ASSERT_TRUE(xdotool({"keyup", "50"}));  // the right one still holds Shift
    probe_.send("async 16");
    EXPECT_EQ(probe_.wait_for("ASYNC"), "ASYNC 16 8000");
    ASSERT_TRUE(xdotool({"keyup", "62"}));
    EXPECT_EQ(probe_.wait_for("KEYUP"), "KEYUP 16");
    EXPECT_EQ(std::count(probe_.lines().begin(), probe_.lines().end(), "KEYUP 16"), 1)
        << "one release for the two keys";
    probe_.send("async 16");
    EXPECT_EQ(probe_.wait_for("ASYNC"), "ASYNC 16 0000");
}

}  // namespace
}  // namespace sdltest
