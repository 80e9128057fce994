// The audio device while the program is inactive: an open device keeps waking to write
// silence, so it is closed once the program is inactive and nothing sounds, and opened again
// on activation, before any sound is due. A device that failed to open is not tried again.
#include <cstring>

#include "platform/sound_player.h"
#include "platform/win_mm.h"
#include "support.h"
#include "tests/support/wave.h"

namespace layer_test {
namespace {

using namespace win;

// `frames` samples of a quiet square wave.
std::vector<uint8_t> wave(uint32_t frames) {
    return test_support::square_wave(frames, 20, 900);
}

class AudioActivityTest : public LayerTest {
   protected:
    void SetUp() override {
        LayerTest::SetUp();
        platform::sound_player_reset();
        headless::set_audio_device(true);
        window = make_top(10, 10, 50, 40);
        pump();
        ASSERT_EQ(GetActiveWindow(), window);
    }
    void TearDown() override {
        platform::sound_player_reset();
        headless::set_audio_device(true);
        LayerTest::TearDown();
    }
    // Lets `ms` of time pass as the queue would, waiting for messages.
    void wait(int ms) {
        const uint64_t until = headless::now_ms() + uint64_t(ms);
        while (headless::now_ms() < until) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, DWORD(until - headless::now_ms()),
                                      QS_ALLINPUT);
            pump();
        }
    }
    HWND window = nullptr;
    std::vector<uint8_t> short_sound = wave(1103);  // 100 ms
};

TEST_F(AudioActivityTest, ClosedWhileInactiveAndSilentOpenedAgainOnActivation) {
    ASSERT_TRUE(
        sndPlaySoundA(reinterpret_cast<const char*>(short_sound.data()), SND_ASYNC | SND_MEMORY));
    EXPECT_TRUE(headless::audio_open());
    wait(200);  // the sound is over
    EXPECT_TRUE(headless::audio_open()) << "active: the device stays";

    headless::focus_lost();
    pump();
    EXPECT_FALSE(GetActiveWindow());
    EXPECT_FALSE(headless::audio_open()) << "inactive and silent";

    headless::focus(window);
    pump();
    EXPECT_EQ(GetActiveWindow(), window);
    EXPECT_TRUE(headless::audio_open()) << "open again before any sound";
    headless::audio_clear();
    ASSERT_TRUE(
        sndPlaySoundA(reinterpret_cast<const char*>(short_sound.data()), SND_ASYNC | SND_MEMORY));
    wait(50);
    EXPECT_FALSE(headless::audio_recorded().empty()) << "the next sound is heard";
}

TEST_F(AudioActivityTest, ASoundPlayingAtTheDeactivationIsHeardToItsEnd) {
    ASSERT_TRUE(
        sndPlaySoundA(reinterpret_cast<const char*>(short_sound.data()), SND_ASYNC | SND_MEMORY));
    headless::focus_lost();
    pump();
    EXPECT_TRUE(headless::audio_open()) << "still sounding";
    // An idle program waits without a limit: the wait itself ends when the sound does, and
    // the device is closed then, not at the next message (here one posted at 300 ms).
    const uint64_t start = headless::now_ms();
    bool open_at_300 = true;
    headless::schedule_in(300, [&] {
        open_at_300 = headless::audio_open();
        PostMessageA(window, WM_USER, 0, 0);
    });
    MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT);
    EXPECT_GE(headless::now_ms() - start, 300u);
    EXPECT_FALSE(open_at_300);
    EXPECT_FALSE(headless::audio_open());
}

TEST_F(AudioActivityTest, ALoopKeepsTheDeviceUntilItStops) {
    ASSERT_TRUE(sndPlaySoundA(reinterpret_cast<const char*>(short_sound.data()),
                              SND_ASYNC | SND_MEMORY | SND_LOOP));
    headless::focus_lost();
    pump();
    wait(500);
    EXPECT_TRUE(headless::audio_open());
    sndPlaySoundA(nullptr, 0);
    pump();
    EXPECT_FALSE(headless::audio_open());
}

TEST_F(AudioActivityTest, ADeviceThatFailedIsNotTriedAgain) {
    platform::sound_player_reset();
    headless::set_audio_device(false);
    EXPECT_TRUE(sndPlaySoundA(reinterpret_cast<const char*>(short_sound.data()),
                              SND_ASYNC | SND_MEMORY));  // silent, but the sound "plays"
    EXPECT_FALSE(headless::audio_open());
    headless::set_audio_device(true);  // would open now, if it were asked
    headless::focus_lost();
    pump();
    headless::focus(window);
    pump();
    EXPECT_TRUE(
        sndPlaySoundA(reinterpret_cast<const char*>(short_sound.data()), SND_ASYNC | SND_MEMORY));
    EXPECT_FALSE(headless::audio_open());
}

}  // namespace
}  // namespace layer_test
