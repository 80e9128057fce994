// The one-voice player (WAV parsing, once and looped, SND_NOSTOP, timing without a device)
// and the sound effects' loading and priority rule on top of it.
#include "platform/win/win_mm.h"
#include "support.h"

namespace {

using test::frames_of;
using test::make_wav;
using test::SOUND_VALUE;

constexpr win::UINT ONCE = win::SND_ASYNC | win::SND_NODEFAULT | win::SND_MEMORY;
constexpr win::UINT NOSTOP = ONCE | win::SND_NOSTOP;

const char* image(const std::vector<uint8_t>& v) {
    return reinterpret_cast<const char*>(v.data());
}

void put32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
    for (int i = 0; i < 4; ++i) v[at + i] = uint8_t(x >> (8 * i));
}
void put16(std::vector<uint8_t>& v, size_t at, uint16_t x) {
    v[at] = uint8_t(x);
    v[at + 1] = uint8_t(x >> 8);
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

// Offsets in the image make_wav builds.
constexpr size_t RIFF_SIZE = 4, WAVE_TAG = 8, FMT_TAG = 12, FMT_SIZE = 16, FMT_TAGCODE = 20,
                 CHANNELS = 22, RATE = 24, BYTE_RATE = 28, BLOCK = 32, BITS = 34, DATA_TAG = 36,
                 DATA_SIZE = 40;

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
    {"not_wave", [](std::vector<uint8_t>& v) { v[WAVE_TAG] = 'A'; }, false},
    {"riff_size_too_small", [](std::vector<uint8_t>& v) { put32(v, RIFF_SIZE, 3); }, false},
    {"riff_size_absurd", [](std::vector<uint8_t>& v) { put32(v, RIFF_SIZE, 0xFFFFFFF0u); }, false},
    // The RIFF size ends the image before the data chunk's samples do.
    {"riff_size_cuts_data",
     [](std::vector<uint8_t>& v) { put32(v, RIFF_SIZE, uint32_t(v.size() - 8 - 2)); }, false},
    {"fmt_chunk_overruns", [](std::vector<uint8_t>& v) { put32(v, FMT_SIZE, uint32_t(v.size())); },
     false},
    {"data_chunk_overruns",
     [](std::vector<uint8_t>& v) { put32(v, DATA_SIZE, uint32_t(v.size())); }, false},
    {"data_size_huge", [](std::vector<uint8_t>& v) { put32(v, DATA_SIZE, 0xFFFFFFFEu); }, false},
    {"not_pcm", [](std::vector<uint8_t>& v) { put16(v, FMT_TAGCODE, 3); }, false},
    {"stereo", [](std::vector<uint8_t>& v) { put16(v, CHANNELS, 2); }, false},
    {"rate_22050", [](std::vector<uint8_t>& v) { put32(v, RATE, 22050); }, false},
    {"byte_rate_wrong", [](std::vector<uint8_t>& v) { put32(v, BYTE_RATE, 11025); }, false},
    {"block_wrong", [](std::vector<uint8_t>& v) { put16(v, BLOCK, 4); }, false},
    {"eight_bits", [](std::vector<uint8_t>& v) { put16(v, BITS, 8); }, false},
    {"fmt_too_short", [](std::vector<uint8_t>& v) { put32(v, FMT_SIZE, 14); }, false},
    {"no_fmt_chunk", [](std::vector<uint8_t>& v) { v[FMT_TAG] = 'x'; }, false},
    {"no_data_chunk", [](std::vector<uint8_t>& v) { v[DATA_TAG] = 'x'; }, false},
    {"empty_data",
     [](std::vector<uint8_t>& v) {
         put32(v, DATA_SIZE, 0);
         put32(v, RIFF_SIZE, 36);
         v.resize(44);
     },
     false},
    {"odd_data_size",
     [](std::vector<uint8_t>& v) {
         put32(v, DATA_SIZE, 9);
         put32(v, RIFF_SIZE, 36 + 10);  // with the pad byte
     },
     false},
    // Chunks the player does not know are skipped, odd ones with their pad byte.
    {"extra_chunk_before_data",
     [](std::vector<uint8_t>& v) {
         const uint8_t list[] = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
         v.insert(v.begin() + DATA_TAG, list, list + sizeof list);
         put32(v, RIFF_SIZE, uint32_t(v.size() - 8));
     },
     true},
    // A format chunk with the extension size field (18 bytes).
    {"fmt_of_18_bytes",
     [](std::vector<uint8_t>& v) {
         put32(v, FMT_SIZE, 18);
         const uint8_t ext[] = {0, 0};
         v.insert(v.begin() + DATA_TAG, ext, ext + 2);
         put32(v, RIFF_SIZE, uint32_t(v.size() - 8));
     },
     true},
    // Bytes after the RIFF image are not looked at.
    {"trailing_bytes", [](std::vector<uint8_t>& v) { v.insert(v.end(), 7, 0xEE); }, true},
};
class WaveParse : public Player, public ::testing::WithParamInterface<ParseCase> {};

// Each image sits in a buffer of exactly its size, so a read past it shows under ASan.
TEST_P(WaveParse, RefusesMalformedImages) {
    std::vector<uint8_t> v = make_wav(100, 500);
    GetParam().mutate(v);
    std::vector<uint8_t> exact(v.begin(), v.end());
    exact.shrink_to_fit();
    EXPECT_EQ(win::sndPlaySoundA(image(exact), ONCE), GetParam().accepted ? win::TRUE : win::FALSE);
    EXPECT_EQ(platform::sound_playing(), GetParam().accepted);
}

INSTANTIATE_TEST_SUITE_P(Cases, WaveParse, ::testing::ValuesIn(PARSE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Player, NeedsAnImageInMemory) {
    const auto v = make_wav(100, 500);
    EXPECT_EQ(win::sndPlaySoundA(image(v), win::SND_ASYNC), win::FALSE);  // a file name
    EXPECT_FALSE(platform::sound_playing());
}

TEST_F(Player, OncePlaysItsSamplesThenSilence) {
    const auto v = make_wav(1000, 0, 1);  // 0, 1, 2, ... 999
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
    const auto v = make_wav(100, 1);
    win::sndPlaySoundA(image(v), ONCE | win::SND_LOOP);
    for (int i = 0; i < 1000; ++i) headless::advance_ms(1);
    headless::advance_ms(32);
    EXPECT_EQ(headless::audio_recorded().size(), 11025u + 352u);  // 1.032 s, 352.8 frames
}

TEST_F(Player, LoopIsGapless) {
    const auto v = make_wav(300, 10, 1);  // 10 .. 309
    ASSERT_EQ(win::sndPlaySoundA(image(v), ONCE | win::SND_LOOP), win::TRUE);
    headless::advance_ms(100);  // 1102 frames: more than three rounds
    const auto& rec = headless::audio_recorded();
    ASSERT_EQ(rec.size(), 1102u);
    for (size_t i = 0; i < rec.size(); ++i) ASSERT_EQ(rec[i], int16_t(10 + i % 300)) << i;
    EXPECT_TRUE(platform::sound_playing());
}

TEST_F(Player, NoStopRefusesWhileASoundPlaysAndReplaceCutsIn) {
    const auto a = make_wav(frames_of(0.5), 111);
    const auto b = make_wav(frames_of(0.5), 222);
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
    const auto a = make_wav(frames_of(0.2), 5);  // 2205 frames: 200 ms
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

// ---- The sound effects ---------------------------------------------------------------------

class Sounds : public test::CoreTest {
   protected:
    void SetUp() override {
        CoreTest::SetUp();
        test::install_sounds();
        play_sound(SOUND_STOP);
    }
    // The id of the sound heard now, from the stream; -1 for silence.
    static int heard() {
        headless::advance_ms(5);
        const int16_t s = last_sample();
        return s == 0 ? -1 : s - SOUND_VALUE;
    }
    static void wait_out(int id) {
        headless::advance_ms(uint64_t(test::SOUND_SECONDS[id] * 1000) + 10);
    }
};

TEST_F(Sounds, LoadedInOrderAndPlayedById) {
    for (int id = 0; id < SOUND_COUNT; ++id) {
        EXPECT_EQ(play_sound(id, 0, 1), 1) << id;
        EXPECT_EQ(current_sound(), id);
        EXPECT_EQ(heard(), id);
    }
    EXPECT_EQ(play_sound(SOUND_STOP), -1);
    EXPECT_EQ(heard(), -1);
    for (int id : {-2, 8, 100}) EXPECT_EQ(play_sound(id, 0, 1), 0) << id;
    EXPECT_EQ(current_sound(), -1);
}

// A resource that cannot be found ends the loading: it and every later sound stay silent.
TEST_F(Sounds, MissingResourceSilencesTheRestOfTheLoadOrder) {
    test::install_sounds(4);  // the fifth in load order (the clear loop) is missing
    for (int id : {SOUND_MOVE, SOUND_SWAP, SOUND_FANFARE, SOUND_GAME_OVER}) {
        EXPECT_EQ(play_sound(id, 0, 1), 1) << id;
    }
    for (int id : {SOUND_CLEAR, SOUND_DANGER, SOUND_CONTINUE, SOUND_TOPPED_OUT}) {
        play_sound(SOUND_STOP);
        EXPECT_EQ(play_sound(id, 0, 1), 0) << id;
        EXPECT_EQ(current_sound(), -1);
        EXPECT_EQ(heard(), -1);
    }
}

TEST_F(Sounds, MoveRestartsItselfOnlyInKeyboardControl) {
    game.mouse_mode = 0;
    ASSERT_EQ(play_sound(SOUND_MOVE, 0, 20), 1);
    headless::advance_ms(50);
    EXPECT_EQ(play_sound(SOUND_MOVE, 0, 20), 1);  // cuts itself off and starts again
    headless::advance_ms(120);
    EXPECT_TRUE(platform::sound_playing());  // 170 ms in, but restarted at 50

    play_sound(SOUND_STOP);
    game.mouse_mode = 1;
    ASSERT_EQ(play_sound(SOUND_MOVE, 0, 20, game.mouse_mode == 1), 1);
    headless::advance_ms(50);
    EXPECT_EQ(play_sound(SOUND_MOVE, 0, 20, game.mouse_mode == 1), 0);  // dropped
    headless::advance_ms(120);
    EXPECT_FALSE(platform::sound_playing());
}

TEST_F(Sounds, ClicksWaitForTheFanfare) {
    ASSERT_EQ(play_sound(SOUND_FANFARE, 0, 2), 1);
    EXPECT_EQ(play_sound(SOUND_MOVE, 0, 20), 0);
    EXPECT_EQ(play_sound(SOUND_SWAP, 0, 10), 0);
    EXPECT_EQ(heard(), SOUND_FANFARE);
    EXPECT_EQ(current_sound(), SOUND_FANFARE);
    wait_out(SOUND_FANFARE);
    EXPECT_EQ(current_sound(), SOUND_FANFARE);  // the last started, though it has ended
    EXPECT_EQ(play_sound(SOUND_MOVE, 0, 20), 1);
    EXPECT_EQ(heard(), SOUND_MOVE);
}

TEST_F(Sounds, ClearLoopCutsTheDangerLoopWhichComesBackAfterTheStop) {
    start_danger_loop();
    EXPECT_EQ(current_sound(), SOUND_DANGER);
    start_danger_loop();  // refused: the danger loop never restarts itself
    EXPECT_EQ(play_sound(SOUND_DANGER, 1, 6), 0);
    EXPECT_EQ(play_sound(SOUND_MOVE, 0, 20), 0);
    EXPECT_EQ(play_sound(SOUND_SWAP, 0, 10), 0);
    EXPECT_EQ(heard(), SOUND_DANGER);
    EXPECT_EQ(play_sound(SOUND_CLEAR, 1, 5), 1);
    EXPECT_EQ(heard(), SOUND_CLEAR);
    start_danger_loop();  // refused while the clear loops
    EXPECT_EQ(current_sound(), SOUND_CLEAR);
    stop_danger_loop();  // not the current sound: nothing
    EXPECT_EQ(heard(), SOUND_CLEAR);
    headless::advance_ms(5000);
    EXPECT_EQ(heard(), SOUND_CLEAR);
    play_sound(SOUND_STOP);
    start_danger_loop();
    EXPECT_EQ(heard(), SOUND_DANGER);
    stop_danger_loop();
    EXPECT_EQ(current_sound(), -1);
    EXPECT_EQ(heard(), -1);
}

TEST_F(Sounds, ClearStartedDuringAJingleStaysSilent) {
    for (auto [jingle, priority] : {std::pair{SOUND_FANFARE, 1}, std::pair{SOUND_TOPPED_OUT, 2}}) {
        play_sound(SOUND_STOP);
        ASSERT_EQ(play_sound(jingle, 0, priority), 1);
        EXPECT_EQ(play_sound(SOUND_CLEAR, 1, 5), 0);
        EXPECT_EQ(heard(), jingle);
        play_sound(SOUND_STOP);  // the finish of the clear stops the jingle
        EXPECT_EQ(heard(), -1);
    }
}

TEST_F(Sounds, SwapCutsMoveButNotTheOtherWayRound) {
    ASSERT_EQ(play_sound(SOUND_MOVE, 0, 20), 1);
    EXPECT_EQ(play_sound(SOUND_SWAP, 0, 10), 1);
    EXPECT_EQ(play_sound(SOUND_MOVE, 0, 20), 0);
    EXPECT_EQ(heard(), SOUND_SWAP);
    // Equal priority may cut in.
    play_sound(SOUND_STOP);
    ASSERT_EQ(play_sound(SOUND_CONTINUE, 0, 1), 1);
    EXPECT_EQ(play_sound(SOUND_GAME_OVER, 0, 1), 1);
    EXPECT_EQ(heard(), SOUND_GAME_OVER);
}

TEST_F(Sounds, StopWhileNothingPlays) {
    EXPECT_EQ(play_sound(SOUND_STOP), -1);
    EXPECT_EQ(current_sound(), -1);
    EXPECT_EQ(play_sound(SOUND_MOVE, 0, 20), 1);  // the first attempt succeeds
}

// Through the game: the pause silences the clear, and resuming does not bring it back.
TEST_F(Sounds, PauseDuringAClear) {
    test::set_rows(9, {"44444"});
    game.board[0][0].word = 1;
    ticks(1);
    EXPECT_EQ(heard(), SOUND_CLEAR);
    set_pause(true);
    hand_over_sounds();
    EXPECT_EQ(heard(), -1);
    set_pause(false);
    hand_over_sounds();
    ticks(5);
    EXPECT_EQ(heard(), -1);
    EXPECT_EQ(game.clear_step, 1);
}

}  // namespace
