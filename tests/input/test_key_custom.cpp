// The key customization dialog "HELP" and its capture box in the whole program.
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "input/key_custom.h"
#include "tests/app/program_helpers.h"

namespace dialog_program {
namespace {

using namespace win;

constexpr int UP = 1000, LEFT = 1001, RIGHT = 1002, DOWN = 1003, ROTATE = 1004, NEXT = 1005,
              PAUSE = 1006;
constexpr int UP_LABEL = 1012, LEFT_LABEL = 1009, RIGHT_LABEL = 1011, DOWN_LABEL = 1010,
              ROTATE_LABEL = 1013, NEXT_LABEL = 1014, PAUSE_LABEL = 1015;
// The fourteen key controls.
constexpr int KEY_CONTROLS[] = {UP,         DOWN,         RIGHT,      LEFT,       ROTATE,
                                NEXT,       PAUSE,        UP_LABEL,   DOWN_LABEL, RIGHT_LABEL,
                                LEFT_LABEL, ROTATE_LABEL, NEXT_LABEL, PAUSE_LABEL};

HWND help() {
    return DialogProgram::box("Key-bord Custom");
}

// The binding of an action, by its button.
int32_t binding(int button) {
    switch (button) {
        case UP:
            return game.key_up;
        case LEFT:
            return game.key_left;
        case RIGHT:
            return game.key_right;
        case DOWN:
            return game.key_down;
        case ROTATE:
            return game.key_rotate;
        case NEXT:
            return game.key_next;
        default:
            return game.key_pause;
    }
}

int label_of(int button) {
    switch (button) {
        case UP:
            return UP_LABEL;
        case LEFT:
            return LEFT_LABEL;
        case RIGHT:
            return RIGHT_LABEL;
        case DOWN:
            return DOWN_LABEL;
        case ROTATE:
            return ROTATE_LABEL;
        case NEXT:
            return NEXT_LABEL;
        default:
            return PAUSE_LABEL;
    }
}

std::string label_text(int button) {
    return headless::read_text(GetDlgItem(help(), label_of(button)));
}

class KeyCustom : public DialogProgram {
   protected:
    // Opens "HELP" from the menu, then runs `then` inside it.
    void open_help(std::function<void()> then) {
        at(300, [then] {
            choose(ITEM_KEYS, [then] {
                if (!help()) {
                    ADD_FAILURE() << "Key-bord Custom did not open";
                    return;
                }
                then();
            });
        });
    }
    // Presses the action's button; `then` runs with the capture box open.
    static void capture(int button, std::function<void()> then) {
        click_on(GetDlgItem(help(), button));
        later(10, then);
    }
    // Closes "HELP" with OK, then ends the program.
    static void finish() {
        click_on(GetDlgItem(help(), IDOK));
        later(20, [] { end_program(); });
    }
};

struct CaptureCase {
    const char* name;
    int button;
    int key;
    int32_t bound;      // the binding afterwards
    const char* label;  // what the action's label shows (UTF-8)
};
void PrintTo(const CaptureCase& c, std::ostream* os) {
    *os << c.name;
}

class KeyCapture : public KeyCustom, public ::testing::WithParamInterface<CaptureCase> {};

TEST_P(KeyCapture, TheKeyPressedIsBoundAndNamed) {
    const CaptureCase& c = GetParam();
    bool plate_open = false, help_disabled = false, topmost = false;
    int centre_dx = 99, centre_dy = 99;
    bool plate_gone = false, help_active = false;
    HWND focus_after = nullptr, button = nullptr;
    int32_t bound = 0;
    std::string label;
    open_help([&] {
        button = GetDlgItem(help(), c.button);
        capture(c.button, [&] {
            HWND p = plate();
            plate_open = p != nullptr;
            if (!p) return;
            help_disabled = !IsWindowEnabled(help());
            topmost = headless::is_topmost(p);
            RECT pr{}, hr{}, client{};
            GetWindowRect(p, &pr);
            GetWindowRect(help(), &hr);
            GetClientRect(p, &client);
            centre_dx = (pr.left + client.right / 2) - (hr.left + hr.right) / 2;
            centre_dy = (pr.top + client.bottom / 2) - (hr.top + hr.bottom) / 2;
            press(c.key, [&] {
                plate_gone = plate() == nullptr;
                help_active = GetActiveWindow() == help();
                focus_after = GetFocus();
                bound = binding(c.button);
                label = label_text(c.button);
                finish();
            });
        });
    });
    run();
    EXPECT_TRUE(plate_open);
    EXPECT_TRUE(help_disabled);
    EXPECT_TRUE(topmost);
    EXPECT_EQ(centre_dx, 0);
    EXPECT_EQ(centre_dy, 0);
    EXPECT_TRUE(plate_gone);
    EXPECT_TRUE(help_active);
    // The key reached no other window: Tab would have moved the focus, Enter pressed the
    // button again, an arrow moved along the buttons.
    EXPECT_EQ(focus_after, button);
    EXPECT_EQ(bound, c.bound);
    EXPECT_EQ(label, c.label);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyCapture,
    ::testing::Values(CaptureCase{"up_tab", UP, VK_TAB, VK_TAB, "TAB"},
                      CaptureCase{"up_its_own_key", UP, VK_UP, VK_UP, "↑"},
                      CaptureCase{"up_letter", UP, 'W', 'W', "W"},
                      CaptureCase{"next_enter_its_own", NEXT, VK_RETURN, VK_RETURN, "RETURN"},
                      CaptureCase{"left_shift", LEFT, VK_SHIFT, VK_SHIFT, "SHIFT"},
                      CaptureCase{"right_control", RIGHT, VK_CONTROL, VK_CONTROL, "CONTROL"},
                      CaptureCase{"down_backspace", DOWN, VK_BACK, VK_BACK, "BACK"},
                      CaptureCase{"rotate_home", ROTATE, VK_HOME, VK_HOME, "HOME"},
                      CaptureCase{"rotate_insert", ROTATE, VK_INSERT, VK_INSERT, "INSERT"},
                      CaptureCase{"down_code_239", DOWN, 239, 239, "\xe2\x86\x93"},
                      // No name: bound all the same, the label keeps the last one.
                      CaptureCase{"pause_volume_mute", PAUSE, VK_VOLUME_MUTE, VK_VOLUME_MUTE, "S"},
                      CaptureCase{"pause_f_key_code_just_past", PAUSE, 136, 136, "S"}),
    [](const ::testing::TestParamInfo<CaptureCase>& info) { return std::string(info.param.name); });

TEST_F(KeyCustom, TheLabelsShowTheBindingsWhenItOpens) {
    std::vector<std::string> labels;
    open_help([&] {
        for (int b : {UP, DOWN, RIGHT, LEFT, ROTATE, NEXT, PAUSE}) labels.push_back(label_text(b));
        finish();
    });
    run();
    EXPECT_EQ(labels, (std::vector<std::string>{"↑", "↓", "→", "←", "SPACE", "RETURN", "S"}));
}

TEST_F(KeyCustom, RefusedKeysAndHighCodesAreIgnoredEscCancels) {
    // Ctrl+Break, Alt, No-convert, the Windows and Applications keys, Convert, Print Screen,
    // Scroll Lock, Num Lock, Pause, Kanji, Caps Lock, Kana, Clear, F1 to F24; and 240 up.
    std::vector<int> ignored = {3, 18, 29, 91, 92, 93, 28, 44, 145, 144, 19, 25, 20, 21, 12};
    for (int f = 112; f <= 135; ++f) ignored.push_back(f);
    EXPECT_EQ(ignored, std::vector<int>(REFUSED_KEYS, REFUSED_KEYS + REFUSED_KEY_COUNT));
    for (int k : {240, 241, 250, 255}) ignored.push_back(k);
    std::vector<int> closed_by;  // keys after which the box was gone
    bool gone_after_esc = false;
    int32_t up = 0;
    std::string label;
    // One key at a time, each pressed and released, looking after each.
    std::function<void(size_t)> next = [&](size_t i) {
        if (i == ignored.size()) {
            press(VK_ESCAPE, [&] {
                gone_after_esc = plate() == nullptr;
                up = game.key_up;
                label = label_text(UP);
                finish();
            });
            return;
        }
        press(ignored[i], [&, i] {
            if (!plate()) {
                closed_by.push_back(ignored[i]);
                finish();
                return;
            }
            next(i + 1);
        });
    };
    open_help([&] { capture(UP, [&] { next(0); }); });
    run();
    EXPECT_TRUE(closed_by.empty()) << "the box closed on key " << closed_by.front();
    EXPECT_TRUE(gone_after_esc);
    EXPECT_EQ(up, VK_UP);
    EXPECT_EQ(label, "↑");
    EXPECT_EQ(REFUSED_KEY_COUNT, 39);
}

// The user's language, as the three locale variables give it, for one test.
class Locale {
   public:
    Locale(const char* lc_all, const char* lc_messages, const char* lang) {
        for (int i = 0; i < 3; ++i) {
            const char* was = std::getenv(NAMES[i]);
            kept_[i] = was ? std::optional<std::string>(was) : std::nullopt;
        }
        set(0, lc_all), set(1, lc_messages), set(2, lang);
    }
    ~Locale() {
        for (int i = 0; i < 3; ++i) set(i, kept_[i] ? kept_[i]->c_str() : nullptr);
    }

   private:
    static constexpr const char* NAMES[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    static void set(int i, const char* v) {
        if (v) {
            setenv(NAMES[i], v, 1);
        } else {
            unsetenv(NAMES[i]);
        }
    }
    std::optional<std::string> kept_[3];
};

constexpr const char* JA_CAPTION = "\x83\x47\x83\x89\x81\x5b";  // "error" in code page 932
constexpr const char* JA_TEXT = "既に使用されているキーは設定出来ません";  // as read back, UTF-8
constexpr const char* EN_CAPTION = "Error";
constexpr const char* EN_TEXT = "This key is already in use and cannot be set.";

struct TakenCase {
    const char* name;
    int button;
    int key;             // held by another action
    const char* lc_all;  // the user's language (LC_MESSAGES and LANG are set to English)
    const char* caption;
    const char* text;
};
void PrintTo(const TakenCase& c, std::ostream* os) {
    *os << c.name;
}

class KeyTaken : public KeyCustom, public ::testing::WithParamInterface<TakenCase> {};

TEST_P(KeyTaken, AKeyOfAnotherActionIsRefusedWithAMessageInTheUsersLanguage) {
    const TakenCase& c = GetParam();
    Locale locale(c.lc_all, "en_US.UTF-8", "en_US.UTF-8");
    std::string caption, text;
    HWND owner = nullptr;
    bool help_disabled = false, help_open_after = false;
    GameState before{}, after_box{};
    open_help([&] {
        before = game;
        capture(c.button, [&] {
            press(c.key, [&] {
                HWND b = box(c.caption);
                if (!b) return;
                caption = text_of(b);
                for (HWND ch = GetWindow(b, GW_CHILD); ch; ch = GetWindow(ch, GW_HWNDNEXT)) {
                    if (GetDlgCtrlID(ch) != IDOK && GetWindowTextLengthA(ch) > 0)
                        text = headless::read_text(ch);
                }
                owner = GetWindow(b, GW_OWNER);
                help_disabled = !IsWindowEnabled(help());
                after_box = game;
                headless::key_press(VK_RETURN);
                later(20, [&] {
                    help_open_after = help() != nullptr && GetActiveWindow() == help();
                    finish();
                });
            });
        });
    });
    run();
    EXPECT_EQ(caption, c.caption);
    EXPECT_EQ(text, c.text);
    EXPECT_NE(owner, nullptr);
    EXPECT_TRUE(help_disabled);
    EXPECT_TRUE(help_open_after);
    EXPECT_EQ(std::memcmp(&before.key_up, &after_box.key_up, 7 * sizeof(int32_t)), 0);
}

constexpr const char* JA = "ja_JP.UTF-8";
constexpr const char* EN = "en_GB.UTF-8";
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTaken,
    ::testing::Values(TakenCase{"up_to_downs_key", UP, VK_DOWN, JA, JA_CAPTION, JA_TEXT},
                      TakenCase{"up_to_downs_key_english", UP, VK_DOWN, EN, EN_CAPTION, EN_TEXT},
                      // Enter is Next's: every other action is refused it.
                      TakenCase{"up_enter", UP, VK_RETURN, JA, JA_CAPTION, JA_TEXT},
                      TakenCase{"down_enter", DOWN, VK_RETURN, EN, EN_CAPTION, EN_TEXT},
                      TakenCase{"left_enter", LEFT, VK_RETURN, JA, JA_CAPTION, JA_TEXT},
                      TakenCase{"right_enter", RIGHT, VK_RETURN, EN, EN_CAPTION, EN_TEXT},
                      TakenCase{"rotate_enter", ROTATE, VK_RETURN, JA, JA_CAPTION, JA_TEXT},
                      TakenCase{"pause_enter", PAUSE, VK_RETURN, EN, EN_CAPTION, EN_TEXT},
                      TakenCase{"next_space", NEXT, VK_SPACE, JA, JA_CAPTION, JA_TEXT},
                      TakenCase{"down_pause_s", DOWN, 'S', EN, EN_CAPTION, EN_TEXT}),
    [](const ::testing::TestParamInfo<TakenCase>& info) { return std::string(info.param.name); });

TEST_F(KeyCustom, MouseDisablesTheKeyControlsAndSetsMouseControlAtOnce) {
    std::vector<bool> disabled, enabled_again;
    int mode_mouse = -1, mode_keys = -1;
    open_help([&] {
        click_on(GetDlgItem(help(), ID_MOUSE));
        later(10, [&] {
            mode_mouse = game.mouse_mode;
            for (int id : KEY_CONTROLS)
                disabled.push_back(!IsWindowEnabled(GetDlgItem(help(), id)));
            click_on(GetDlgItem(help(), ID_KEYBOARD));
            later(10, [&] {
                mode_keys = game.mouse_mode;
                for (int id : KEY_CONTROLS)
                    enabled_again.push_back(IsWindowEnabled(GetDlgItem(help(), id)) != FALSE);
                // Mouse again, and the close box: the choice stays.
                click_on(GetDlgItem(help(), ID_MOUSE));
                later(10, [&] {
                    headless::close(help());
                    later(20, [] { end_program(); });
                });
            });
        });
    });
    run();
    EXPECT_EQ(mode_mouse, 1);
    EXPECT_EQ(disabled, std::vector<bool>(14, true));
    EXPECT_EQ(mode_keys, 0);
    EXPECT_EQ(enabled_again, std::vector<bool>(14, true));
    EXPECT_EQ(game.mouse_mode, 1);
    EXPECT_NE(settings_text().find("MOUSE=1\r\n"), std::string::npos);
}

TEST_F(KeyCustom, OpenedInMouseControlItShowsSo) {
    bool mouse = false, keys = true;
    int disabled = 0;
    at(200, [] { game.mouse_mode = 1; });
    open_help([&] {
        mouse = SendMessageA(GetDlgItem(help(), ID_MOUSE), BM_GETCHECK, 0, 0) == BST_CHECKED;
        keys = SendMessageA(GetDlgItem(help(), ID_KEYBOARD), BM_GETCHECK, 0, 0) == BST_CHECKED;
        for (int id : KEY_CONTROLS) disabled += !IsWindowEnabled(GetDlgItem(help(), id));
        finish();
    });
    run();
    EXPECT_TRUE(mouse);
    EXPECT_FALSE(keys);
    EXPECT_EQ(disabled, 14);
}

enum Way : int { BY_ESC, BY_ENTER, BY_CLOSE_BOX, BY_OK_BUTTON };
struct HelpCloseCase {
    const char* name;
    Way way;
    bool closes;
};
void PrintTo(const HelpCloseCase& c, std::ostream* os) {
    *os << c.name;
}

class HelpCloses : public KeyCustom, public ::testing::WithParamInterface<HelpCloseCase> {};

TEST_P(HelpCloses, OkEnterAndTheCloseBoxCloseItEscDoesNot) {
    const HelpCloseCase& c = GetParam();
    bool open_after = true;
    open_help([&] {
        switch (c.way) {
            case BY_ESC:
                headless::key_press(VK_ESCAPE);
                break;
            case BY_ENTER:
                headless::key_press(VK_RETURN);
                break;
            case BY_CLOSE_BOX:
                headless::close(help());
                break;
            case BY_OK_BUTTON:
                click_on(GetDlgItem(help(), IDOK));
                break;
        }
        later(20, [&] {
            open_after = help() != nullptr;
            if (open_after) headless::close(help());
            later(20, [] { end_program(); });
        });
    });
    run();
    EXPECT_EQ(open_after, !c.closes);
    EXPECT_EQ(result, 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, HelpCloses,
                         ::testing::Values(HelpCloseCase{"esc", BY_ESC, false},
                                           HelpCloseCase{"enter", BY_ENTER, true},
                                           HelpCloseCase{"close_box", BY_CLOSE_BOX, true},
                                           HelpCloseCase{"ok", BY_OK_BUTTON, true}),
                         [](const ::testing::TestParamInfo<HelpCloseCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(KeyCustom, AHookThatCannotBeInstalledCancelsTheCapture) {
    bool plate_seen = true, help_active = false;
    int32_t up = 0;
    open_help([&] {
        platform::refuse_hooks(true);
        capture(UP, [&] {
            plate_seen = plate() != nullptr;
            help_active = GetActiveWindow() == help();
            up = game.key_up;
            platform::refuse_hooks(false);
            finish();
        });
    });
    run();
    EXPECT_FALSE(plate_seen);
    EXPECT_TRUE(help_active);
    EXPECT_EQ(up, VK_UP);  // no binding to key 0
}

TEST_F(KeyCustom, TheNewBindingIsWrittenAtExit) {
    open_help([&] {
        capture(UP, [&] {
            press('W', [&] {
                click_on(GetDlgItem(help(), IDOK));
                later(20, [] { choose(ITEM_EXIT); });
            });
        });
    });
    run();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(game.key_up, 'W');
    EXPECT_NE(settings_text().find("UP=87\r\n"), std::string::npos) << settings_text();
}

TEST_F(KeyCustom, NoGameStepWhileTheCaptureBoxIsOpen) {
    GameState opened{}, much_later{};
    open_help([&] {
        capture(ROTATE, [&] {
            opened = game;
            later(3000, [&] {
                much_later = game;
                press(VK_ESCAPE, [] { finish(); });
            });
        });
    });
    run();
    EXPECT_EQ(std::memcmp(&opened, &much_later, sizeof(GameState)), 0);
}

}  // namespace
}  // namespace dialog_program
