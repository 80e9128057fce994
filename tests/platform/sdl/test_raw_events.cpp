// Of the X server's raw events, only those the backend reads enter SDL's queue. SDL 2.26 wakes
// its own wait with a message sent to itself through the server whenever an event comes during
// the wait; queued as a raw event, that message would come during the next wait and send the
// next one, a storm of wakeups after every key. On X11 a timed wait watches the connection
// itself: it ends for what comes there and for an ending signal.
#include <signal.h>
#include <unistd.h>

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

// A small window, shown and given the keyboard focus, its first events read.
backend::NativeWindow* focused_window(const char* title) {
    backend::NativeWindowDesc desc{};
    desc.x = desc.y = 20;
    desc.width = 120;
    desc.height = 90;
    desc.title = title;
    backend::NativeWindow* w = backend::window_create(desc);
    EXPECT_NE(w, nullptr);
    if (w == nullptr) return nullptr;
    backend::window_show(w, true);
    EXPECT_TRUE(xdotool({"windowfocus", "--sync", std::to_string(w->xwindow)}));
    backend::Event e;
    while (backend::next_event(&e, 50)) {
    }
    return w;
}

TEST(RawEventsTest, KeysPressedDuringTheWaitQueueNoWakeUpMessages) {
    ASSERT_TRUE(use_process_x_server()) << "no X server";
    backend::NativeWindow* w = focused_window("raw events");
    ASSERT_NE(w, nullptr);
    backend::Event e;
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

// A long timed wait ends as soon as a key comes, or an ending signal (the desktop's request
// to end), long before its time is up, and before SDL's own read a second after the last.
TEST(RawEventsTest, ALongWaitEndsForAKeyAndForAnEndingSignal) {
    ASSERT_TRUE(use_process_x_server()) << "no X server";
    backend::NativeWindow* w = focused_window("long wait");
    ASSERT_NE(w, nullptr);
    backend::Event e;
    constexpr int WAIT_MS = 8000;
    struct Case {
        const char* name;
        void (*send)();
        backend::EventKind kind;
    };
    const Case cases[] = {
        {"a key",
         [] {
             xdotool({"key", "Left"});
         },
         backend::EVENT_KEY},
        {"SIGTERM", [] { kill(getpid(), SIGTERM); }, backend::EVENT_CLOSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sleep_ms(2);  // a look in a new millisecond: SDL reads now, next in a second
        while (backend::next_event(&e, 0)) {
        }
        std::thread sender([&] {
            sleep_ms(200);
            c.send();
        });
        const int64_t start = now_ms();
        bool got = false;
        // Events of the desktop's own may end a wait too: wait again for what was sent.
        while (!got && now_ms() - start < WAIT_MS) {
            got = backend::next_event(&e, int(WAIT_MS - (now_ms() - start))) && e.kind == c.kind;
        }
        const int64_t waited = now_ms() - start;
        sender.join();
        EXPECT_TRUE(got);
        EXPECT_LT(waited, 700) << "the wait did not end for it";
        while (backend::next_event(&e, 100)) {  // the key's release
        }
    }
    backend::window_destroy(w);
}

}  // namespace
}  // namespace sdltest
