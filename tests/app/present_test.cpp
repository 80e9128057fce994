// The whole program while it is played: every present hands the desktop only the play screen,
// and the frame the desktop keeps is the program's picture throughout.
#include <cstring>
#include <vector>

#include "platform/window_internal.h"
#include "tests/app/program_fixture.h"

namespace {

using Presenting = ProgramFixture;

TEST_F(Presenting, WhilePlayingOnlyThePlayScreenGoesToTheDesktop) {
    struct Seen {
        int presents_at_start = 0, presents_at_end = 0;
        int last_presents = 0;               // presents at the last look
        int samples = 0;                     // looks at a new present
        int whole_picture_faults = 0;        // the kept frame differed from the window's picture
        std::vector<win::RECT> other_parts;  // changed parts that were not the play screen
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
            if (c.left != screen.left || c.top != screen.top || c.right != screen.right ||
                c.bottom != screen.bottom) {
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
        headless::close(frame());
    });
    run();
    EXPECT_EQ(screen.right - screen.left, SCREEN_WIDTH);
    EXPECT_EQ(screen.bottom - screen.top, SCREEN_HEIGHT);
    // About one present per 32 ms step, each seen.
    EXPECT_GE(seen.presents_at_end - seen.presents_at_start, 28);
    EXPECT_GE(seen.samples, 28);
    EXPECT_EQ(seen.whole_picture_faults, 0);
    for (const win::RECT& c : seen.other_parts) {
        ADD_FAILURE() << "presented (" << c.left << ", " << c.top << ")-(" << c.right << ", "
                      << c.bottom << ")";
    }
}

}  // namespace
