// The browser backend's events: keys through html5.h, the pointer (mouse, pen, touch) from the
// page's pointer events, focus and visibility; and the wait, which hands the browser its turn
// (ASYNCIFY: the program's stack is put aside until an event or the time is up).
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstring>

#include "platform/own/page_hidden.h"
#include "platform/web/web_internal.h"
#include "platform/win/win.h"

// clang-format off
EM_JS(void, page_wait, (int timeout_ms), {
    return Asyncify.handleSleep(function(wake_up) { VORNIK_PAGE.wait(timeout_ms, wake_up); });
});
EM_JS(void, page_wake, (), { VORNIK_PAGE.wake_soon(); });
// clang-format on

namespace {

constexpr int QUEUE_SIZE = 512;  // events not yet taken; a full queue drops pointer moves first

struct Queue {
    backend::Event events[QUEUE_SIZE];
    int head = 0, count = 0;
};
Queue queue;

int pointer_x = 0, pointer_y = 0;  // screen pixels, the last the page reported
int buttons_held = 0;              // bit 1 << BUTTON_
backend::NativeWindow* capture = nullptr;
bool started = false;
// Known before the program's entry runs: a page can be closed without Exit.
[[maybe_unused]] const bool ends_unasked_set = (platform::set_ends_unasked(true), true);

bool take(backend::Event* out) {
    while (queue.count > 0) {
        *out = queue.events[queue.head];
        queue.head = (queue.head + 1) % QUEUE_SIZE;
        --queue.count;
        // An event about a window destroyed since it was queued now concerns none of ours.
        if (out->window && !web_backend::is_live(out->window)) {
            if (out->kind == backend::EVENT_FOCUS || out->kind == backend::EVENT_CLOSE ||
                out->kind == backend::EVENT_MOVED || out->kind == backend::EVENT_SIZED)
                continue;
            out->window = nullptr;
        }
        return true;
    }
    return false;
}

// Keys the browser keeps for itself (reload, full screen, its tools) also reach the program;
// with Ctrl, Alt or Meta held nothing is taken from the browser.
bool leave_to_browser(const EmscriptenKeyboardEvent* e) {
    if (e->ctrlKey || e->altKey || e->metaKey) return true;
    return std::strcmp(e->code, "F5") == 0 || std::strcmp(e->code, "F11") == 0 ||
           std::strcmp(e->code, "F12") == 0;
}

EM_BOOL on_key(int type, const EmscriptenKeyboardEvent* e, void*) {
    const int vk = web_backend::virtual_key(e->code, e->keyCode);
    if (vk != 0) {
        backend::Event ev{};
        ev.kind = backend::EVENT_KEY;
        ev.key = vk;
        ev.down = type == EMSCRIPTEN_EVENT_KEYDOWN;
        ev.repeat = ev.down && e->repeat;
        web_backend::push_event(ev);
    }
    return leave_to_browser(e) ? EM_FALSE : EM_TRUE;
}

EM_BOOL on_focus(int type, const EmscriptenFocusEvent*, void*) {
    backend::Event ev{};
    ev.kind = backend::EVENT_FOCUS;
    if (type == EMSCRIPTEN_EVENT_FOCUS) {
        ev.window = web_backend::focus_to_restore();
        if (!ev.window || ev.window == web_backend::focus_holder()) return EM_FALSE;
    } else if (!web_backend::focus_holder()) {
        return EM_FALSE;
    }
    web_backend::set_focus_holder(ev.window);
    web_backend::push_event(ev);
    return EM_FALSE;
}

// A hidden page may be closed without a word: the program is told, to keep what it must.
EM_BOOL on_visibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    if (!e->hidden) return EM_FALSE;
    void* windows[64];
    const int n = web_backend::layer_windows(windows, 64);
    for (int i = 0; i < n; ++i)
        win::PostMessageA(static_cast<win::HWND>(windows[i]), platform::WM_PAGE_HIDDEN, 0, 0);
    page_wake();
    return EM_FALSE;
}

void start() {
    if (started) return;
    started = true;
    const char* target = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_keydown_callback(target, nullptr, EM_TRUE, on_key);
    emscripten_set_keyup_callback(target, nullptr, EM_TRUE, on_key);
    emscripten_set_focus_callback(target, nullptr, EM_TRUE, on_focus);
    emscripten_set_blur_callback(target, nullptr, EM_TRUE, on_focus);
    emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, on_visibility);
}

}  // namespace

namespace web_backend {

void push_event(const backend::Event& e) {
    if (queue.count == QUEUE_SIZE) {
        // Full: the oldest event goes; the layer misses a move rather than the newest press.
        queue.head = (queue.head + 1) % QUEUE_SIZE;
        --queue.count;
    }
    queue.events[(queue.head + queue.count) % QUEUE_SIZE] = e;
    ++queue.count;
    page_wake();
}

}  // namespace web_backend

// The page's pointer events, in screen pixels (page/vornik.js). `kind` 0: a move; 1: a button
// down; 2: a button up. `held`: the buttons down before it, bit 1 << BUTTON_.
extern "C" EMSCRIPTEN_KEEPALIVE void web_pointer(int kind, int x, int y, int button, int held) {
    pointer_x = x;
    pointer_y = y;
    backend::Event e{};
    e.window = web_backend::window_at(x, y);
    e.x = x;
    e.y = y;
    e.held_known = true;
    e.held = held;
    if (kind == 0) {
        e.kind = backend::EVENT_MOUSE_MOVE;
        web_backend::push_event(e);
        return;
    }
    e.kind = backend::EVENT_MOUSE_BUTTON;
    e.button = button;
    e.down = kind == 1;
    // A press on a window that takes the focus gives it the focus, as a desktop does.
    if (e.down && e.window && !e.window->no_activate && e.window != web_backend::focus_holder()) {
        backend::Event f{};
        f.kind = backend::EVENT_FOCUS;
        f.window = e.window;
        web_backend::set_focus_holder(e.window);
        web_backend::push_event(f);
    }
    buttons_held = e.down ? held | (1 << button) : held & ~(1 << button);
    web_backend::push_event(e);
}

// The page's title bar of a window with a caption: its close box, and a drag of the bar that
// has put the window at (x, y), screen pixels.
extern "C" EMSCRIPTEN_KEEPALIVE void web_close(int id) {
    backend::Event e{};
    e.kind = backend::EVENT_CLOSE;
    e.window = web_backend::window_by_id(id);
    if (e.window) web_backend::push_event(e);
}

extern "C" EMSCRIPTEN_KEEPALIVE void web_moved(int id, int x, int y) {
    backend::Event e{};
    e.kind = backend::EVENT_MOVED;
    e.window = web_backend::window_by_id(id);
    if (!e.window) return;
    e.window->x = e.x = x;
    e.window->y = e.y = y;
    web_backend::push_event(e);
}

namespace backend {

bool next_event(Event* out, int timeout_ms) {
    start();
    if (take(out)) return true;
    if (timeout_ms == 0) return false;
    page_wait(timeout_ms);  // the browser's turn: its handlers queue what happened
    return take(out);
}

void cursor_position(int* x, int* y) {
    *x = pointer_x;
    *y = pointer_y;
}

// The page sends every pointer event whatever window holds the capture (it captures the
// pointer itself while a button is down), so the capture only needs remembering.
void capture_mouse(NativeWindow* window) {
    capture = window;
}

}  // namespace backend
