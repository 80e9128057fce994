// Of the X server's raw events, only those the backend reads enter SDL's queue. SDL 2.26 wakes
// its own wait with a message sent to itself through the server whenever an event comes during
// the wait; queued as a raw event, that message would come during the next wait and send the
// next one, a storm of wakeups after every key.
#include <atomic>
#include <map>
#include <string>
#include <thread>

#include "platform/sdl/sdl_internal.h"
#include "tests/platform/sdl/xserver.h"
// After the test headers: Xlib's macros (None, Bool) would rename theirs.
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

namespace sdltest {
namespace {

std::map<int, int> queued;  // X event type -> raw events that entered SDL's queue

int SDLCALL count_raw(void*, SDL_Event* e) {
    // A watch sees only what SDL's event filter let into the queue.
    if (e->type == SDL_SYSWMEVENT && e->syswm.msg != nullptr &&
        e->syswm.msg->subsystem == SDL_SYSWM_X11)
        ++queued[e->syswm.msg->msg.x11.event.type];
    return 0;
}

TEST(RawEventsTest, KeysPressedDuringTheWaitQueueNoWakeUpMessages) {
    ASSERT_TRUE(use_process_x_server()) << "no X server";
    backend::NativeWindowDesc desc{};
    desc.x = desc.y = 20;
    desc.width = 120;
    desc.height = 90;
    desc.title = "raw events";
    backend::NativeWindow* w = backend::window_create(desc);
    ASSERT_NE(w, nullptr);
    backend::window_show(w, true);
    ASSERT_TRUE(xdotool({"windowfocus", "--sync", std::to_string(w->xwindow)}));
    backend::Event e;
    while (backend::next_event(&e, 50)) {
    }
    SDL_AddEventWatch(count_raw, nullptr);
    queued.clear();

    // Keys come one at a time while this thread waits, as a player's do.
    constexpr int KEYS = 10;
    std::atomic<bool> sent{false};
    std::thread player([&] {
        for (int i = 0; i < KEYS; ++i) {
            xdotool({"key", "Left"});
            sleep_ms(30);
        }
        sent = true;
    });
    int downs = 0, ups = 0;
    const int64_t deadline = now_ms() + 10000;
    while ((!sent || ups < KEYS) && now_ms() < deadline) {
        if (!backend::next_event(&e, 32) || e.kind != backend::EVENT_KEY) continue;
        ++(e.down ? downs : ups);
    }
    player.join();
    while (backend::next_event(&e, 100)) {  // what came last
    }
    SDL_DelEventWatch(count_raw, nullptr);
    EXPECT_EQ(downs, KEYS);
    EXPECT_EQ(ups, KEYS);
    // The keys came as SDL's key events only, and SDL's wake-up messages never.
    EXPECT_EQ(queued[ClientMessage], 0);
    EXPECT_EQ(queued[KeyPress], 0);
    EXPECT_EQ(queued[KeyRelease], 0);
    backend::window_destroy(w);
}

}  // namespace
}  // namespace sdltest
