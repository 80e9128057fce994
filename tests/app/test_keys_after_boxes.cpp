// Keys used in a menu or a box belong to it: after it ends they act in the game neither as a
// press remembered in the key latch nor as a key still held; a new press acts as usual.
#include "app/menu.h"
#include "app/web_page.h"
#include "tests/app/program_helpers.h"

namespace dialog_program {
namespace {

using namespace win;

enum Effect : int { RAISES_A_ROW, STARTS_A_SWAP };

struct AfterBoxCase {
    const char* name;
    MenuItem item;  // what the menu opens (Web: nothing, the Enter that chose it is the key)
    int key;        // the key that closes the box; 0: none, the menu's Enter is the key
    bool held;      // the key stays down for a while after the box has closed
    Effect effect;  // what the key does in the game
};
void PrintTo(const AfterBoxCase& c, std::ostream* os) {
    *os << c.name;
}

const AfterBoxCase AFTER_BOX_CASES[] = {
    {"high_score_closed_by_enter", ITEM_HIGH_SCORE, VK_RETURN, false, RAISES_A_ROW},
    {"high_score_closed_by_enter_held", ITEM_HIGH_SCORE, VK_RETURN, true, RAISES_A_ROW},
    {"version_closed_by_space", ITEM_VERSION, VK_SPACE, false, STARTS_A_SWAP},
    {"version_closed_by_enter_held", ITEM_VERSION, VK_RETURN, true, RAISES_A_ROW},
    {"menu_item_chosen_by_enter", ITEM_WEB, 0, false, RAISES_A_ROW},
};

class KeysAfterBox : public DialogProgram, public ::testing::WithParamInterface<AfterBoxCase> {
   protected:
    // What the watched steps saw: a row rising or a swap under way.
    bool seen_effect = false;

    void watch(Effect effect, int steps, std::function<void()> then) {
        after_next_step([this, effect, steps, then] {
            if (effect == RAISES_A_ROW)
                seen_effect |= (game.game_flags & (FLAG_RISE_NOW | FLAG_RISING)) != 0;
            else
                seen_effect |= game.swap_phase != 0;
            if (steps > 1)
                watch(effect, steps - 1, then);
            else
                then();
        });
    }
};

TEST_P(KeysAfterBox, ActsNeitherAsAPressNorAsHeldThenANewPressActs) {
    const AfterBoxCase& c = GetParam();
    bool opened = false, closed = false, acted_after_box = true, acted_after_new_press = false;
    at(300, [&] {
        // In play, no row on the way: the level-0 timer rises nothing for 120 steps.
        game.game_phase = PHASE_PLAY;
        game.game_flags = 0;
        game.rise_timer = 0;
        game.cursor_row = 5;
        choose(c.item, [&] {
            const char* caption = c.item == ITEM_HIGH_SCORE ? "High Score" : "Version";
            if (c.key == 0) {
                opened = true;  // the menu itself
            } else {
                opened = box(caption) != nullptr;
                if (c.held) {
                    headless::key_down(c.key);
                    later(200, [&] { headless::key_up(c.key); });
                } else {
                    headless::key_press(c.key);
                }
            }
            later(10, [&, caption] {
                closed = box(caption) == nullptr;
                seen_effect = false;
                watch(c.effect, 15, [&] {
                    acted_after_box = seen_effect;
                    seen_effect = false;
                    press(c.effect == RAISES_A_ROW ? VK_RETURN : VK_SPACE);
                    watch(c.effect, 3, [&] {
                        acted_after_new_press = seen_effect;
                        end_program();
                    });
                });
            });
        });
    });
    run();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(acted_after_box);
    EXPECT_TRUE(acted_after_new_press);
}

INSTANTIATE_TEST_SUITE_P(Boxes, KeysAfterBox, ::testing::ValuesIn(AFTER_BOX_CASES),
                         [](const ::testing::TestParamInfo<AfterBoxCase>& info) {
                             return std::string(info.param.name);
                         });

// The Web command with no opener: a box with the address and the reason, and a line on
// standard error; the program goes on.
TEST_F(DialogProgram, WebWithoutAnOpenerSaysSoInABox) {
    headless::set_opener(false);
    std::string caption, text;
    bool gone_after_enter = false;
    ::testing::internal::CaptureStderr();
    at(300, [&] {
        choose(ITEM_WEB, [&] {
            HWND b = box("VORNIK");
            ASSERT_NE(b, nullptr);
            caption = text_of(b);
            text = headless::read_text(b);
            headless::key_press(VK_RETURN);
            later(10, [&] {
                gone_after_enter = box("VORNIK") == nullptr;
                end_program();
            });
        });
    });
    run();
    const std::string err = ::testing::internal::GetCapturedStderr();
    headless::set_opener(true);
    EXPECT_EQ(caption, "VORNIK");
    EXPECT_NE(text.find("The web page could not be opened:"), std::string::npos) << text;
    EXPECT_NE(text.find(web_page_address), std::string::npos) << text;
    EXPECT_NE(text.find("No program to open it could be started (xdg-open)."), std::string::npos)
        << text;
    EXPECT_TRUE(gone_after_enter);
#ifndef __EMSCRIPTEN__  // under node, standard error goes past the capture
    EXPECT_EQ(err, std::string("vornik: cannot open the web page ") + web_page_address +
                       ": No program to open it could be started (xdg-open).\n");
#endif
    EXPECT_EQ(result, 0);
}

}  // namespace
}  // namespace dialog_program
