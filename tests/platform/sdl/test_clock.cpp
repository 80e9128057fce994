// The real backend's millisecond clock: milliseconds since the machine started, readable
// before anything has started (the program's seed reads it at start-up), cut to 32 bits.
#include <gtest/gtest.h>
#include <time.h>

#include <cstdint>

#include "platform/win/win.h"
#include "tests/platform/sdl/xserver.h"

namespace {

uint64_t boot_ms() {
    timespec t{};
    if (clock_gettime(CLOCK_BOOTTIME, &t) != 0) clock_gettime(CLOCK_MONOTONIC, &t);
    return uint64_t(t.tv_sec) * 1000 + uint64_t(t.tv_nsec) / 1000000;
}

// Read by a static initializer, before main and before SDL.
const uint64_t boot_before = boot_ms();
const uint32_t early = win::timeGetTime();
const uint64_t boot_after = boot_ms();

// Whether `clock` lies within [from, to] ms since boot, both taken modulo 2^32.
bool between(uint32_t clock, uint64_t from, uint64_t to) {
    return uint32_t(clock - uint32_t(from)) <= uint32_t(to - from);
}

TEST(Clock, CountsMillisecondsSinceTheMachineStartedFromBeforeMain) {
    EXPECT_TRUE(between(early, boot_before, boot_after))
        << early << " is not within " << boot_before << ".." << boot_after << " ms since boot";
    // After the desktop has started too, the same count goes on.
    ASSERT_TRUE(sdltest::use_process_x_server()) << "no X server";
    win::MSG m;
    win::PeekMessageA(&m, nullptr, 0, 0, win::PM_NOREMOVE);
    const uint64_t from = boot_ms();
    const uint32_t now = win::timeGetTime();
    EXPECT_TRUE(between(now, from, boot_ms())) << now << " after the start";
    EXPECT_GE(uint32_t(now - early), uint32_t(from - boot_after));
}

}  // namespace
