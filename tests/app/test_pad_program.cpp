// The whole program played with a game pad alone on the headless desktop: the game from the
// banner to GAME OVER, the menu that Back opens and the boxes it leads to, mouse control, two
// pads and hot-plug.
#include "platform/own/pads.h"
#include "tests/app/program_helpers.h"

namespace dialog_program {
namespace {

using namespace win;
using platform::PAD_BACK;
using platform::PAD_DOWN;
using platform::PAD_EAST;
using platform::PAD_LEFT;
using platform::PAD_RIGHT;
using platform::PAD_SOUTH;
using platform::PAD_START;
using platform::PAD_UP;

constexpr int PAD = 3;
// A press held over two steps at least (pads are read once a step), and as long a pause.
constexpr uint64_t HOLD_MS = 70;

class PadProgram : public DialogProgram {
   protected:
    void SetUp() override {
        DialogProgram::SetUp();
        headless::pad_connect(PAD);
    }

   public:
    // Presses and releases `bits` on pad `pad`, then runs `then` a pause later.
    static void tap(uint32_t bits, std::function<void()> then = nullptr, int pad = PAD) {
        headless::pad_press(pad, bits);
        later(HOLD_MS, [bits, then, pad] {
            headless::pad_release(pad, bits);
            if (then) later(HOLD_MS, then);
        });
    }
    // Taps each of `moves` in turn, then runs `then`.
    static void taps(std::vector<uint32_t> moves, std::function<void()> then) {
        if (moves.empty()) {
            then();
            return;
        }
        const uint32_t first = moves.front();
        moves.erase(moves.begin());
        tap(first, [moves, then] { taps(moves, then); });
    }
    // Runs `then` once `ready` holds, looking every 50 ms.
    static void when(std::function<bool()> ready, std::function<void()> then) {
        if (ready()) {
            then();
            return;
        }
        later(50, [ready, then] { when(ready, then); });
    }
    // Sets `*seen` when a step within `ms` from now sees a new press of ROTATE.
    static void watch_rotate(bool* seen, int ms) {
        if (ms <= 0) return;
        if (game.input_pressed & INPUT_ROTATE) *seen = true;
        later(8, [seen, ms] { watch_rotate(seen, ms - 8); });
    }
    static std::string lit_item() {
        return headless::read_text(menu_window(), platform::RGB_SELECTED_TEXT);
    }
};

TEST_F(PadProgram, AWholeGameFromTheBannerToGameOver) {
    struct Seen {
        int32_t col = -1, row = -1;
        bool swapped = false, cleared = false, paused = false, resumed = false;
        bool topped_out = false;
        std::vector<int32_t> choices;
        bool game_over = false;
    } seen;
    int32_t col0 = 0, row0 = 0;
    at(100, [&] {
        tap(PAD_SOUTH, [&] {
            EXPECT_EQ(game.game_phase, PHASE_PLAY);
            // Four v-shapes along the bottom, the fifth one row up: a swap down links them.
            for (int col = 0; col < 4; ++col) game.board[9][col].word = 4;
            game.board[8][4].word = 4;
            game.board[5][0].word = 1;
            col0 = game.cursor_col;
            row0 = game.cursor_row;
            // The D-pad, then the stick, then the D-pad again: one step per push each.
            headless::pad_stick(PAD, 30000, 0);
            later(HOLD_MS, [&] {
                headless::pad_stick(PAD, 2000, 0);  // back near the centre, not quite at it
                later(HOLD_MS, [&] {
                    taps({PAD_RIGHT, PAD_DOWN}, [&] {
                        seen.col = game.cursor_col;
                        seen.row = game.cursor_row;
                        // Onto the v-shape in column 4, row 8, and swap it down.
                        game.cursor_col = 4;
                        game.cursor_row = 8;
                        tap(PAD_SOUTH, [&] {
                            seen.swapped = true;
                            later(300, [&] {
                                seen.cleared = (game.game_flags & FLAG_CLEARING) != 0;
                                // Start pauses and resumes.
                                tap(PAD_START, [&] {
                                    seen.paused = (game.game_flags & FLAG_PAUSED) != 0;
                                    tap(PAD_START, [&] {
                                        seen.resumed = (game.game_flags & FLAG_PAUSED) == 0;
                                    });
                                });
                            });
                        });
                    });
                });
            });
        });
    });
    // Once the clear is over, B raises rows until the field tops out.
    std::function<void()> raise = [&] {
        if (game.game_phase != PHASE_PLAY) return;
        tap(PAD_EAST, raise);
    };
    at(6000, [&] { raise(); });
    // CONTINUE?: down to NO, up to YES, down to NO, and A answers.
    at(6000, [&] {
        when([] { return (game.game_flags & FLAG_CONTINUE_MENU) != 0; },
             [&] {
                 seen.topped_out = true;
                 seen.choices.push_back(game.continue_choice);
                 tap(PAD_DOWN, [&] {
                     seen.choices.push_back(game.continue_choice);
                     tap(PAD_UP, [&] {
                         seen.choices.push_back(game.continue_choice);
                         tap(PAD_DOWN, [&] {
                             seen.choices.push_back(game.continue_choice);
                             tap(PAD_SOUTH, [&] {
                                 seen.game_over = (game.game_flags & FLAG_BANNER_GAMEOVER) != 0;
                             });
                         });
                     });
                 });
             });
    });
    run();
    EXPECT_EQ(result, 0);  // the program ended by itself after GAME OVER
    EXPECT_EQ(seen.col, col0 + 2);
    EXPECT_EQ(seen.row, row0 + 1);
    EXPECT_TRUE(seen.swapped);
    EXPECT_TRUE(seen.cleared);
    EXPECT_TRUE(seen.paused);
    EXPECT_TRUE(seen.resumed);
    EXPECT_GE(game.high_score, 500);
    EXPECT_TRUE(seen.topped_out);
    EXPECT_EQ(seen.choices, (std::vector<int32_t>{0, 1, 0, 1}));
    EXPECT_TRUE(seen.game_over);
}

TEST_F(PadProgram, BackOpensTheMenuAndThePadWorksItsBoxes) {
    struct Seen {
        POINT menu_at{}, menu_expected{1, 1};
        std::string lit;
        bool high_score_open = false, kept_on_b = false, closed = false;
        bool swap_after_box = true;  // a step saw A as a new press
        bool help_open = false, plate_open = false, plate_kept = false, plate_gone = false;
        bool help_kept_on_b = false, help_closed = false;
        int32_t key_down_after = 0;
    } seen;
    std::function<void()> key_boxes;
    at(100, [&] {
        tap(PAD_SOUTH, [&] {  // the banner ends
            tap(PAD_BACK, [&] {
                if (HWND m = menu_window()) {
                    RECT r{};
                    GetWindowRect(m, &r);
                    seen.menu_at = {r.left, r.top};
                }
                seen.menu_expected = on_frame(178, 470);
                taps({PAD_DOWN, PAD_DOWN, PAD_DOWN}, [&] {
                    seen.lit = lit_item();
                    tap(PAD_SOUTH, [&] {
                        seen.high_score_open = box("High Score") != nullptr;
                        tap(PAD_EAST, [&] {  // the box ignores Esc, so B too
                            seen.kept_on_b = box("High Score") != nullptr;
                            // A closes it (OK) and is held on after: no swap in the game.
                            headless::pad_press(PAD, PAD_SOUTH);
                            seen.swap_after_box = false;
                            watch_rotate(&seen.swap_after_box, 300);
                            later(300, [&] {
                                seen.closed = box("High Score") == nullptr;
                                headless::pad_release(PAD, PAD_SOUTH);
                                later(HOLD_MS, [&] { key_boxes(); });
                            });
                        });
                    });
                });
            });
        });
    });
    // Then the key customization with its capture box.
    key_boxes = [&] {
        tap(PAD_BACK, [&] {
            taps({PAD_DOWN, PAD_DOWN, PAD_SOUTH}, [&] {
                seen.help_open = box("Key-bord Custom") != nullptr;
                // The focus starts on OK; up from it is the Down button.
                taps({PAD_UP, PAD_SOUTH}, [&] {
                    seen.plate_open = plate() != nullptr;
                    // The capture box takes keys only: A and the D-pad do nothing there.
                    taps({PAD_SOUTH, PAD_LEFT, PAD_START}, [&] {
                        seen.plate_kept = plate() != nullptr;
                        tap(PAD_EAST, [&] {  // B cancels, as Esc does
                            seen.plate_gone = plate() == nullptr;
                            seen.key_down_after = game.key_down;
                            tap(PAD_EAST, [&] {  // the key box ignores Esc
                                seen.help_kept_on_b = box("Key-bord Custom") != nullptr;
                                taps({PAD_DOWN, PAD_SOUTH}, [&] {
                                    seen.help_closed = box("Key-bord Custom") == nullptr;
                                    end_program();
                                });
                            });
                        });
                    });
                });
            });
        });
    };
    run();
    EXPECT_EQ(seen.menu_at.x, seen.menu_expected.x);
    EXPECT_EQ(seen.menu_at.y, seen.menu_expected.y);
    EXPECT_EQ(seen.lit, "High Score");
    EXPECT_TRUE(seen.high_score_open);
    EXPECT_TRUE(seen.kept_on_b);
    EXPECT_TRUE(seen.closed);
    EXPECT_FALSE(seen.swap_after_box);
    EXPECT_TRUE(seen.help_open);
    EXPECT_TRUE(seen.plate_open);
    EXPECT_TRUE(seen.plate_kept);
    EXPECT_TRUE(seen.plate_gone);
    EXPECT_EQ(seen.key_down_after, VK_DOWN);
    EXPECT_TRUE(seen.help_kept_on_b);
    EXPECT_TRUE(seen.help_closed);
}

TEST_F(PadProgram, InMouseControlThePadOnlyPausesAndBackStillOpensTheMenu) {
    {
        std::FILE* f = std::fopen("vornik.ini", "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("MOUSE=1\r\n", f);
        std::fclose(f);
    }
    struct Seen {
        bool menu = false;
        bool paused = false, resumed = false;
        int32_t phase_after = -1, choice_after = -1;
        int32_t col_before = -1, col_after = -1;
    } seen;
    at(2500, [&] {  // the banner has timed out
        EXPECT_EQ(game.game_phase, PHASE_PLAY);
        // The pointer over the play screen: a right click there would ask for a row.
        const POINT p = on_frame(SCREEN_X + 90, SCREEN_Y + 130);
        headless::mouse_move(p.x, p.y);
        seen.col_before = game.cursor_col;
        tap(PAD_BACK, [&] {
            seen.menu = menu_window() != nullptr;
            tap(PAD_EAST, [&] {
                taps({PAD_LEFT, PAD_RIGHT, PAD_RIGHT}, [&] {
                    seen.col_after = game.cursor_col;
                    tap(PAD_START, [&] {
                        seen.paused = (game.game_flags & FLAG_PAUSED) != 0;
                        tap(PAD_START, [&] {
                            seen.resumed = (game.game_flags & FLAG_PAUSED) == 0;
                            // CONTINUE? reads only the mouse in mouse control.
                            game.game_phase = PHASE_END;
                            game.end_step = 0;
                            taps({PAD_DOWN, PAD_SOUTH, PAD_EAST}, [&] {
                                seen.phase_after = game.game_phase;
                                seen.choice_after = game.continue_choice;
                                end_program();
                            });
                        });
                    });
                });
            });
        });
    });
    run();
    EXPECT_TRUE(seen.menu);
    EXPECT_EQ(seen.col_after, seen.col_before);  // the pad does not move the cursor
    EXPECT_TRUE(seen.paused);
    EXPECT_TRUE(seen.resumed);
    EXPECT_EQ(seen.phase_after, PHASE_END);
    EXPECT_EQ(seen.choice_after, 0);
}

TEST_F(PadProgram, TwoPadsBothWorkAndOneGoneLeavesNothingHeld) {
    struct Seen {
        int32_t phase = -1;
        int32_t col0 = -1, col_held = -1, held_after_gone = -1, col_after_gone = -1;
        int32_t col_back = -1;
    } seen;
    constexpr int SECOND = 9;
    at(100, [&] {
        headless::pad_connect(SECOND);  // plugged in while the game runs
        tap(
            PAD_SOUTH,
            [&] {
                seen.phase = game.game_phase;
                seen.col0 = game.cursor_col;
                // The first pad holds left a long time, and is pulled out while it does.
                headless::pad_press(PAD, PAD_LEFT);
                later(400, [&] {
                    seen.col_held = game.cursor_col;
                    headless::pad_disconnect(PAD);
                    later(HOLD_MS, [&] {
                        seen.held_after_gone = game.input_held;
                        seen.col_after_gone = game.cursor_col;
                        headless::pad_connect(PAD);  // back, nothing held
                        tap(PAD_RIGHT, [&] {
                            seen.col_back = game.cursor_col;
                            end_program();
                        });
                    });
                });
            },
            SECOND);
    });
    run();
    EXPECT_EQ(seen.phase, PHASE_PLAY);
    EXPECT_EQ(seen.col_held, seen.col0 - 1);  // a held direction moves once
    EXPECT_EQ(seen.held_after_gone, 0);
    EXPECT_EQ(seen.col_after_gone, seen.col_held);
    EXPECT_EQ(seen.col_back, seen.col_held + 1);
}

}  // namespace
}  // namespace dialog_program
