// Game pads on the SDL backend, with SDL's virtual joysticks typed as game controllers: every
// button and the stick as the backend reports them, two pads at once, hot-plug both ways, and
// the event wait that stays asleep with a pad attached.
#include <SDL2/SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <vector>

#include "platform/backend.h"
#include "platform/sdl/sdl_internal.h"
#include "tests/platform/sdl/virtual_pad.h"
#include "tests/platform/sdl/xserver.h"

namespace sdltest {
namespace {

// The device index of the joystick with SDL's instance id `id`, -1 when gone.
int index_of(SDL_JoystickID id) {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == id) return i;
    }
    return -1;
}

const backend::PadReading* reading_of(const backend::PadReading* r, int n, int id) {
    for (int i = 0; i < n; ++i) {
        if (r[i].id == id) return &r[i];
    }
    return nullptr;
}

TEST(PadTest, VirtualPadsAreReadWithTheirButtonsAndStickAndFollowHotPlug) {
    backend::PadReading r[backend::PADS_MAX];
    const int before = backend::pads_read(r);  // starts SDL's controllers; pads of the machine
    const int index = attach_virtual_pad("first pad");
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* first = SDL_JoystickOpen(index);
    ASSERT_NE(first, nullptr);
    const SDL_JoystickID first_id = SDL_JoystickInstanceID(first);
    ASSERT_EQ(backend::pads_read(r), before + 1);
    ASSERT_NE(reading_of(r, before + 1, first_id), nullptr);

    const struct {
        SDL_GameControllerButton button;
        uint32_t bit;
    } BUTTONS[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, platform::PAD_UP},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, platform::PAD_DOWN},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, platform::PAD_LEFT},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, platform::PAD_RIGHT},
        {SDL_CONTROLLER_BUTTON_A, platform::PAD_SOUTH},
        {SDL_CONTROLLER_BUTTON_B, platform::PAD_EAST},
        {SDL_CONTROLLER_BUTTON_START, platform::PAD_START},
        {SDL_CONTROLLER_BUTTON_BACK, platform::PAD_BACK},
        {SDL_CONTROLLER_BUTTON_X, 0},  // no meaning here
        {SDL_CONTROLLER_BUTTON_Y, 0},
        {SDL_CONTROLLER_BUTTON_GUIDE, 0},
    };
    for (const auto& b : BUTTONS) {
        SCOPED_TRACE(SDL_GameControllerGetStringForButton(b.button));
        SDL_JoystickSetVirtualButton(first, b.button, SDL_PRESSED);
        int n = backend::pads_read(r);
        ASSERT_NE(reading_of(r, n, first_id), nullptr);
        EXPECT_EQ(reading_of(r, n, first_id)->buttons, b.bit);
        SDL_JoystickSetVirtualButton(first, b.button, SDL_RELEASED);
        n = backend::pads_read(r);
        EXPECT_EQ(reading_of(r, n, first_id)->buttons, 0u);
    }
    SDL_JoystickSetVirtualAxis(first, SDL_CONTROLLER_AXIS_LEFTX, -30000);
    SDL_JoystickSetVirtualAxis(first, SDL_CONTROLLER_AXIS_LEFTY, 12000);
    SDL_JoystickSetVirtualAxis(first, SDL_CONTROLLER_AXIS_RIGHTX, 32000);  // not ours
    int n = backend::pads_read(r);
    EXPECT_EQ(reading_of(r, n, first_id)->stick_x, -30000);
    EXPECT_EQ(reading_of(r, n, first_id)->stick_y, 12000);

    // A second pad: both are read, each with its own state.
    const int second_index = attach_virtual_pad("second pad");
    ASSERT_GE(second_index, 0);
    SDL_Joystick* second = SDL_JoystickOpen(second_index);
    ASSERT_NE(second, nullptr);
    const SDL_JoystickID second_id = SDL_JoystickInstanceID(second);
    SDL_JoystickSetVirtualButton(second, SDL_CONTROLLER_BUTTON_START, SDL_PRESSED);
    n = backend::pads_read(r);
    ASSERT_EQ(n, before + 2);
    ASSERT_NE(reading_of(r, n, second_id), nullptr);
    EXPECT_EQ(reading_of(r, n, second_id)->buttons, platform::PAD_START);
    EXPECT_EQ(reading_of(r, n, first_id)->buttons, 0u);

    // The first one pulled out while its button is down: it is gone from the next read.
    SDL_JoystickSetVirtualButton(first, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    SDL_JoystickClose(first);
    ASSERT_EQ(SDL_JoystickDetachVirtual(index_of(first_id)), 0);
    n = backend::pads_read(r);
    EXPECT_EQ(n, before + 1);
    EXPECT_EQ(reading_of(r, n, first_id), nullptr);
    EXPECT_NE(reading_of(r, n, second_id), nullptr);

    // And plugged in again: taken at the next read.
    const int again = attach_virtual_pad("first pad");
    ASSERT_GE(again, 0);
    const SDL_JoystickID again_id = SDL_JoystickGetDeviceInstanceID(again);
    EXPECT_EQ(backend::pads_read(r), before + 2);

    SDL_JoystickClose(second);
    SDL_JoystickDetachVirtual(index_of(second_id));
    SDL_JoystickDetachVirtual(index_of(again_id));
    EXPECT_EQ(backend::pads_read(r), before);
}

TEST(PadTest, WithNoPadTheDevicesAreLookedForOnceASecondAndAPadPluggedInIsReadAtOnce) {
    backend::PadReading r[backend::PADS_MAX];
    if (backend::pads_read(r) > 0) GTEST_SKIP() << "this machine has a pad of its own";
    // Read as the game steps do, about every 8 ms, until three more detections have run: each
    // a second or a little more after the one before (the first read after the second), none
    // in between.
    std::vector<int64_t> at;
    int64_t longest_gap = 0, last_read = now_ms();
    const int64_t deadline = now_ms() + 8000;
    int reads = 0;
    while (at.size() < 3 && now_ms() < deadline) {
        sleep_ms(8);
        const int before = sdl_backend::pad_detections();
        const int64_t now = now_ms();
        longest_gap = std::max(longest_gap, now - last_read);
        last_read = now;
        ASSERT_EQ(backend::pads_read(r), 0);
        ++reads;
        const int ran = sdl_backend::pad_detections() - before;
        ASSERT_LE(ran, 1);
        if (ran == 1) at.push_back(now);
    }
    ASSERT_EQ(at.size(), 3u) << reads << " reads";
    EXPECT_GT(reads, 150);
    for (size_t i = 1; i < at.size(); ++i) {
        EXPECT_GE(at[i] - at[i - 1], 990);
        EXPECT_LE(at[i] - at[i - 1], 1000 + longest_gap + 20);
    }

    // A pad plugged in is read at the next read (SDL's virtual pads need no detection), and
    // from then on every read updates it, detection included.
    const int index = attach_virtual_pad("pad");
    ASSERT_GE(index, 0) << SDL_GetError();
    ASSERT_EQ(backend::pads_read(r), 1);
    const int with_pad = sdl_backend::pad_detections();
    for (int i = 0; i < 5; ++i) backend::pads_read(r);
    EXPECT_EQ(sdl_backend::pad_detections(), with_pad + 5);
    SDL_JoystickDetachVirtual(index);
    EXPECT_EQ(backend::pads_read(r), 0);
}

// How often this thread went to sleep and was woken while `wait(left_ms)` was called again
// and again for `ms`.
template <class Wait>
long wakeups_while(int ms, Wait wait) {
    rusage start{}, end{};
    getrusage(RUSAGE_THREAD, &start);
    const int64_t until = now_ms() + ms;
    for (int64_t left = ms; left > 0; left = until - now_ms()) wait(int(left));
    getrusage(RUSAGE_THREAD, &end);
    return end.ru_nvcsw - start.ru_nvcsw;
}

TEST(PadTest, TheEventWaitStaysAsleepWithAPadAttached) {
    ASSERT_TRUE(use_process_x_server()) << "no X server";
    // SDL waits asleep only while a window of its own is shown (it needs one to wake its
    // wait); the program always has its frame window.
    backend::NativeWindowDesc desc{};
    desc.x = desc.y = 20;
    desc.width = 80;
    desc.height = 60;
    desc.title = "waiting";
    backend::NativeWindow* w = backend::window_create(desc);
    ASSERT_NE(w, nullptr);
    backend::window_show(w, true);
    backend::PadReading r[backend::PADS_MAX];
    const int before = backend::pads_read(r);
    const int index = attach_virtual_pad("pad");
    ASSERT_GE(index, 0);
    ASSERT_EQ(backend::pads_read(r), before + 1);
    backend::Event e;
    while (backend::next_event(&e, 0)) {
    }
    // A wait of a second: asleep all along (a few wakeups for the X server's own events).
    const long asleep = wakeups_while(1000, [&](int left) { backend::next_event(&e, left); });
    EXPECT_LT(asleep, 100);

    // The measurement can tell: with SDL's joystick events on, SDL's own wait polls (the
    // backend leaves the wait to SDL once a second, and where SDL does not run on X11).
    SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "1");
    SDL_JoystickEventState(SDL_ENABLE);
    const long polling = wakeups_while(1000, [](int left) {
        SDL_Event sdl_event;
        SDL_WaitEventTimeout(&sdl_event, left);
    });
    SDL_JoystickEventState(SDL_IGNORE);
    SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
    EXPECT_GT(polling, 300) << "asleep: " << asleep;
    SDL_JoystickDetachVirtual(index);
    backend::window_destroy(w);
}

}  // namespace
}  // namespace sdltest
