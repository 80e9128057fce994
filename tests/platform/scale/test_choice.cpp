// The choice of the display scale: the option, VORNIK_SCALE, the desktop's GDK_SCALE and
// Xft.dpi, and the screen's height; and the silent player of --mute.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/own/mute.h"
#include "platform/services/sound_player.h"
#include "platform/win/win_mm.h"
#include "platform/windowing/window_internal.h"
#include "tests/support/test_bytes.h"

namespace {

using platform::ScaleFacts;

TEST(ScaleChoice, OptionThenVariableThenDesktopThenOne) {
    struct Case {
        const char* what;
        ScaleFacts facts;  // requested, VORNIK_SCALE, GDK_SCALE, Xft.dpi, screen, window
        int scale;
    };
    const Case cases[] = {
        {"nothing known", {0, nullptr, nullptr, 0, 0, 627}, 1},
        {"the option", {3, nullptr, nullptr, 0, 0, 627}, 3},
        {"the option over the variable", {3, "2", "4", 384, 0, 627}, 3},
        {"the variable", {0, "2", nullptr, 0, 0, 627}, 2},
        {"the variable over the desktop", {0, "1", "2", 192, 4000, 627}, 1},
        {"a bad variable is passed over", {0, "5", "2", 0, 0, 627}, 2},
        {"a zero variable is passed over", {0, "0", nullptr, 192, 0, 627}, 2},
        {"a word is passed over", {0, "big", nullptr, 0, 0, 627}, 1},
        {"GDK_SCALE", {0, nullptr, "2", 0, 0, 627}, 2},
        {"GDK_SCALE over Xft.dpi", {0, nullptr, "1", 288, 0, 627}, 1},
        {"GDK_SCALE above the largest", {0, nullptr, "7", 0, 0, 627}, 4},
        {"GDK_SCALE not a number", {0, nullptr, "2.5", 192, 0, 627}, 2},
        {"GDK_SCALE empty", {0, nullptr, "", 288, 0, 627}, 3},
        {"Xft.dpi 192", {0, nullptr, nullptr, 192, 0, 627}, 2},
        {"Xft.dpi 191 rounds down", {0, nullptr, nullptr, 191, 0, 627}, 1},
        {"Xft.dpi 96", {0, nullptr, nullptr, 96, 0, 627}, 1},
        {"Xft.dpi below 96", {0, nullptr, nullptr, 72, 0, 627}, 1},
        {"Xft.dpi 288", {0, nullptr, nullptr, 288, 0, 627}, 3},
        {"Xft.dpi 480 is at most 4", {0, nullptr, nullptr, 480, 0, 627}, 4},
        // The desktop's choice is lowered until the window fits the screen; what the player
        // names is taken as it is.
        {"fits a 1300 screen at 2", {0, nullptr, nullptr, 288, 1300, 627}, 2},
        {"exactly fits", {0, nullptr, "2", 0, 1254, 627}, 2},
        {"one pixel short", {0, nullptr, "2", 0, 1253, 627}, 1},
        {"a 4K screen takes 3", {0, nullptr, "4", 0, 2160, 627}, 3},
        {"the option on a small screen", {3, nullptr, nullptr, 0, 700, 627}, 3},
        {"the variable on a small screen", {0, "2", nullptr, 0, 700, 627}, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::choose_display_scale(c.facts), c.scale) << c.what;
    }
}

TEST(ScaleChoice, ScreenPixelsToTheProgramsRoundDown) {
    headless::reset();
    platform::request_display_scale(2);
    platform::decide_display_scale(627);
    ASSERT_EQ(platform::display_scale(), 2);
    // Left of or above the first monitor too: a block of two is one program pixel.
    const int cases[][2] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {-1, -1}, {-2, -1}, {-3, -2}};
    for (const auto& c : cases) EXPECT_EQ(platform::to_program(c[0]), c[1]) << c[0];
    platform::request_display_scale(0);
    headless::reset();

    // An outline's bytes as blocks, row by row.
    const std::vector<uint8_t> mask = {1, 0, 0, 1, 1, 0};  // 3 x 2
    std::vector<uint8_t> out;
    platform::scale_mask(mask, 3, 2, 2, &out);
    const std::vector<uint8_t> want = {1, 1, 0, 0, 0, 0,  //
                                       1, 1, 0, 0, 0, 0,  //
                                       1, 1, 1, 1, 0, 0,  //
                                       1, 1, 1, 1, 0, 0};
    EXPECT_EQ(out, want);
}

// The choice as the layer makes it at the first native window, from the real environment and
// what the headless desktop says of its screen.
class ScaleAtFirstWindow : public ::testing::Test {
   protected:
    void SetUp() override {
        headless::reset();
        unsetenv("VORNIK_SCALE");
        unsetenv("GDK_SCALE");
    }
    void TearDown() override {
        unsetenv("VORNIK_SCALE");
        unsetenv("GDK_SCALE");
        platform::request_display_scale(0);
        headless::reset();
    }
    // The scale after the first window of `height` program pixels is shown, and what was
    // said on standard error.
    static int scale_for(int height, std::string* err = nullptr) {
        testing::internal::CaptureStderr();
        platform::decide_display_scale(height);
        std::string said = testing::internal::GetCapturedStderr();
        if (err) *err = said;
        return platform::display_scale();
    }
};

TEST_F(ScaleAtFirstWindow, GdkScaleAndXftDpiChooseTwoByThemselves) {
    setenv("GDK_SCALE", "2", 1);
    EXPECT_EQ(scale_for(627), 2);

    headless::reset();
    unsetenv("GDK_SCALE");
    headless::set_density(192, 0);  // Xft.dpi: 192
    EXPECT_EQ(scale_for(627), 2);

    headless::reset();
    EXPECT_EQ(scale_for(627), 1) << "nothing said: 1";
}

TEST_F(ScaleAtFirstWindow, ChosenOnceWithTheFirstWindowsHeight) {
    headless::set_density(288, 1300);
    EXPECT_EQ(platform::display_scale(), 1) << "before any window";
    EXPECT_EQ(scale_for(627), 2);
    EXPECT_EQ(scale_for(100), 2) << "kept for the later windows";
}

TEST_F(ScaleAtFirstWindow, TheOptionWinsAndABadVariableIsSaidOnce) {
    setenv("VORNIK_SCALE", "3", 1);
    platform::request_display_scale(2);
    std::string err;
    EXPECT_EQ(scale_for(627, &err), 2);
    EXPECT_EQ(err, "");

    headless::reset();
    platform::request_display_scale(0);
    EXPECT_EQ(scale_for(627, &err), 3);

    headless::reset();
    setenv("VORNIK_SCALE", "9", 1);
    headless::set_density(192, 0);
    EXPECT_EQ(scale_for(627, &err), 2) << "the desktop's then";
    EXPECT_EQ(err, "vornik: VORNIK_SCALE=9 is not a scale from 1 to 4; ignored\n");
}

// A whole WAV image of `frames` silent samples.
std::vector<uint8_t> wave(int frames) {
    return test_bytes::square_wave(size_t(frames), 1, 0);
}

TEST(Mute, NoAudioDeviceIsOpenedAndSoundsKeepTheirTime) {
    platform::sound_player_reset();
    headless::set_audio_device(true);
    const std::vector<uint8_t> sound = wave(1103);  // 100 ms
    platform::mute_audio();
    ASSERT_TRUE(win::sndPlaySoundA(reinterpret_cast<const char*>(sound.data()),
                                   win::SND_ASYNC | win::SND_MEMORY));
    EXPECT_FALSE(headless::audio_open());
    EXPECT_TRUE(platform::sound_playing());
    headless::advance_ms(150);
    EXPECT_FALSE(platform::sound_playing());
    EXPECT_FALSE(headless::audio_open());

    // Unmuted (the player reset), the same sound opens the device.
    platform::sound_player_reset();
    ASSERT_TRUE(win::sndPlaySoundA(reinterpret_cast<const char*>(sound.data()),
                                   win::SND_ASYNC | win::SND_MEMORY));
    EXPECT_TRUE(headless::audio_open());
    platform::sound_player_reset();
}

}  // namespace
