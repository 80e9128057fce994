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
        int samples = 0;                     // looks at a new present
        int whole_picture_faults = 0;        // the kept frame differed from the window's picture
        std::vector<win::RECT> other_parts;  // changed parts reaching outside the play screen
    } seen;
    win::RECT screen{};

    play_moves_and_swaps();
    at(300, [&] {
        EXPECT_EQ(game.game_phase, PHASE_PLAY);
        win::RECT f{}, s{};
        win::GetWindowRect(frame(), &f);
        win::GetWindowRect(screen_window, &s);
        screen = {s.left - f.left, s.top - f.top, s.right - f.left, s.bottom - f.top};
        seen.presents_at_start = headless::last_frame(frame()).presents;
        seen.paints_at_start = screen_window->paints;
    });
    // Each present of the moves and swaps on the way is seen.
    look_at_presents(304, 1300, [&](win::HWND f, const headless::Frame& shown) {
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

// The skin's colour at (x, y) of the frame, read from the skin resource as the frame paints
// it: an 8-bit bottom-up picture with its colour table.
uint32_t skin_colour(const uint8_t* bmp, int x, int y) {
    auto u32 = [&](int at) {
        return uint32_t(bmp[at] | bmp[at + 1] << 8 | bmp[at + 2] << 16 | bmp[at + 3] << 24);
    };
    const int bits = int(u32(10)), width = int(u32(18)), height = int(u32(22));
    const uint8_t index = bmp[bits + (height - 1 - y) * width + x];
    const uint8_t* rgbx = bmp + 14 + 40 + 4 * index;  // blue, green, red, 0
    return 0xFF000000u | uint32_t(rgbx[2]) << 16 | uint32_t(rgbx[1]) << 8 | rgbx[0];
}

// Focus lost and regained, a box opened and closed: the frame repaints its skin each time,
// and the play screen repaints over it. No present shows the desktop the skin where the play
// screen is, not even for one present between the two paints.
TEST_F(Presenting, NoPresentShowsTheSkinOverThePlayScreen) {
    win::HRSRC found =
        win::FindResourceA(win::GetModuleHandleA(nullptr), win::MAKEINTRESOURCEA(101), "VORNIK");
    ASSERT_NE(found, nullptr);
    struct Watch {
        const uint8_t* skin;
        win::HWND frame = nullptr;
        int presents = 0, worst = 0;  // the most play-screen pixels that were the skin's
    } watch{static_cast<const uint8_t*>(
        win::LockResource(win::LoadResource(win::GetModuleHandleA(nullptr), found)))};
    headless::watch_presents(
        [](win::HWND top, const headless::Frame& f, void* data) {
            Watch& w = *static_cast<Watch*>(data);
            if (top != w.frame || !f.pixels) return;
            ++w.presents;
            int same = 0;
            for (int y = SCREEN_Y; y < SCREEN_Y + SCREEN_HEIGHT; ++y)
                for (int x = SCREEN_X; x < SCREEN_X + SCREEN_WIDTH; ++x)
                    same += f.pixels[size_t(y) * size_t(f.width) + size_t(x)] ==
                            skin_colour(w.skin, x, y);
            if (same > w.worst) w.worst = same;
        },
        &watch);
    at(100, [&] {
        watch.frame = frame();
        headless::key_press(win::VK_SPACE);  // ends the banner
    });
    at(400, [] { headless::focus_lost(); });
    at(700, [&] { headless::focus(frame()); });
    at(1000, [&] { win::PostMessageA(frame(), win::WM_COMMAND, 40006, 0); });  // High Score
    at(1300, [] { headless::key_press(win::VK_RETURN); });                     // its OK
    at(1600, [&] {
        EXPECT_EQ(game.game_phase, PHASE_PLAY);
        headless::close(frame());
    });
    run();
    headless::watch_presents(nullptr, nullptr);
    EXPECT_GE(watch.presents, 4);
    // The play screen's own pictures (the made-up sheet's colours) share next to nothing
    // with the skin's screen area.
    EXPECT_LT(watch.worst, SCREEN_WIDTH * SCREEN_HEIGHT / 10)
        << watch.worst << " of the play screen's pixels were the skin's in one present";
}

}  // namespace
