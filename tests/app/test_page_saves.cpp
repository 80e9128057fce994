// Where the program may be ended without being asked (a browser tab: platform::ends_unasked),
// vornik.ini is also written when the page is hidden (WM_PAGE_HIDDEN), when the key box ends
// and when a game ends with a new high score; elsewhere only the end of the program writes it.
#include "platform/own/page_hidden.h"
#include "tests/app/program_helpers.h"

namespace dialog_program {
namespace {

using namespace win;

class PageSaves : public DialogProgram, public ::testing::WithParamInterface<bool> {
   protected:
    void SetUp() override {
        DialogProgram::SetUp();
        platform::set_ends_unasked(GetParam());
    }
    void TearDown() override {
        platform::set_ends_unasked(false);
        DialogProgram::TearDown();
    }
    bool unasked() const { return GetParam(); }
};

TEST_P(PageSaves, TheHiddenPageSavesTheSettingsAsTheyStand) {
    bool written = false;
    std::string text;
    at(300, [&] {
        game.high_score = 2468;
        PostMessageA(frame(), platform::WM_PAGE_HIDDEN, 0, 0);
        later(50, [&] {
            written = settings_written();
            text = settings_text();
            end_program();
        });
    });
    run();
    // The message comes only from a page; where it comes, it is answered.
    EXPECT_TRUE(written);
    EXPECT_NE(text.find("HIGHTSCORE=2468\r\n"), std::string::npos) << text;
}

TEST_P(PageSaves, TheKeyBoxEndingSavesInAPage) {
    bool written_in_box = true, written_after = false;
    std::string text;
    at(300, [&] {
        choose(ITEM_KEYS, [&] {
            HWND help = box("Key-bord Custom");
            ASSERT_NE(help, nullptr);
            game.key_pause = 'Q';  // as the capture box would bind it
            written_in_box = settings_written();
            press(VK_RETURN, [&] {  // OK
                written_after = settings_written();
                text = settings_text();
                end_program();
            });
        });
    });
    run();
    EXPECT_FALSE(written_in_box);
    EXPECT_EQ(written_after, unasked());
    if (unasked()) {
        EXPECT_NE(text.find("PAUSE=81\r\n"), std::string::npos) << text;
    }
}

// Rows raised with NEXT until the field tops out; the settings looked at when the continue
// menu is up.
TEST_P(PageSaves, AGameEndingWithANewHighScoreSavesInAPage) {
    bool written_at_end = false, continue_seen = false;
    std::string text;
    int32_t high_score = 0;
    std::function<void()> raise = [&] {
        if (game.game_flags & FLAG_CONTINUE_MENU) {
            continue_seen = true;
            written_at_end = settings_written();
            text = settings_text();
            high_score = game.high_score;
            end_program();
            return;
        }
        if (game.game_phase == PHASE_PLAY) headless::key_press(VK_RETURN);
        later(150, raise);
    };
    at(100, [&] { headless::key_press(VK_SPACE); });  // ends the banner
    at(300, [&] {
        game.score = 7000;  // as a game would have scored; the step makes it the high score
        raise();
    });
    run();
    ASSERT_TRUE(continue_seen);
    EXPECT_EQ(written_at_end, unasked());
    if (unasked()) {
        // The rows raised may have cleared a line or two on the way.
        EXPECT_GE(high_score, 7000);
        EXPECT_NE(text.find("HIGHTSCORE=" + std::to_string(high_score) + "\r\n"), std::string::npos)
            << text;
    }
}

INSTANTIATE_TEST_SUITE_P(Program, PageSaves, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "in_a_page" : "on_a_desktop");
                         });

}  // namespace
}  // namespace dialog_program
