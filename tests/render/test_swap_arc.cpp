// The swap arc table and the start-up seed; the millisecond clock under them.
#include "app/app.h"
#include "platform/win/win_mm.h"
#include "render/swap_arc.h"
#include "tests/game/support.h"

namespace {

// The program's start-up builds the table.
TEST(SwapArc, EqualsTheTable) {
    for (SwapArcEntry& e : swap_arc) e = SwapArcEntry{99, 99};
    start_up();
    const SwapArcEntry expected[SWAP_ARC_POINTS] = {
        {0, -7}, {1, -7},  {2, -7},  {3, -6},  {5, -6},  {6, -5},  {6, -4},  {7, -2},  {7, -1},
        {8, 0},  {7, 1},   {7, 2},   {6, 3},   {6, 5},   {5, 6},   {4, 6},   {2, 7},   {1, 7},
        {0, 7},  {-1, 7},  {-2, 7},  {-3, 6},  {-5, 6},  {-6, 5},  {-6, 4},  {-7, 2},  {-7, 1},
        {-7, 0}, {-7, -1}, {-7, -2}, {-6, -3}, {-6, -5}, {-5, -6}, {-4, -6}, {-2, -7}, {-1, -7},
    };
    for (int k = 0; k < SWAP_ARC_POINTS; ++k) {
        EXPECT_EQ(swap_arc[k].dx, expected[k].dx) << "entry " << k;
        EXPECT_EQ(swap_arc[k].dy, expected[k].dy) << "entry " << k;
    }
}

TEST(Clock, SeedIsTheLow32BitsOfTheMillisecondClock) {
    // No audio stream meanwhile: it would be fed 2^32 ms of frames.
    headless::set_audio_device(false);
    platform::sound_player_reset();
    const uint64_t target = (uint64_t(1) << 32) + 1234;
    headless::advance_ms(target - headless::now_ms());
    EXPECT_EQ(win::timeGetTime(), 1234u);
    start_up();  // the seed is the clock at start
    EXPECT_EQ(random_seed, 1234u);
    headless::advance_ms(40);
    EXPECT_EQ(win::timeGetTime(), 1274u);
    headless::set_audio_device(true);
}

}  // namespace
