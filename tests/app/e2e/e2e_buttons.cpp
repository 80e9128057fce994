// The device's drawn buttons on the real program, pressed with the mouse as a player would: a
// press on SWAP shows it pressed (its pressed picture over the skin) until the release, and
// acts as the swap key does (it ends GAME START, then swaps); a click on NEXT raises a row at
// once; a drag that starts on the body elsewhere still moves the window. With and without a
// window manager.
#include <string>
#include <vector>

#include "platform/win/win.h"
#include "render/device_buttons.h"
#include "tests/app/e2e/desktop_program.h"
#include "tests/app/e2e/e2e_checks.h"
#include "tests/platform/sdl/xserver.h"

namespace {

using sdltest::Geometry;
using sdltest::Shot;

std::string s(int v) {
    return std::to_string(v);
}

// The colour of (x, y) of an 8-bit bottom-up BMP resource "VORNIK" `id`, as 0xRRGGBB.
uint32_t resource_pixel(int id, int x, int y) {
    win::HMODULE m = win::GetModuleHandleA(nullptr);
    win::HRSRC r = win::FindResourceA(m, win::MAKEINTRESOURCEA(id), "VORNIK");
    const auto* b = static_cast<const uint8_t*>(win::LockResource(win::LoadResource(m, r)));
    auto u32 = [&](int at) {
        return uint32_t(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24);
    };
    const int bits = int(u32(10)), width = int(u32(18)), height = int(u32(22));
    const uint8_t* rgbx = b + 14 + 40 + 4 * b[bits + (height - 1 - y) * width + x];
    return uint32_t(rgbx[2]) << 16 | uint32_t(rgbx[1]) << 8 | rgbx[0];
}

class DeviceButtons : public e2e::DesktopProgram {
   protected:
    void SetUp() override {
        start_on_desktop();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(shows("start", 5000)) << "no GAME START" << ended();
        frame_ = frame();
    }

    // How many pixels of the button's picture rectangle show its pressed picture, and how many
    // the skin, on the screen now; the pixels where both are the same count for neither.
    void count_pressed(int button, int* pressed, int* skin) {
        const DeviceButtonPlace& p = DEVICE_BUTTONS[button];
        Shot shot;
        ASSERT_TRUE(sdltest::screenshot(&shot));
        *pressed = *skin = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                const uint32_t down = resource_pixel(PRESSED_RESOURCE_ID, x, p.picture_top + y);
                const uint32_t up = resource_pixel(101, p.x + x, p.y + y);
                if (down == up) continue;
                const uint32_t seen = shot.at(frame_.x + p.x + x, frame_.y + p.y + y) & 0xFFFFFF;
                *pressed += seen == down;
                *skin += seen == up;
            }
    }

    // The middle of a button in screen pixels.
    void point_at(int button) {
        const DeviceButtonPlace& b = DEVICE_BUTTONS[button];
        EXPECT_TRUE(sdltest::xdotool({"mousemove", s(frame_.x + (b.hit_left + b.hit_right) / 2),
                                      s(frame_.y + (b.hit_top + b.hit_bottom) / 2)}));
    }

    void save(const std::string& name) {
        sdltest::save_screenshot(
            std::string(VORNIK_SCREENSHOT_DIR) + "/" + name + (GetParam() ? "_wm" : "") + ".png",
            frame_.x, frame_.y + 440, e2e::SKIN_WIDTH, 180);
    }
};

TEST_P(DeviceButtons, PressedTheyShowDownAndActAndTheBodyStillDrags) {
    // SWAP held: drawn pressed; the window stays where it is (no drag).
    point_at(DEVICE_SWAP);
    EXPECT_TRUE(sdltest::xdotool({"mousedown", "1"}));
    int pressed = 0, skin = 0;
    EXPECT_TRUE(sdltest::wait_until(3000,
                                    [&] {
                                        count_pressed(DEVICE_SWAP, &pressed, &skin);
                                        return skin == 0 && pressed > 0;
                                    }))
        << "held SWAP: " << pressed << " pixels pressed, " << skin << " of the skin";
    save("swap_held");
    EXPECT_TRUE(sdltest::xdotool({"mousemove_relative", "--", "6", "4"}));
    sdltest::sleep_ms(200);
    EXPECT_EQ(frame().x, frame_.x) << "a press on SWAP dragged the window";
    EXPECT_TRUE(sdltest::xdotool({"mouseup", "1"}));
    EXPECT_TRUE(sdltest::wait_until(3000,
                                    [&] {
                                        count_pressed(DEVICE_SWAP, &pressed, &skin);
                                        return pressed == 0 && skin > 0;
                                    }))
        << "let go: " << pressed << " pixels still pressed";
    save("swap_let_go");
    // Like the swap key, it ended GAME START.
    EXPECT_TRUE(wait_for_shot(
        3000,
        [](const Shot& shot, const Geometry& f) { return !e2e::shows(shot, f.x, f.y, "start"); }))
        << "SWAP did not end GAME START" << ended();

    // NEXT: a row at once, long before the first row would rise by itself (about 3.9 s).
    std::vector<uint32_t> before = e2e::play_screen(shot(), frame_.x, frame_.y);
    point_at(DEVICE_NEXT);
    EXPECT_TRUE(sdltest::xdotool({"click", "1"}));
    auto bottom_row_changed = [&](const Shot& shot, const Geometry& f) {
        const std::vector<uint32_t> now = e2e::play_screen(shot, f.x, f.y);
        int changed = 0;
        for (int y = 65 + 18 * 9; y < 65 + 18 * 10; ++y)
            for (int x = 15; x < 155; ++x)
                changed += now[size_t(y * 179 + x)] != before[size_t(y * 179 + x)];
        return changed > 100;
    };
    EXPECT_TRUE(wait_for_shot(1500, bottom_row_changed)) << "a click on NEXT raised no row";

    // SWAP clicked: the swap sound (once the start's fanfare, which no other sound breaks
    // into, has ended).
    const std::string audio = (folder() / "audio.raw").string();
    std::string detail;
    point_at(DEVICE_SWAP);
    bool swapped = false;
    for (int i = 0; i < 30 && !swapped; ++i) {
        EXPECT_TRUE(sdltest::xdotool({"click", "1"}));
        swapped = sdltest::wait_until(
            400, [&] { return e2e::audio_holds(audio, 140, &detail); }, 100);
    }
    EXPECT_TRUE(swapped) << "no swap sound: " << detail;

    // A drag from the body beside the pad moves the window by the pointer's travel.
    EXPECT_TRUE(sdltest::xdotool({"mousemove", s(frame_.x + SKIN_X), s(frame_.y + SKIN_Y),
                                  "mousedown", "1", "sleep", "0.2", "mousemove_relative", "--",
                                  "40", "30", "sleep", "0.2", "mouseup", "1"}));
    Geometry moved;
    EXPECT_TRUE(sdltest::wait_until(3000,
                                    [&] {
                                        moved = frame();
                                        return moved.x == frame_.x + 40 && moved.y == frame_.y + 30;
                                    }))
        << "the drag put the window at " << moved.x << "," << moved.y << " from " << frame_.x << ","
        << frame_.y;
}

INSTANTIATE_TEST_SUITE_P(Desktop, DeviceButtons, ::testing::Bool(), e2e::desktop_name);

}  // namespace
