// The frame window's right-click menu in the whole program: where a right click opens it and
// where it does not, what it shows, and what its commands do.
#include <cstring>
#include <vector>

#include "app/menu.h"
#include "app/web_page.h"
#include "platform/services/resource_table.h"
#include "tests/app/program_helpers.h"

namespace dialog_program {
namespace {

using namespace win;

// One right click and its expected outcome. A mouse_mode of 0 is play by keys, where the menu
// opens wherever the click lands; 1 is mouse control, where a click on the play screen asks for a
// row instead.
struct ClickCase {
    const char* name;
    int mouse_mode;
    int x, y;   // frame client pixels
    bool menu;  // a menu opens there
};
// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// ClickCase; failures then print the case's name instead of its bytes.
void PrintTo(const ClickCase& c, std::ostream* os) {
    *os << c.name;
}

class RightClick : public DialogProgram, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(RightClick, OpensTheMenuAtTheClickUnlessItAsksForARow) {
    const ClickCase& c = GetParam();
    bool opened = false;
    RECT menu_rect{};
    POINT click{};
    // Starts at a value the test does not accept, so callbacks that never ran cannot pass.
    int mouse_next = -1;
    at(300, [&] {
        game.mouse_mode = c.mouse_mode;
        // The click follows a step directly, because the two waits of 3 ms must both end before
        // the next step clears mouse_next.
        after_next_step([&] {
            click = on_frame(c.x, c.y);
            right_click(c.x, c.y);
            later(3, [&] {
                opened = menu_window() != nullptr;
                // The rectangle has to be read before Escape takes the menu window away. Without a
                // menu no key is sent, as it would go to the game.
                if (opened) {
                    GetWindowRect(menu_window(), &menu_rect);
                    headless::key_press(VK_ESCAPE);
                }
                // Read before the next game step, which clears it.
                later(3, [&] {
                    mouse_next = game.mouse_next;
                    end_program();
                });
            });
        });
    });
    // The callbacks run in here and write to this function's locals by reference, so the checks
    // can only come afterwards.
    run();
    EXPECT_EQ(opened, c.menu);
    if (c.menu) {
        EXPECT_EQ(menu_rect.left, click.x);
        EXPECT_EQ(menu_rect.top, click.y);
    }
    // Holds for every case: the click is recorded in mouse_next even when it opens the menu.
    EXPECT_EQ(mouse_next, 1);
}

// In mouse control the area without a menu begins at (75, 169) and still includes (254, 432); x
// 74, y 168 and y 433 lie just outside and open it. The names become test name suffixes, so they
// must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Places, RightClick,
    ::testing::Values(ClickCase{"keys_skin", 0, SKIN_X, SKIN_Y, true},
                      ClickCase{"keys_play_screen", 0, 100, 250, true},
                      ClickCase{"keys_screen_corner", 0, 254, 432, true},
                      ClickCase{"mouse_play_screen", 1, 100, 250, false},
                      ClickCase{"mouse_play_screen_first_pixel", 1, 75, 169, false},
                      // One pixel right of and below the play screen still asks for a row.
                      ClickCase{"mouse_x_254", 1, 254, 300, false},
                      ClickCase{"mouse_y_432", 1, 150, 432, false},
                      ClickCase{"mouse_corner_254_432", 1, 254, 432, false},
                      ClickCase{"mouse_left_of_screen", 1, 74, 300, true},
                      ClickCase{"mouse_above_screen", 1, 150, 168, true},
                      ClickCase{"mouse_below_corner", 1, 254, 433, true},
                      ClickCase{"mouse_skin", 1, SKIN_X, SKIN_Y, true}),
    [](const ::testing::TestParamInfo<ClickCase>& info) { return std::string(info.param.name); });

TEST_F(DialogProgram, TheMenuShowsItsSixCommands) {
    std::string items;
    bool frame_active = false;
    at(300, [&] {
        right_click(SKIN_X, SKIN_Y);
        later(5, [&] {
            items = headless::read_text(menu_window());
            // Sampled while the menu is still up; after Escape it would say nothing about an open
            // menu.
            frame_active = GetActiveWindow() == frame();
            headless::key_press(VK_ESCAPE);
            later(5, [] { end_program(); });
        });
    });
    run();
    EXPECT_EQ(items, "Pause\nKeybord Custom\nHigh Score\nWeb\nVersion\nExit");
    EXPECT_TRUE(frame_active);  // the menu takes no activation from it
}

TEST_F(DialogProgram, PauseTogglesAndTheItemStaysTheSame) {
    std::vector<bool> paused;
    std::string first, second;
    at(300, [&] {
        paused.push_back((game.game_flags & FLAG_PAUSED) != 0);
        choose(ITEM_PAUSE, [&] {
            paused.push_back((game.game_flags & FLAG_PAUSED) != 0);
            // Opened only to read its text while the game is paused, then closed again so that the
            // next choose() starts without a menu.
            right_click(SKIN_X, SKIN_Y);
            later(5, [&] {
                first = headless::read_text(menu_window());
                headless::key_press(VK_ESCAPE);
                later(5, [&] {
                    choose(ITEM_PAUSE, [&] {
                        paused.push_back((game.game_flags & FLAG_PAUSED) != 0);
                        end_program();
                    });
                });
            });
        });
    });
    run();
    EXPECT_EQ(paused, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(first, "Pause\nKeybord Custom\nHigh Score\nWeb\nVersion\nExit");
}

// Web opens the game's manual found beside the program (this test program has a copy in
// doc/, as build/vornik has), or the page the build names.
TEST_F(DialogProgram, WebOpensTheGamesManual) {
    std::string opened;
    at(300, [&] {
        choose(ITEM_WEB, [&] {
            opened = headless::opened_address();
            end_program();
        });
    });
    run();
    const std::string expected =
        BUILT_IN_ADDRESS[0] ? std::string(BUILT_IN_ADDRESS) : std::string("file://") + TEST_MANUAL;
    EXPECT_EQ(opened, expected);
    EXPECT_EQ(opened, web_page_address);
}

TEST_F(DialogProgram, ExitEndsTheProgramAndWritesTheSettings) {
    // No end_program() here: the command itself has to bring run() to its end.
    at(300, [&] { choose(ITEM_EXIT); });
    run();
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(settings_written());
    // 38 is VK_UP, and the lines end in CR LF.
    EXPECT_NE(settings_text().find("UP=38\r\n"), std::string::npos);
}

TEST_F(DialogProgram, AMenuThatCannotBeLoadedEndsTheProgram) {
    // The program's resources without menu 108.
    static std::vector<ResourceEntry> without_menu;
    // The vector is static, so a repeated run of the test would otherwise add to the old entries.
    without_menu.clear();
    for (int i = 0; i < platform::embedded_resource_count; ++i) {
        const ResourceEntry& e = platform::embedded_resources[i];
        // Resource names made from integers are ids cast to pointers, so == compares the ids, not
        // text.
        if (!(e.type == RT_MENU && e.name == MAKEINTRESOURCEA(MENU_RESOURCE_ID)))
            without_menu.push_back(e);
    }
    // Passed on only once the vector is complete, since a later push_back could move the data.
    use_resources(true, without_menu.data(), int(without_menu.size()));
    std::string text, caption;
    HWND owner = nullptr;
    int yellow = 0;
    at(300, [&] {
        right_click(SKIN_X, SKIN_Y);
        later(5, [&] {
            HWND b = box("error");
            ASSERT_NE(b, nullptr);
            caption = text_of(b);
            text = headless::read_text(b);
            owner = GetParent(b);
            for (int y = 0; y < 60; ++y) {
                for (int x = 0; x < 60; ++x) {
                    const uint32_t p = headless::pixel(b, x, y);
                    // Adds 1 for a pixel with much red and green but little blue: 0xFFFF00 counts,
                    // white 0xFFFFFF fails on its blue of 255.
                    yellow +=
                        ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) > 180 && (p & 0xFF) < 80;
                }
            }
            owner = GetWindow(b, GW_OWNER);
            headless::key_press(VK_RETURN);
        });
    });
    run();
    EXPECT_EQ(caption, "error");
    EXPECT_EQ(text, "LoadMenu()\nOK");
    EXPECT_GT(yellow, 50);  // the exclamation icon
    EXPECT_NE(owner, nullptr);
    EXPECT_EQ(result, 0);  // ended by the frame's WM_CLOSE
    // The click comes at 300 ms and Enter about 5 ms later, so the program has under 700 ms left
    // to end.
    EXPECT_LT(headless::now_ms() - started_ms, 1000u);
}

}  // namespace
}  // namespace dialog_program
