// The audio device while nothing sounds: an open device keeps waking to write silence, so it
// is closed once the program is inactive and nothing sounds, or once nothing has sounded for
// the quiet time (a paused game), and opened again on activation, on a key or button press
// and for the next sound, before or when a sound is due. A device that failed to open is not
// tried again.
#include <cstring>

#include "platform/services/sound_player.h"
#include "platform/win/win_mm.h"
#include "support.h"
#include "tests/support/test_bytes.h"

namespace layer_test {
namespace {

using namespace win;

// `frames` samples of a quiet square wave.
std::vector<uint8_t> wave(uint32_t frames) {
    return test_bytes::square_wave(frames, 20, 900);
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

// Silence while the program is active closes the device after the quiet time, counted from the
// moment the voice fell silent: a sound that ended by itself, or a stop.
struct QuietCase {
    const char* name;
    bool looped;  // a loop, stopped at 300 ms; else a 100 ms sound that ends by itself
};
const QuietCase QUIET_CASES[] = {{"SoundEnded", false}, {"LoopStopped", true}};

class QuietTime : public AudioActivityTest, public ::testing::WithParamInterface<QuietCase> {};

TEST_P(QuietTime, ClosesTheDeviceOnceNothingSoundedForIt) {
    const UINT loop = GetParam().looped ? SND_LOOP : 0;
    ASSERT_TRUE(sndPlaySoundA(reinterpret_cast<const char*>(short_sound.data()),
                              SND_ASYNC | SND_MEMORY | loop));
    wait(300);
    if (GetParam().looped) {
        EXPECT_TRUE(headless::audio_open()) << "a loop sounds however long";
        sndPlaySoundA(nullptr, 0);
    }
    const uint64_t silent_from = headless::now_ms() - (GetParam().looped ? 0 : 200);
    wait(int(silent_from + platform::AUDIO_QUIET_MS - 50 - headless::now_ms()));
    EXPECT_TRUE(headless::audio_open()) << "50 ms before the quiet time is over";
    wait(150);
    EXPECT_FALSE(headless::audio_open()) << "100 ms after";
}

INSTANTIATE_TEST_SUITE_P(Cases, QuietTime, ::testing::ValuesIn(QUIET_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// A program that only waits (a modal box: no steps) still has its device closed on time: the
// wait ends then.
TEST_F(AudioActivityTest, AWaitWithoutLimitEndsWhenTheQuietTimeIsOver) {
    ASSERT_TRUE(
        sndPlaySoundA(reinterpret_cast<const char*>(short_sound.data()), SND_ASYNC | SND_MEMORY));
    const uint64_t start = headless::now_ms();
    bool open_later = true;
    headless::schedule_in(platform::AUDIO_QUIET_MS + 1000, [&] {
        open_later = headless::audio_open();
        PostMessageA(window, WM_USER, 0, 0);
    });
    MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT);
    EXPECT_GE(headless::now_ms() - start, uint64_t(platform::AUDIO_QUIET_MS + 1000));
    EXPECT_FALSE(open_later);
}

// Closed for quiet, the device opens again on a press, ahead of the sound it may bring (the
// key that ends a pause), and a stop alone opens nothing. The next sound is heard from its
// first sample.
struct PressCase {
    const char* name;
    void (*press)();
};
const PressCase PRESS_CASES[] = {
    {"Key", [] { headless::key_down('S'); }},
    {"Button", [] { headless::mouse_down(); }},
};

class PressOpens : public AudioActivityTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(PressOpens, TheDeviceBeforeAnySound) {
    sndPlaySoundA(nullptr, 0);
    EXPECT_FALSE(headless::audio_open()) << "a stop needs no device";
    ASSERT_TRUE(
        sndPlaySoundA(reinterpret_cast<const char*>(short_sound.data()), SND_ASYNC | SND_MEMORY));
    wait(platform::AUDIO_QUIET_MS + 200);
    ASSERT_FALSE(headless::audio_open());
    sndPlaySoundA(nullptr, 0);
    pump();
    EXPECT_FALSE(headless::audio_open()) << "a stop needs no device";
    headless::mouse_move(20, 20);
    pump();
    EXPECT_FALSE(headless::audio_open()) << "a move is no press";

    GetParam().press();
    pump();
    EXPECT_TRUE(headless::audio_open());
    headless::audio_clear();
    ASSERT_TRUE(
        sndPlaySoundA(reinterpret_cast<const char*>(short_sound.data()), SND_ASYNC | SND_MEMORY));
    wait(150);
    const std::vector<int16_t>& heard = headless::audio_recorded();
    ASSERT_GE(heard.size(), 1103u);
    for (size_t i = 0; i < 1103; ++i) {
        ASSERT_EQ(uint16_t(heard[i]), short_sound[44 + 2 * i] | (short_sound[45 + 2 * i] << 8))
            << "sample " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PressOpens, ::testing::ValuesIn(PRESS_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// Closed for quiet, a sound opens the device itself and is heard whole.
TEST_F(AudioActivityTest, ASoundOpensTheDeviceClosedForQuiet) {
    ASSERT_TRUE(
        sndPlaySoundA(reinterpret_cast<const char*>(short_sound.data()), SND_ASYNC | SND_MEMORY));
    wait(platform::AUDIO_QUIET_MS + 200);
    ASSERT_FALSE(headless::audio_open());
    headless::audio_clear();
    ASSERT_TRUE(
        sndPlaySoundA(reinterpret_cast<const char*>(short_sound.data()), SND_ASYNC | SND_MEMORY));
    EXPECT_TRUE(headless::audio_open());
    EXPECT_TRUE(platform::sound_playing());
    wait(150);
    const std::vector<int16_t>& heard = headless::audio_recorded();
    ASSERT_GE(heard.size(), 1103u);
    EXPECT_EQ(std::memcmp(heard.data(), short_sound.data() + 44, 2 * 1103), 0);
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
