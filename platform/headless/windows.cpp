// The headless backend's windows and events: native windows in memory, events injected by
// tests, and a wait that moves the virtual clock to the next scripted action.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>

#include "platform/backend.h"
#include "platform/headless/headless.h"
#include "platform/own/display_scale.h"

namespace backend {

// Tests and the program meet in one Desktop object, which holds the native windows, a queue of
// events and a list of timed actions. Test calls change that state and queue events; the program
// drains them through next_event(), which also runs due actions and moves the virtual clock when
// it has to wait. In the other direction, window_present() copies the program's pixels into a
// window's kept frame, which last_frame() and pixel() read. Windows are owned by the desktop's
// list from window_create() until window_destroy() or reset().
struct NativeWindow {
    void* layer_window;  // the layer's HWND
    std::string title;
    int x, y, width, height;  // screen pixels
    bool caption, popup, no_activate, topmost;
    bool shown = false;
    uint64_t raised = 0;          // larger: nearer the top of the desktop
    std::vector<uint8_t> mask;    // width x height, nonzero inside; empty: the rectangle
    std::vector<uint32_t> frame;  // the last presented pixels, width x height
    int frame_width = 0, frame_height = 0;
    int presents = 0;
    win::RECT changed{0, 0, 0, 0};  // the part of `frame` the last present copied
    bool has_icon = false;
    int zoom = 1;            // screen pixels per presented pixel, each way
    bool lent = false;       // `frame` is the layer's surface (headless::lend_frames)
    bool withdrawn = false;  // take_frame_back: the layer is to take its pixels back
};

}  // namespace backend

namespace headless {
namespace {

// Actions run only from run_due(): a test that calls advance_ms() directly passes their time
// without running them, and they run at the program's next look at its queue.
struct Action {
    uint64_t at;     // virtual ms
    uint64_t order;  // scheduling order, for actions due at the same time
    std::function<void()> run;
};

struct Desktop {
    std::vector<backend::NativeWindow*> natives;  // creation order
    std::deque<backend::Event> events;
    std::vector<Action> actions;
    uint64_t next_order = 0;
    uint64_t next_raise = 0;
    std::function<void()> stall;
    bool grant = true;
    int mouse_x = 0, mouse_y = 0;
    int held = 0;  // buttons down, bit 1 << BUTTON_
    bool cursor_shown = true;
    backend::NativeWindow* capture = nullptr;
    backend::Density density{0, 0};
    backend::WorkArea work_area{0, 0, 0, 0};
    bool lend = false;  // lend_frames: the layer may draw into the frames themselves
};
Desktop desk;

void raise(backend::NativeWindow* n) {
    // The counter starts at 0 and is incremented first, so a window that was never raised stays
    // below every raised one.
    n->raised = ++desk.next_raise;
}

bool inside(const backend::NativeWindow* n, int sx, int sy) {
    int x = sx - n->x, y = sy - n->y;
    if (x < 0 || y < 0 || x >= n->width || y >= n->height) return false;
    // Mask rows are as long as the window is wide, so a mask must have the window's own size;
    // window_resize() drops the old one for this reason.
    return n->mask.empty() || n->mask[size_t(y) * n->width + x] != 0;
}

// The shown window under a screen point: topmost ones first, then the most recently raised.
backend::NativeWindow* under(int sx, int sy) {
    backend::NativeWindow* best = nullptr;
    for (backend::NativeWindow* n : desk.natives) {
        if (!n->shown || !inside(n, sx, sy)) continue;
        // Topmost outranks the raise order: a topmost window raised as number 1 still covers an
        // ordinary one raised as number 9. Among equals the larger number wins.
        if (!best || (n->topmost && !best->topmost) ||
            (n->topmost == best->topmost && n->raised > best->raised)) {
            best = n;
        }
    }
    return best;
}

backend::Event event_of(backend::EventKind kind) {
    backend::Event e{};
    e.kind = kind;
    return e;
}

void key(int vk, bool down, bool repeat) {
    backend::Event e = event_of(backend::EVENT_KEY);
    e.key = vk;
    e.down = down;
    e.repeat = repeat;
    desk.events.push_back(e);
}

backend::Event pointer_event(backend::EventKind kind) {
    backend::Event e = event_of(kind);
    // The window is looked up when the event is queued, not when the program takes it; it is null
    // over bare desktop.
    e.window = under(desk.mouse_x, desk.mouse_y);
    e.x = desk.mouse_x;
    e.y = desk.mouse_y;
    e.held_known = true;
    e.held = desk.held;
    return e;
}

void button(int b, bool down) {
    // The event is built before `held` changes, because it reports the buttons down beforehand. In
    // a click with nothing held, the down event says 0 and the up event says 1 << b.
    backend::Event e = pointer_event(backend::EVENT_MOUSE_BUTTON);
    e.button = b;
    e.down = down;
    desk.events.push_back(e);
    if (down) {
        desk.held |= 1 << b;
    } else {
        desk.held &= ~(1 << b);
    }
}

void give_focus(backend::NativeWindow* n) {
    // A null window means another program has the focus, and then no window changes its place in
    // the stack.
    if (n) raise(n);
    backend::Event e = event_of(backend::EVENT_FOCUS);
    e.window = n;
    desk.events.push_back(e);
}

// The next action due, or the end of the list.
std::vector<Action>::iterator earliest() {
    auto best = desk.actions.end();
    for (auto it = desk.actions.begin(); it != desk.actions.end(); ++it) {
        // The list is in scheduling order, not time order, so all of it is scanned; equal times go
        // to the smaller order number.
        if (best == desk.actions.end() || it->at < best->at ||
            (it->at == best->at && it->order < best->order)) {
            best = it;
        }
    }
    return best;
}

void run_due() {
    for (;;) {
        auto it = earliest();
        if (it == desk.actions.end() || it->at > now_ms()) return;
        // The action is moved out and erased before it runs, since it may schedule others or call
        // reset(), either of which would invalidate the iterator. The search then starts again, so
        // an action that schedules another for the present moment has it run in this same call.
        // One that keeps doing so would never let the loop end.
        std::function<void()> run = std::move(it->run);
        desk.actions.erase(it);
        run();
    }
}

bool take(backend::Event* out) {
    if (desk.events.empty()) return false;
    *out = desk.events.front();
    desk.events.pop_front();
    return true;
}

// Moves the clock to `at` (never back) and runs what is due then.
void advance_to(uint64_t at) {
    // The difference is unsigned, so a time already past must not reach the subtraction; its
    // action still runs below.
    if (at > now_ms()) advance_ms(at - now_ms());
    run_due();
}

}  // namespace

void schedule(uint64_t at_ms, std::function<void()> action) {
    desk.actions.push_back({at_ms, desk.next_order++, std::move(action)});
}

void schedule_in(uint64_t delay_ms, std::function<void()> action) {
    schedule(now_ms() + delay_ms, std::move(action));
}

int scheduled_count() {
    // A running action has already left the list and does not count itself.
    return int(desk.actions.size());
}
void on_stall(std::function<void()> handler) {
    desk.stall = std::move(handler);
}

void key_down(int vk) {
    key(vk, true, false);
}
void key_repeat(int vk) {
    key(vk, true, true);
}
void key_up(int vk) {
    key(vk, false, false);
}
void key_press(int vk) {
    key(vk, true, false);
    key(vk, false, false);
}

void mouse_move(int x, int y) {
    // The position is stored first because pointer_event() reads it for both the coordinates and
    // the window lookup.
    desk.mouse_x = x;
    desk.mouse_y = y;
    desk.events.push_back(pointer_event(backend::EVENT_MOUSE_MOVE));
}

void mouse_down(int b) {
    button(b, true);
}
void mouse_up(int b) {
    button(b, false);
}

void mouse_up_unseen(int b) {
    // No event is queued; the change shows in the `held` of the next pointer event.
    desk.held &= ~(1 << b);
}

void click(int x, int y, int b) {
    mouse_move(x, y);
    mouse_down(b);
    mouse_up(b);
}

int mouse_x() {
    return desk.mouse_x;
}
int mouse_y() {
    return desk.mouse_y;
}
bool cursor_visible() {
    return desk.cursor_shown;
}

void focus(win::HWND top_level) {
    if (backend::NativeWindow* n = platform::native_window_of(top_level)) give_focus(n);
}

void focus_lost() {
    give_focus(nullptr);
}
void grant_focus(bool grant) {
    desk.grant = grant;
}

void close(win::HWND top_level) {
    backend::Event e = event_of(backend::EVENT_CLOSE);
    e.window = top_level ? platform::native_window_of(top_level) : nullptr;
    if (top_level && !e.window) return;
    desk.events.push_back(e);
}

void move(win::HWND top_level, int x, int y) {
    backend::NativeWindow* n = platform::native_window_of(top_level);
    if (!n) return;
    n->x = x;
    n->y = y;
    backend::Event e = event_of(backend::EVENT_MOVED);
    e.window = n;
    e.x = x;
    e.y = y;
    desk.events.push_back(e);
}

namespace {
PresentWatch present_watch = nullptr;
void* present_watch_data = nullptr;
}  // namespace

void watch_presents(PresentWatch watch, void* data) {
    present_watch = watch;
    present_watch_data = data;
}

namespace {
void presented(backend::NativeWindow* n) {
    if (!present_watch) return;
    present_watch(static_cast<win::HWND>(n->layer_window),
                  Frame{n->frame.data(), n->frame_width, n->frame_height, n->presents, n->changed},
                  present_watch_data);
}
}  // namespace

Frame last_frame(win::HWND window) {
    backend::NativeWindow* n = platform::native_window_of(window);
    if (!n || n->frame.empty()) return Frame{nullptr, 0, 0, n ? n->presents : 0, {0, 0, 0, 0}};
    return Frame{n->frame.data(), n->frame_width, n->frame_height, n->presents, n->changed};
}

uint32_t pixel(win::HWND window, int x, int y) {
    Frame f = last_frame(window);
    if (!f.pixels) return 0;
    int ox, oy;
    platform::offset_in_top_level(window, &ox, &oy);
    const int n = platform::display_scale();
    // The offset is in the program's pixels, so it is added before scaling: at scale 2, (3, 4) in
    // a child at (10, 20) reads frame pixel (26, 48).
    x = (x + ox) * n;
    y = (y + oy) * n;
    if (x < 0 || y < 0 || x >= f.width || y >= f.height) return 0;
    return f.pixels[size_t(y) * f.width + x];
}

std::vector<win::HWND> top_level_windows() {
    std::vector<win::HWND> out;
    for (backend::NativeWindow* n : desk.natives)
        out.push_back(static_cast<win::HWND>(n->layer_window));
    return out;
}

bool is_shown(win::HWND top_level) {
    backend::NativeWindow* n = platform::native_window_of(top_level);
    return n && n->shown;
}

bool is_topmost(win::HWND top_level) {
    backend::NativeWindow* n = platform::native_window_of(top_level);
    return n && n->topmost;
}

bool in_shape(win::HWND top_level, int x, int y) {
    backend::NativeWindow* n = platform::native_window_of(top_level);
    return n && inside(n, n->x + x, n->y + y);
}

void reset() {
    platform::reset_window_system();
    for (backend::NativeWindow* n : desk.natives) delete n;  // none should be left
    desk.natives.clear();
    desk.events.clear();
    desk.actions.clear();
    desk.stall = nullptr;
    desk.grant = true;
    desk.mouse_x = desk.mouse_y = 0;
    desk.held = 0;
    desk.cursor_shown = true;
    desk.capture = nullptr;
    pads_reset();
    desk.density = {0, 0};
    desk.work_area = {0, 0, 0, 0};
    desk.lend = false;
    // Onward to the next wrap of timeGetTime, where a fresh process starts: what a test takes
    // from the clock (the game's seed among it) is the same whatever ran before it.
    constexpr uint64_t WRAP_MS = uint64_t(1) << 32;
    if (const uint64_t past = now_ms() % WRAP_MS) skip_ms(WRAP_MS - past);
}

void lend_frames(bool lend) {
    desk.lend = lend;
}

void take_frame_back(win::HWND top_level) {
    if (backend::NativeWindow* n = platform::native_window_of(top_level)) n->withdrawn = n->lent;
}

bool frame_lent(win::HWND top_level) {
    backend::NativeWindow* n = platform::native_window_of(top_level);
    return n && n->lent;
}

void set_work_area(int x, int y, int width, int height) {
    desk.work_area = {x, y, width, height};
}

void set_density(int xft_dpi, int screen_height) {
    desk.density = {xft_dpi, screen_height};
}

}  // namespace headless

namespace backend {

using headless::desk;

NativeWindow* window_create(const NativeWindowDesc& d) {
    auto* n = new NativeWindow;
    n->layer_window = d.layer_window;
    n->title = d.title ? d.title : "";
    n->x = d.x;
    n->y = d.y;
    n->width = d.width;
    n->height = d.height;
    n->caption = d.caption;
    n->popup = d.popup;
    n->no_activate = d.no_activate;
    n->topmost = d.topmost;
    // At least 1, because window_present() divides by it.
    n->zoom = std::max(d.zoom, 1);
    desk.natives.push_back(n);
    return n;
}

void window_destroy(NativeWindow* n) {
    for (auto it = desk.natives.begin(); it != desk.natives.end(); ++it) {
        if (*it == n) {
            desk.natives.erase(it);
            break;
        }
    }
    // Events about it that the layer has not taken yet now concern nothing.
    for (Event& e : desk.events) {
        // Queued events hold plain pointers, so they are cleared before the window is deleted.
        if (e.window == n) e.window = nullptr;
    }
    if (desk.capture == n) desk.capture = nullptr;
    delete n;
}

void window_show(NativeWindow* n, bool shown) {
    // Only going from hidden to shown raises the window; showing it again keeps its place.
    if (shown && !n->shown) headless::raise(n);
    n->shown = shown;
}

void window_move(NativeWindow* n, int x, int y) {
    n->x = x;
    n->y = y;
}

void window_resize(NativeWindow* n, int width, int height) {
    n->width = width;
    n->height = height;
    n->mask.clear();
}

void window_set_topmost(NativeWindow* n, bool topmost) {
    n->topmost = topmost;
}
void window_set_title(NativeWindow* n, const char* title) {
    n->title = title ? title : "";
}

void window_set_shape(NativeWindow* n, const uint8_t* mask, int width, int height) {
    if (!mask) {
        n->mask.clear();
        return;
    }
    // The mask is copied, so the caller's buffer may go after the call.
    n->mask.assign(mask, mask + size_t(width) * size_t(height));
}

void window_set_icon(NativeWindow* n, const uint8_t* rgba, int width, int height) {
    n->has_icon = rgba && width > 0 && height > 0;
}

void window_focus(NativeWindow* n) {
    if (!desk.grant || n->no_activate) return;
    headless::give_focus(n);
}

// Like a real framebuffer, only the changed part is copied: pixels the layer forgot to mark
// keep their old value in the kept frame, where tests can see it. A frame of another size
// (the first, or after a resize) is copied whole. The frame is the screen's: at a zoom of n,
// every presented pixel is an n x n block of it.
void window_present(NativeWindow* n, const uint32_t* pixels, int width, int height, int stride,
                    const Area& changed) {
    if (n->lent && pixels == n->frame.data()) {  // drawn in place: nothing to copy
        n->changed = {std::max(changed.left, 0), std::max(changed.top, 0),
                      std::min(changed.right, width), std::min(changed.bottom, height)};
        if (n->changed.left >= n->changed.right || n->changed.top >= n->changed.bottom)
            n->changed = {0, 0, 0, 0};
        ++n->presents;
        headless::presented(n);
        return;
    }
    const int z = n->zoom;
    win::RECT c{std::max(changed.left, 0), std::max(changed.top, 0), std::min(changed.right, width),
                std::min(changed.bottom, height)};
    if (width * z != n->frame_width || height * z != n->frame_height) {
        n->frame_width = width * z;
        n->frame_height = height * z;
        n->frame.assign(size_t(n->frame_width) * size_t(n->frame_height), 0xFF000000u);
        c = {0, 0, width, height};
    }
    if (c.left >= c.right || c.top >= c.bottom) c = {0, 0, 0, 0};
    n->changed = {c.left * z, c.top * z, c.right * z, c.bottom * z};
    for (int y = n->changed.top; y < n->changed.bottom; ++y) {
        const uint32_t* row = pixels + size_t(y / z) * stride;
        uint32_t* to = n->frame.data() + size_t(y) * size_t(n->frame_width);
        for (int x = n->changed.left; x < n->changed.right; ++x) to[x] = row[x / z];
    }
    ++n->presents;
    headless::presented(n);
}

uint32_t* window_lend(NativeWindow* n, int width, int height) {
    // A null result for a lent frame tells the layer that it was withdrawn and has to be given
    // back.
    if (n->lent) return n->withdrawn ? nullptr : n->frame.data();
    // The layer draws straight into the frame, so it must already exist from an earlier present,
    // have exactly the size asked for and map one pixel to one.
    if (!desk.lend || n->zoom != 1 || n->frame.empty() || n->frame_width != width ||
        n->frame_height != height)
        return nullptr;
    n->lent = true;
    return n->frame.data();
}

void window_unlend(NativeWindow* n) {
    if (!n->lent) return;
    n->lent = n->withdrawn = false;
    // As a desktop would: the pixels lent are gone, the new ones hold nothing yet.
    std::vector<uint32_t> fresh(n->frame.size(), 0xFF000000u);
    // The old storage is freed on return, so pointers from window_lend() must no longer be used.
    // The size stays the same, so a partial present afterwards fills only its own part and the
    // rest stays opaque black.
    n->frame.swap(fresh);
}

Density desktop_density() {
    return desk.density;
}

WorkArea desktop_work_area() {
    return desk.work_area;
}

bool next_event(Event* out, int timeout_ms) {
    // Due actions run even for a poll with timeout 0, which never moves the clock itself.
    headless::run_due();
    if (headless::take(out)) return true;
    if (timeout_ms == 0) return false;
    if (timeout_ms < 0) {
        // The handler stays installed and runs again at the next stall. It may queue events
        // directly instead of scheduling, which is why the queue is checked before giving up.
        if (desk.actions.empty() && desk.stall) desk.stall();
        if (headless::take(out)) return true;
        if (desk.actions.empty()) {
            std::fprintf(stderr,
                         "headless: the program waits for input without a time limit and no "
                         "action is scheduled (virtual time %llu ms): the test cannot go on\n",
                         static_cast<unsigned long long>(headless::now_ms()));
            std::abort();
        }
        // The list is not empty here, so the iterator can be followed. The action may queue no
        // event, so even a wait without a limit can return false and the caller has to wait again.
        headless::advance_to(headless::earliest()->at);
        return headless::take(out);
    }
    const uint64_t deadline = headless::now_ms() + uint64_t(timeout_ms);
    auto next = headless::earliest();
    // The wait ends at the first action, event or not: at 1000 ms with a timeout of 50 and an
    // action at 1030, the clock stops at 1030. A false result therefore does not prove that the
    // deadline has passed. An action exactly at the deadline still runs.
    if (next != desk.actions.end() && next->at <= deadline) {
        headless::advance_to(next->at);
        return headless::take(out);
    }
    headless::advance_to(deadline);
    return headless::take(out);
}

void cursor_position(int* x, int* y) {
    *x = desk.mouse_x;
    *y = desk.mouse_y;
}

void cursor_visible(bool visible) {
    desk.cursor_shown = visible;
}
void capture_mouse(NativeWindow* n) {
    desk.capture = n;
}

}  // namespace backend
