// The whole program at a display scale of 2 on the headless desktop: the screen shows the
// program's 1x picture with every pixel doubled, the outline is the 1x outline doubled, and
// the pointer drags and clicks as at 1x, in the program's own pixels.
#include <cstring>
#include <vector>

#include "platform/windowing/window_internal.h"
#include "tests/app/program_fixture.h"

namespace {

constexpr int SKIN_WIDTH = 356;
constexpr int SKIN_HEIGHT = 627;

class AtTwo : public ProgramFixture {
   protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        platform::request_display_scale(2);
    }
    void TearDown() override {
        platform::request_display_scale(0);
        ProgramFixture::TearDown();
    }
};

win::RECT window_rect(win::HWND window) {
    win::RECT r = {};
    win::GetWindowRect(window, &r);
    return r;
}

// Screen pixels of the last frame that are not their program pixel of the window's picture.
int undoubled_pixels(win::HWND top) {
    headless::Frame shown = headless::last_frame(top);
    if (!shown.pixels || shown.width != 2 * top->surface_w || shown.height != 2 * top->surface_h)
        return -1;
    int wrong = 0;
    for (int y = 0; y < shown.height; ++y) {
        for (int x = 0; x < shown.width; ++x) {
            const uint32_t want = top->surface[size_t(y / 2) * size_t(top->surface_w) + x / 2];
            if (shown.pixels[size_t(y) * size_t(shown.width) + x] != want) ++wrong;
        }
    }
    return wrong;
}

TEST_F(AtTwo, EveryFrameIsTheProgramsPictureWithEachPixelDoubled) {
    struct Seen {
        int samples = 0, faults = 0;
        std::vector<win::RECT> changed;  // screen pixels of the window
    } seen;
    win::RECT screen{};
    at(60, [&] {
        win::HWND f = frame();
        EXPECT_EQ(headless::last_frame(f).width, 2 * SKIN_WIDTH);
        EXPECT_EQ(headless::last_frame(f).height, 2 * SKIN_HEIGHT);
        EXPECT_EQ(f->surface_w, SKIN_WIDTH) << "the program draws at 1x";
        EXPECT_EQ(undoubled_pixels(f), 0) << "GAME START";
        win::RECT r = window_rect(f), s = window_rect(screen_window);
        screen = {2 * (s.left - r.left), 2 * (s.top - r.top), 2 * (s.right - r.left),
                  2 * (s.bottom - r.top)};
    });
    play_moves_and_swaps();
    look_at_presents(300, 1300, [&](win::HWND f, const headless::Frame& shown) {
        ++seen.samples;
        if (undoubled_pixels(f) != 0) ++seen.faults;
        seen.changed.push_back(shown.changed);
    });
    at(1300, [] { headless::close(frame()); });
    run();
    EXPECT_EQ(result, 0);
    // A present for each key's change at least (a frame equal to the one shown is not
    // presented again).
    EXPECT_GE(seen.samples, 10);
    EXPECT_EQ(seen.faults, 0);
    // While playing, only (a part of) the play screen goes to the desktop, twice as large.
    for (const win::RECT& c : seen.changed) {
        EXPECT_TRUE(c.left >= screen.left && c.top >= screen.top && c.right <= screen.right &&
                    c.bottom <= screen.bottom && c.left < c.right && c.top < c.bottom)
            << "(" << c.left << ", " << c.top << ")-(" << c.right << ", " << c.bottom << ")";
    }
}

TEST_F(AtTwo, TheOutlineIsTheOneAtOneWithEveryPixelDoubled) {
    at(50, [] {
        win::HWND f = frame();
        ASSERT_NE(f->region, nullptr);
        int wrong = 0;
        for (int y = 0; y < 2 * SKIN_HEIGHT; ++y) {
            for (int x = 0; x < 2 * SKIN_WIDTH; ++x) {
                if (headless::in_shape(f, x, y) !=
                    platform::region_contains(*f->region, x / 2, y / 2))
                    ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0);
        // The left edge runs at x 7 from y 95 on: at 2, from screen pixel 14.
        EXPECT_TRUE(headless::in_shape(f, 14, 600));
        EXPECT_FALSE(headless::in_shape(f, 13, 600));
        EXPECT_FALSE(headless::in_shape(f, 4, 4));
        headless::close(f);
    });
    run();
}

TEST_F(AtTwo, TheDragAndTheClicksWorkInTheProgramsPixels) {
    win::RECT start{}, dragged{}, released{};
    win::POINT cursor{};
    at(50, [&] {
        start = window_rect(frame());
        // On the skin above the play screen, in the screen's pixels.
        headless::mouse_move(2 * (start.left + 200) + 1, 2 * (start.top + 100) + 1);
        headless::mouse_down();
        headless::mouse_move(2 * (start.left + 230) + 1, 2 * (start.top + 140));
    });
    at(60, [&] {
        dragged = window_rect(frame());
        win::GetCursorPos(&cursor);
        headless::mouse_up();
        headless::mouse_move(900, 900);
    });
    at(70, [&] {
        released = window_rect(frame());
        // A press on the play screen: the game sees the program's pixels.
        headless::mouse_move(2 * (released.left + 150) + 1, 2 * (released.top + 300) + 1);
        headless::mouse_down();
        headless::mouse_up();
    });
    at(80, [&] {
        EXPECT_EQ(game.mouse_x, 75) << "the play screen's (75, 131)";
        EXPECT_EQ(game.mouse_y, 131);
        // Outside the outline, in a corner of the picture: nothing of ours is hit.
        headless::mouse_move(2 * released.left + 3, 2 * released.top + 3);
        headless::mouse_down();
        headless::mouse_move(2 * released.left + 83, 2 * released.top + 83);
        headless::mouse_up();
    });
    at(90, [&] {
        win::RECT r = window_rect(frame());
        EXPECT_EQ(r.left, released.left);
        EXPECT_EQ(r.top, released.top);
        headless::close(frame());
    });
    run();
    EXPECT_EQ(dragged.left, start.left + 30);
    EXPECT_EQ(dragged.top, start.top + 40);
    EXPECT_EQ(dragged.right - dragged.left, SKIN_WIDTH);
    EXPECT_EQ(cursor.x, start.left + 230);
    EXPECT_EQ(cursor.y, start.top + 140);
    EXPECT_EQ(released.left, dragged.left) << "no move after the release";
}

}  // namespace
