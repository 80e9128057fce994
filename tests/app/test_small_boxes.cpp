// The boxes "HI-SCORE" and "ABOUT" in the whole program: what they show, how they close, and
// that the game waits while they are open.
#include <cstring>

#include "app/menu.h"
#include "tests/app/program_helpers.h"

namespace dialog_program {
namespace {

using namespace win;

// The tests script the whole program from inside: callbacks nested in at(), choose() and later()
// are set up first, run() then plays them, and the last one calls end_program(). Results travel
// through locals captured by reference, which must outlive run() and are mostly checked after it
// returns. Two tables of cases drive the parameterised tests, and the two plain tests look at the
// icon and at the game state directly.
struct ScoreCase {
    const char* name;
    int32_t high_score;
    const char* shown;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ScoreCase; failures then print the case's name.
void PrintTo(const ScoreCase& c, std::ostream* os) {
    *os << c.name;
}

// DialogProgram is already a test fixture, so only the parameter interface is mixed in;
// TestWithParam would bring a second Test base.
class HighScoreBox : public DialogProgram, public ::testing::WithParamInterface<ScoreCase> {};

TEST_P(HighScoreBox, ShowsTheHighScoreRightAligned) {
    const ScoreCase& c = GetParam();
    std::string shown, text;
    at(300, [&] {
        game.high_score = c.high_score;
        choose(ITEM_HIGH_SCORE, [&] {
            HWND b = box("High Score");
            // A failed ASSERT leaves only this callback, before the null box is used.
            ASSERT_NE(b, nullptr);
            shown = headless::read_text(GetDlgItem(b, HIGH_SCORE_TEXT_ID));
            text = text_of(GetDlgItem(b, HIGH_SCORE_TEXT_ID));
            headless::key_press(VK_RETURN);
            later(10, [] { end_program(); });
        });
    });
    run();
    EXPECT_EQ(text, c.shown);
    EXPECT_EQ(shown, c.shown);
}

// The number fills seven columns before the full stop: 0 gets six spaces, 1234 gets three, and
// 9999999 none.
INSTANTIATE_TEST_SUITE_P(Scores, HighScoreBox,
                         ::testing::Values(ScoreCase{"zero", 0, "High Score:      0."},
                                           ScoreCase{"most", 9999999, "High Score:9999999."},
                                           ScoreCase{"some", 1234, "High Score:   1234."}),
                         [](const ::testing::TestParamInfo<ScoreCase>& info) {
                             return std::string(info.param.name);
                         });

enum Way : int { BY_ESC, BY_ENTER, BY_CLOSE_BOX, BY_OK_BUTTON };

struct CloseCase {
    const char* name;
    MenuItem item;
    const char* caption;
    Way way;
    bool closes;
};
void PrintTo(const CloseCase& c, std::ostream* os) {
    *os << c.name;
}

class SmallBoxCloses : public DialogProgram, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(SmallBoxCloses, EnterOkAndTheCloseBoxCloseItEscDoesNot) {
    const CloseCase& c = GetParam();
    // The starting values make a script that never ran fail: opened and frame_active_after stay
    // false.
    bool opened = false, open_after = true, frame_active_after = false;
    at(300, [&] {
        choose(c.item, [&] {
            HWND b = box(c.caption);
            opened = b != nullptr;
            switch (c.way) {
                case BY_ESC:
                    headless::key_press(VK_ESCAPE);
                    break;
                case BY_ENTER:
                    headless::key_press(VK_RETURN);
                    break;
                case BY_CLOSE_BOX:
                    headless::close(b);
                    break;
                case BY_OK_BUTTON:
                    click_on(GetDlgItem(b, IDOK));
                    break;
            }
            // The box is looked up again by caption 20 ms later, so that the key or click has time
            // to take effect.
            later(20, [&] {
                open_after = box(c.caption) != nullptr;
                // After Esc the box is still there and would keep the frame inactive, so it is
                // closed here before the last step.
                if (open_after) headless::close(box(c.caption));
                later(20, [&] {
                    frame_active_after = GetActiveWindow() == frame();
                    end_program();
                });
            });
        });
    });
    run();
    EXPECT_TRUE(opened);
    EXPECT_EQ(open_after, !c.closes);
    EXPECT_TRUE(frame_active_after);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SmallBoxCloses,
    ::testing::Values(CloseCase{"high_score_esc", ITEM_HIGH_SCORE, "High Score", BY_ESC, false},
                      CloseCase{"high_score_enter", ITEM_HIGH_SCORE, "High Score", BY_ENTER, true},
                      CloseCase{"high_score_close_box", ITEM_HIGH_SCORE, "High Score", BY_CLOSE_BOX,
                                true},
                      CloseCase{"high_score_ok", ITEM_HIGH_SCORE, "High Score", BY_OK_BUTTON, true},
                      CloseCase{"version_esc", ITEM_VERSION, "Version", BY_ESC, false},
                      CloseCase{"version_enter", ITEM_VERSION, "Version", BY_ENTER, true},
                      CloseCase{"version_close_box", ITEM_VERSION, "Version", BY_CLOSE_BOX, true},
                      CloseCase{"version_ok", ITEM_VERSION, "Version", BY_OK_BUTTON, true}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

TEST_F(DialogProgram, TheVersionBoxShowsTheProgramsIcon) {
    int coloured = 0, width = 0;
    at(300, [&] {
        choose(ITEM_VERSION, [&] {
            HWND b = box("Version");
            ASSERT_NE(b, nullptr);
            for (HWND c = GetWindow(b, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
                // SS_ICON is one value of the style's type field, not a flag, hence the mask. The
                // OK button is left out by its ID, since those low bits mean something else in a
                // button's style.
                if ((GetWindowLongA(c, GWL_STYLE) & platform::SS_TYPEMASK) != platform::SS_ICON ||
                    GetDlgCtrlID(c) == IDOK)
                    continue;
                RECT r{};
                GetClientRect(c, &r);
                // A client rectangle starts at 0,0, so right is the width.
                width = r.right;
                for (int y = 0; y < r.bottom; ++y)
                    for (int x = 0; x < r.right; ++x)
                        coloured += (headless::pixel(c, x, y) & 0xFFFFFF) != platform::RGB_FACE;
            }
            headless::key_press(VK_RETURN);
            later(10, [] { end_program(); });
        });
    });
    run();
    EXPECT_EQ(width, 32);  // the icon's own size
    // A 32 by 32 icon has 1024 pixels, so about a fifth must differ from the dialog's face colour.
    EXPECT_GT(coloured, 200);
}

TEST_F(DialogProgram, NoGameStepWhileABoxIsOpenAndTheGameGoesOnAfter) {
    GameState opened{}, much_later{};
    bool frame_inactive = false;
    int32_t ticks_after = 0;
    at(300, [&] {
        choose(ITEM_HIGH_SCORE, [&] {
            ASSERT_NE(box("High Score"), nullptr);
            opened = game;
            frame_inactive = GetActiveWindow() != frame() && (game.game_flags & FLAG_INACTIVE);
            // At one step per 32 ms, 5000 ms has room for about 156 steps, so a game that kept
            // running would show.
            later(5000, [&] {
                // Copied before Enter, because the game goes on once the box closes.
                much_later = game;
                headless::key_press(VK_RETURN);
                later(500, [&] {
                    ticks_after = game.phase_ticks;
                    end_program();
                });
            });
        });
    });
    run();
    EXPECT_TRUE(frame_inactive);
    // Compares the whole state, so a change in any field counts, not just in phase_ticks.
    EXPECT_EQ(std::memcmp(&opened, &much_later, sizeof(GameState)), 0)
        << "the game changed while the box was open: phase_ticks " << opened.phase_ticks << " -> "
        << much_later.phase_ticks;
    // Half a second of steps after the box went (at most one every 32 ms).
    EXPECT_GT(ticks_after, much_later.phase_ticks + 5);
    // 500 / 32 is 15.6, rounded up to 16; the lower bound is loose to allow for a slow start.
    EXPECT_LE(ticks_after, much_later.phase_ticks + 16);
}

}  // namespace
}  // namespace dialog_program
