// The one-voice player behind sndPlaySoundA: its WAV reader, sounds once and looped, SND_NOSTOP,
// and its timing without a device (the sound effects over it are tested in tests/sound/).
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/services/sound_player.h"
#include "platform/win/win_mm.h"
#include "tests/support/test_bytes.h"

namespace {

using namespace test_bytes;

// Frames of a sound of `seconds` at 11025 per second.
uint32_t frames_of(double seconds) {
    return uint32_t(seconds * 11025.0 + 0.5);
}

constexpr win::UINT ONCE = win::SND_ASYNC | win::SND_NODEFAULT | win::SND_MEMORY;
constexpr win::UINT NOSTOP = ONCE | win::SND_NOSTOP;

const char* image(const std::vector<uint8_t>& v) {
    return reinterpret_cast<const char*>(v.data());
}

// The sample most recently pulled by the stream.
int16_t last_sample() {
    const auto& rec = headless::audio_recorded();
    return rec.empty() ? int16_t(-1) : rec.back();
}

class Player : public ::testing::Test {
   protected:
    void SetUp() override {
        headless::set_audio_device(true);
        platform::sound_player_reset();
        win::sndPlaySoundA(nullptr, win::SND_SYNC);
        headless::audio_clear();
    }
    void TearDown() override { platform::sound_player_reset(); }
};

struct ParseCase {
    const char* name;
    void (*mutate)(std::vector<uint8_t>&);
    bool accepted;
};
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.name;
}
const ParseCase PARSE_CASES[] = {
    {"well_formed", [](std::vector<uint8_t>&) {}, true},
    {"not_riff", [](std::vector<uint8_t>& v) { v[0] = 'X'; }, false},
    {"not_wave", [](std::vector<uint8_t>& v) { v[WAV_WAVE_TAG] = 'A'; }, false},
    {"riff_size_too_small", [](std::vector<uint8_t>& v) { put32(v, WAV_RIFF_SIZE, 3); }, false},
    {"riff_size_absurd", [](std::vector<uint8_t>& v) { put32(v, WAV_RIFF_SIZE, 0xFFFFFFF0u); },
     false},
    // The RIFF size ends the image before the data chunk's samples do.
    {"riff_size_cuts_data",
     [](std::vector<uint8_t>& v) { put32(v, WAV_RIFF_SIZE, uint32_t(v.size() - 8 - 2)); }, false},
    {"fmt_chunk_overruns",
     [](std::vector<uint8_t>& v) { put32(v, WAV_FMT_SIZE, uint32_t(v.size())); }, false},
    {"data_chunk_overruns",
     [](std::vector<uint8_t>& v) { put32(v, WAV_DATA_SIZE, uint32_t(v.size())); }, false},
    {"data_size_huge", [](std::vector<uint8_t>& v) { put32(v, WAV_DATA_SIZE, 0xFFFFFFFEu); },
     false},
    {"not_pcm", [](std::vector<uint8_t>& v) { put16(v, WAV_FORMAT, 3); }, false},
    {"stereo", [](std::vector<uint8_t>& v) { put16(v, WAV_CHANNELS, 2); }, false},
    {"rate_22050", [](std::vector<uint8_t>& v) { put32(v, WAV_RATE, 22050); }, false},
    {"byte_rate_wrong", [](std::vector<uint8_t>& v) { put32(v, WAV_BYTE_RATE, 11025); }, false},
    {"block_wrong", [](std::vector<uint8_t>& v) { put16(v, WAV_BLOCK, 4); }, false},
    {"eight_bits", [](std::vector<uint8_t>& v) { put16(v, WAV_BITS, 8); }, false},
    {"fmt_too_short", [](std::vector<uint8_t>& v) { put32(v, WAV_FMT_SIZE, 14); }, false},
    {"no_fmt_chunk", [](std::vector<uint8_t>& v) { v[WAV_FMT_TAG] = 'x'; }, false},
    {"no_data_chunk", [](std::vector<uint8_t>& v) { v[WAV_DATA_TAG] = 'x'; }, false},
    {"empty_data",
     [](std::vector<uint8_t>& v) {
         put32(v, WAV_DATA_SIZE, 0);
         put32(v, WAV_RIFF_SIZE, 36);
         v.resize(44);
     },
     false},
    {"odd_data_size",
     [](std::vector<uint8_t>& v) {
         put32(v, WAV_DATA_SIZE, 9);
         put32(v, WAV_RIFF_SIZE, 36 + 10);  // with the pad byte
     },
     false},
    // Chunks the player does not know are skipped, odd ones with their pad byte.
    {"extra_chunk_before_data",
     [](std::vector<uint8_t>& v) {
         const uint8_t list[] = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
         v.insert(v.begin() + WAV_DATA_TAG, list, list + sizeof list);
         put32(v, WAV_RIFF_SIZE, uint32_t(v.size() - 8));
     },
     true},
    // A format chunk with the extension size field (18 bytes).
    {"fmt_of_18_bytes",
     [](std::vector<uint8_t>& v) {
         put32(v, WAV_FMT_SIZE, 18);
         const uint8_t ext[] = {0, 0};
         v.insert(v.begin() + WAV_DATA_TAG, ext, ext + 2);
         put32(v, WAV_RIFF_SIZE, uint32_t(v.size() - 8));
     },
     true},
    // Bytes after the RIFF image are not looked at.
    {"trailing_bytes", [](std::vector<uint8_t>& v) { v.insert(v.end(), 7, 0xEE); }, true},
};
class WaveParse : public Player, public ::testing::WithParamInterface<ParseCase> {};

// Each image sits in a buffer of exactly its size, so a read past it shows under ASan.
TEST_P(WaveParse, RefusesMalformedImages) {
    std::vector<uint8_t> v = ramp_wave(100, 500);
    GetParam().mutate(v);
    std::vector<uint8_t> exact(v.begin(), v.end());
    exact.shrink_to_fit();
    EXPECT_EQ(win::sndPlaySoundA(image(exact), ONCE), GetParam().accepted ? win::TRUE : win::FALSE);
    EXPECT_EQ(platform::sound_playing(), GetParam().accepted);
}

INSTANTIATE_TEST_SUITE_P(Cases, WaveParse, ::testing::ValuesIn(PARSE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Player, NeedsAnImageInMemory) {
    const auto v = ramp_wave(100, 500);
    EXPECT_EQ(win::sndPlaySoundA(image(v), win::SND_ASYNC), win::FALSE);  // a file name
    EXPECT_FALSE(platform::sound_playing());
}

TEST_F(Player, OncePlaysItsSamplesThenSilence) {
    const auto v = ramp_wave(1000, 0, 1);  // 0, 1, 2, ... 999
    ASSERT_EQ(win::sndPlaySoundA(image(v), NOSTOP), win::TRUE);
    EXPECT_TRUE(headless::audio_open());
    headless::advance_ms(200);  // 2205 frames
    const auto& rec = headless::audio_recorded();
    ASSERT_EQ(rec.size(), 2205u);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(rec[i], i);
    for (size_t i = 1000; i < rec.size(); ++i) ASSERT_EQ(rec[i], 0);
    EXPECT_FALSE(platform::sound_playing());
    EXPECT_EQ(win::sndPlaySoundA(image(v), NOSTOP), win::TRUE);  // nothing plays: accepted
}

TEST_F(Player, FramesFollowTheClockWithRemaindersCarried) {
    const auto v = ramp_wave(100, 1);
    win::sndPlaySoundA(image(v), ONCE | win::SND_LOOP);
    for (int i = 0; i < 1000; ++i) headless::advance_ms(1);
    headless::advance_ms(32);
    EXPECT_EQ(headless::audio_recorded().size(), 11025u + 352u);  // 1.032 s, 352.8 frames
}

TEST_F(Player, LoopIsGapless) {
    const auto v = ramp_wave(300, 10, 1);  // 10 .. 309
    ASSERT_EQ(win::sndPlaySoundA(image(v), ONCE | win::SND_LOOP), win::TRUE);
    headless::advance_ms(100);  // 1102 frames: more than three rounds
    const auto& rec = headless::audio_recorded();
    ASSERT_EQ(rec.size(), 1102u);
    for (size_t i = 0; i < rec.size(); ++i) ASSERT_EQ(rec[i], int16_t(10 + i % 300)) << i;
    EXPECT_TRUE(platform::sound_playing());
}

TEST_F(Player, NoStopRefusesWhileASoundPlaysAndReplaceCutsIn) {
    const auto a = ramp_wave(frames_of(0.5), 111);
    const auto b = ramp_wave(frames_of(0.5), 222);
    ASSERT_EQ(win::sndPlaySoundA(image(a), NOSTOP), win::TRUE);
    headless::advance_ms(100);
    EXPECT_EQ(win::sndPlaySoundA(image(b), NOSTOP), win::FALSE);
    headless::advance_ms(10);
    EXPECT_EQ(last_sample(), 111);
    EXPECT_EQ(win::sndPlaySoundA(image(b), ONCE), win::TRUE);  // without NOSTOP it replaces
    headless::advance_ms(10);
    EXPECT_EQ(last_sample(), 222);
    // A malformed image is refused and leaves the current sound alone.
    const std::vector<uint8_t> bad = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    EXPECT_EQ(win::sndPlaySoundA(image(bad), ONCE), win::FALSE);
    headless::advance_ms(10);
    EXPECT_EQ(last_sample(), 222);
    // Null stops, even a loop.
    win::sndPlaySoundA(image(a), ONCE | win::SND_LOOP);
    EXPECT_EQ(win::sndPlaySoundA(nullptr, win::SND_SYNC), win::TRUE);
    EXPECT_FALSE(platform::sound_playing());
    headless::advance_ms(10);
    EXPECT_EQ(last_sample(), 0);
}

// Without an audio device the voice keeps its timing from the clock.
TEST_F(Player, WithoutDeviceTimingFollowsTheClock) {
    headless::set_audio_device(false);
    platform::sound_player_reset();
    const auto a = ramp_wave(frames_of(0.2), 5);  // 2205 frames: 200 ms
    ASSERT_EQ(win::sndPlaySoundA(image(a), NOSTOP), win::TRUE);
    EXPECT_FALSE(headless::audio_open());
    headless::advance_ms(199);
    EXPECT_EQ(win::sndPlaySoundA(image(a), NOSTOP), win::FALSE);
    headless::advance_ms(1);
    EXPECT_EQ(win::sndPlaySoundA(image(a), NOSTOP), win::TRUE);
    // A loop never ends by itself; a stop ends it.
    ASSERT_EQ(win::sndPlaySoundA(image(a), ONCE | win::SND_LOOP), win::TRUE);
    headless::advance_ms(5000);
    EXPECT_EQ(win::sndPlaySoundA(image(a), NOSTOP), win::FALSE);
    win::sndPlaySoundA(nullptr, win::SND_SYNC);
    EXPECT_EQ(win::sndPlaySoundA(image(a), NOSTOP), win::TRUE);
    EXPECT_TRUE(headless::audio_recorded().empty());
    headless::set_audio_device(true);
}

}  // namespace
