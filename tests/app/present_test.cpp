// The whole program while it is played: every present hands the desktop only a part of the
// play screen, the frame the desktop keeps is the program's picture throughout, and a frame
// equal to the one shown is not presented again.
#include <cstring>
#include <vector>

#include "platform/windowing/window_internal.h"
#include "tests/app/program_fixture.h"

namespace {

using Presenting = ProgramFixture;

TEST_F(Presenting, WhilePlayingOnlyThePlayScreenGoesToTheDesktop) {
    struct Seen {
        int presents_at_start = 0, presents_at_end = 0;
        uint64_t paints_at_start = 0, paints_at_end = 0;
        int last_presents = 0;               // presents at the last look
        int samples = 0;                     // looks at a new present
        int whole_picture_faults = 0;        // the kept frame differed from the window's picture
        std::vector<win::RECT> other_parts;  // changed parts reaching outside the play screen
    } seen;
    win::RECT screen{};

    at(100, [] { headless::key_press(win::VK_SPACE); });  // ends the banner
    at(300, [&] {
        EXPECT_EQ(game.game_phase, PHASE_PLAY);
        win::RECT f{}, s{};
        win::GetWindowRect(frame(), &f);
        win::GetWindowRect(screen_window, &s);
        screen = {s.left - f.left, s.top - f.top, s.right - f.left, s.bottom - f.top};
        seen.presents_at_start = headless::last_frame(frame()).presents;
        seen.paints_at_start = screen_window->paints;
    });
    // Moves and swaps on the way, looked at every 8 ms: each present in between is seen.
    const int keys[] = {win::VK_LEFT, win::VK_UP, win::VK_SPACE, win::VK_RIGHT, win::VK_DOWN};
    for (int i = 0; i < 10; ++i) at(320 + 100 * i, [&, i] { headless::key_press(keys[i % 5]); });
    for (int ms = 304; ms < 1300; ms += 8) {
        at(ms, [&] {
            win::HWND f = frame();
            headless::Frame shown = headless::last_frame(f);
            if (shown.presents == seen.last_presents) return;
            seen.last_presents = shown.presents;
            ++seen.samples;
            const win::RECT& c = shown.changed;
            if (c.left < screen.left || c.top < screen.top || c.right > screen.right ||
                c.bottom > screen.bottom || c.left >= c.right || c.top >= c.bottom) {
                seen.other_parts.push_back(c);
            }
            if (shown.width != f->surface_w || shown.height != f->surface_h ||
                std::memcmp(shown.pixels, f->surface.data(), f->surface.size() * 4) != 0) {
                ++seen.whole_picture_faults;
            }
        });
    }
    at(1300, [&] {
        seen.presents_at_end = headless::last_frame(frame()).presents;
        seen.paints_at_end = screen_window->paints;
        headless::close(frame());
    });
    run();
    EXPECT_EQ(screen.right - screen.left, SCREEN_WIDTH);
    EXPECT_EQ(screen.bottom - screen.top, SCREEN_HEIGHT);
    // One paint per 32 ms step; a present for each of the ten keys' changes at least, each seen,
    // and never more presents than paints.
    EXPECT_GE(seen.paints_at_end - seen.paints_at_start, 28u);
    const int presents = seen.presents_at_end - seen.presents_at_start;
    EXPECT_GE(presents, 10);
    EXPECT_LE(uint64_t(presents), seen.paints_at_end - seen.paints_at_start);
    EXPECT_GE(seen.samples, presents);
    EXPECT_EQ(seen.whole_picture_faults, 0);
    for (const win::RECT& c : seen.other_parts) {
        ADD_FAILURE() << "presented (" << c.left << ", " << c.top << ")-(" << c.right << ", "
                      << c.bottom << ")";
    }
}

// While the game stands paused the paints go on (they keep the lamp and the cursor right),
// but the frame is the same every time: nothing is presented after the first.
TEST_F(Presenting, APausedGameIsPaintedButNotPresentedAgain) {
    int presents_paused = 0;
    uint64_t paints_paused = 0;
    at(100, [] { headless::key_press(win::VK_SPACE); });  // ends the banner
    at(300, [] { headless::key_press('S'); });
    at(500, [&] {
        EXPECT_NE(game.game_flags & FLAG_PAUSED, 0);
        presents_paused = headless::last_frame(frame()).presents;
        paints_paused = screen_window->paints;
    });
    at(1500, [&] {
        EXPECT_GE(screen_window->paints - paints_paused, 28u);
        EXPECT_EQ(headless::last_frame(frame()).presents, presents_paused);
        headless::key_press('S');  // and play again: the next frames differ
    });
    at(1700, [&] {
        EXPECT_GT(headless::last_frame(frame()).presents, presents_paused);
        headless::close(frame());
    });
    run();
}

}  // namespace
