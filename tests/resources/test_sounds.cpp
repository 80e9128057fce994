// The eight "WAV" resources: RIFF WAVE PCM, mono, 11025 Hz, 16 bits, each within 10 ms of
// its listed length; the one-shots start and end in silence, the two loops join end to start
// on a zero crossing without a jump.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/resources/resource_data.h"

namespace {

struct sound_case {
    int id;
    const char* role;
    double seconds;
    bool looped;
};

const sound_case SOUNDS[] = {
    {149, "move", 0.154, false},      {140, "swap", 0.160, false},
    {151, "clear", 1.579, true},      {144, "danger", 0.668, true},
    {147, "game over", 1.004, false}, {142, "fanfare", 1.367, false},
    {146, "continue", 1.059, false},  {141, "topped out", 2.948, false},
};

struct wave {
    std::vector<int> samples;
    bool ok = false;
};

// Reads the image the way a strict player would: RIFF header, then a 16-byte "fmt " chunk
// and the "data" chunk, nothing else.
wave read_wave(const resource_bytes& r) {
    wave w;
    const uint8_t* p = r.data;
    EXPECT_GE(r.size, 44u);
    if (r.size < 44) return w;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p), 4), "RIFF");
    EXPECT_EQ(le32(p + 4), r.size - 8);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p + 8), 8), "WAVEfmt ");
    EXPECT_EQ(le32(p + 16), 16u);
    EXPECT_EQ(le16(p + 20), 1u);  // PCM
    EXPECT_EQ(le16(p + 22), 1u);  // mono
    EXPECT_EQ(le32(p + 24), 11025u);
    EXPECT_EQ(le32(p + 28), 22050u);  // bytes per second
    EXPECT_EQ(le16(p + 32), 2u);      // bytes per sample
    EXPECT_EQ(le16(p + 34), 16u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p + 36), 4), "data");
    const uint32_t data = le32(p + 40);
    EXPECT_EQ(data, r.size - 44);
    if (data != r.size - 44 || data % 2) return w;
    for (uint32_t i = 0; i < data / 2; ++i) w.samples.push_back(int16_t(le16(p + 44 + 2 * i)));
    w.ok = true;
    return w;
}

TEST(Sounds, FormatLengthAndLevel) {
    for (const sound_case& s : SOUNDS) {
        SCOPED_TRACE(std::string(s.role) + " (" + std::to_string(s.id) + ")");
        resource_bytes r = find_resource(s.id, "WAV");
        ASSERT_NE(r.data, nullptr);
        wave w = read_wave(r);
        ASSERT_TRUE(w.ok);
        const double seconds = double(w.samples.size()) / 11025;
        EXPECT_NEAR(seconds, s.seconds, 0.010);
        int peak = 0;
        for (int v : w.samples) peak = std::max(peak, std::abs(v));
        EXPECT_GT(peak, 8000) << "too quiet to hear";
        EXPECT_LT(peak, 32000) << "clipped";
    }
}

TEST(Sounds, OneShotsStartAndEndInSilence) {
    for (const sound_case& s : SOUNDS) {
        if (s.looped) continue;
        SCOPED_TRACE(s.role);
        wave w = read_wave(find_resource(s.id, "WAV"));
        ASSERT_TRUE(w.ok);
        EXPECT_LE(std::abs(w.samples.front()), 64);
        EXPECT_LE(std::abs(w.samples.back()), 64);
    }
}

// Played end to start, the last sample leads into the first as any two neighbours inside the
// loop do: the seam lies on a zero crossing and bends the wave no more than the loop itself.
TEST(Sounds, LoopsJoinWithoutAClick) {
    for (const sound_case& s : SOUNDS) {
        if (!s.looped) continue;
        SCOPED_TRACE(s.role);
        wave w = read_wave(find_resource(s.id, "WAV"));
        ASSERT_TRUE(w.ok);
        const std::vector<int>& x = w.samples;
        ASSERT_GT(x.size(), 100u);
        const int first = x.front(), last = x.back();
        EXPECT_LE(std::abs(first), 64) << "the loop does not start at a zero crossing";
        EXPECT_TRUE((last <= 0 && x[1] >= 0) || (last >= 0 && x[1] <= 0))
            << "the wave does not cross zero at the seam: " << last << ", " << first << ", "
            << x[1];
        // A click is a sudden change of slope: compare the seam's second difference with the
        // largest one inside the loop.
        const size_t n = x.size();
        int bend_inside = 0;
        for (size_t i = 2; i < n; ++i)
            bend_inside = std::max(bend_inside, std::abs(x[i] - 2 * x[i - 1] + x[i - 2]));
        const int bend_seam = std::max(std::abs(x[0] - 2 * x[n - 1] + x[n - 2]),
                                       std::abs(x[1] - 2 * x[0] + x[n - 1]));
        EXPECT_LE(bend_seam, bend_inside);
    }
}

}  // namespace
