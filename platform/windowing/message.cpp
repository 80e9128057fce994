// The message queue, painting, and the translation of the backend's events into messages.
//
// One FIFO holds posted and input messages in the order they came, and the quit request at the
// place where it was posted. A pointer message finds its window when it is taken, not when its
// event came: a capture taken or let go while the program handled the input before it counts
// for it, as if the program had kept up with the desktop. WM_PAINT is made only when nothing else
// matches, for the first shown window (parents before children) that has an update region. Each
// look at the queue first brings the native windows up to date (sync_natives, native.cpp: creating,
// showing, presenting what was drawn) and takes every event the backend has.
#include <algorithm>
#include <cstring>

#include "platform/services/sound_player.h"
#include "platform/windowing/keystate.h"
#include "platform/windowing/message_log.h"
#include "platform/windowing/window_internal.h"

namespace platform {
namespace {

constexpr int QUEUE_CAPACITY = 4096;  // messages; the last place is kept for the quit request

struct Queued {
    win::MSG m;       // a pointer message: hwnd null and lParam 0, found when it is taken
                      // (as_taken); `pt` is where the pointer was, screen coordinates
    bool pointer;     // made from a pointer event
    win::HWND under;  // pointer: our top-level window under the pointer then, or null
};

struct MessageState {
    Queued queue[QUEUE_CAPACITY];
    int head = 0;  // index of the oldest message
    int count = 0;
    bool focus_changed = false;                     // an EVENT_FOCUS came in this batch
    backend::NativeWindow* focus_native = nullptr;  // the last one's window
    win::WPARAM buttons = 0;                        // MK_ bits of the buttons held
    int pointer_x = 0, pointer_y = 0;               // where the last pointer event put it,
                                                    // program pixels: each message's `pt`
    bool taken = false;                             // a message was taken from the queue
    win::POINT taken_pt{0, 0};                      // the last one's `pt`
    KeyFilter filter = nullptr;
};
MessageState ms;

Queued& entry(int i) {
    return ms.queue[(ms.head + i) % QUEUE_CAPACITY];
}
win::MSG& at(int i) {
    return entry(i).m;
}

bool push(const win::MSG& m, bool pointer = false, win::HWND under = nullptr) {
    const bool quit = m.message == win::WM_QUIT;
    if (ms.count >= (quit ? QUEUE_CAPACITY : QUEUE_CAPACITY - 1)) return false;
    entry(ms.count) = {m, pointer, under};
    ++ms.count;
    return true;
}

// Queues a message ahead of the input that waits (a message posted while handling input is
// taken before the input that came after it, as the system's posted messages are).
bool push_before_input(const win::MSG& m) {
    if (ms.count >= QUEUE_CAPACITY - 1) return false;
    int at = 0;
    while (at < ms.count && !entry(at).pointer &&
           !(entry(at).m.message >= win::WM_KEYDOWN && entry(at).m.message <= win::WM_SYSKEYUP))
        ++at;
    for (int j = ms.count; j > at; --j) entry(j) = entry(j - 1);
    entry(at) = {m, false, nullptr};
    ++ms.count;
    return true;
}

// The character a key makes, 0 for none: letters (capitals with Shift), digits, space,
// Enter, Esc, Tab and Backspace; the keys whose character depends on the keyboard's layout,
// and every key with Ctrl or Alt held, make none here.
int character_of(win::WPARAM key) {
    if ((win::GetKeyState(win::VK_CONTROL) & 0x8000) || (win::GetKeyState(win::VK_MENU) & 0x8000))
        return 0;
    const bool shift = (win::GetKeyState(win::VK_SHIFT) & 0x8000) != 0;
    if (key >= 'A' && key <= 'Z') return int(shift ? key : key - 'A' + 'a');
    if (key >= '0' && key <= '9') return shift ? 0 : int(key);
    switch (int(key)) {
        case win::VK_SPACE:
            return ' ';
        case win::VK_RETURN:
            return '\r';
        case win::VK_ESCAPE:
            return 27;
        case win::VK_TAB:
            return '\t';
        case win::VK_BACK:
            return 8;
        default:
            return 0;
    }
}

// WM_PARENTNOTIFY of a button press on a child to each of its ancestors, with the pointer in
// the ancestor's client coordinates.
void tell_parents_of_press(const win::MSG& m) {
    win::HWND child = m.hwnd;
    if (!child->parent || (child->ex_style & win::WS_EX_NOPARENTNOTIFY)) return;
    const uint64_t serial = child->serial;
    for (win::HWND p = child->parent; p && window_valid(child) && child->serial == serial;
         p = p->parent) {
        win::POINT at = m.pt;
        win::ScreenToClient(p, &at);
        const uint64_t parent_serial = p->serial;
        win::SendMessageA(p, win::WM_PARENTNOTIFY, win::MAKEWPARAM(m.message, 0),
                          win::MAKELPARAM(at.x, at.y));
        if (!window_valid(p) || p->serial != parent_serial) break;
    }
}

void remove_at(int i) {
    for (int j = i; j + 1 < ms.count; ++j) entry(j) = entry(j + 1);
    --ms.count;
}

win::MSG make(win::HWND w, win::UINT message, win::WPARAM wparam, win::LPARAM lparam) {
    win::MSG m{};
    m.hwnd = w;
    m.message = message;
    m.wParam = wparam;
    m.lParam = lparam;
    m.time = win::DWORD(backend::ticks_ms());
    // From the pointer events, not a question to the desktop per message (an X round trip
    // each); GetCursorPos asks where an exact answer is needed.
    m.pt = {ms.pointer_x, ms.pointer_y};
    return m;
}

bool matches(const win::MSG& m, win::HWND filter, win::UINT first, win::UINT last) {
    if (filter && !within(m.hwnd, filter)) return false;
    if (m.message == win::WM_QUIT) return true;  // no message range holds the quit back
    if ((first || last) && (m.message < first || m.message > last)) return false;
    return true;
}

// The first shown window, parents before children, with a pending update.
win::HWND find_paint_in(win::HWND w, win::HWND filter) {
    if (!(w->style & win::WS_VISIBLE)) return nullptr;
    if (w->update && (!filter || within(w, filter))) return w;
    for (win::HWND c : w->children) {
        if (win::HWND found = find_paint_in(c, filter)) return found;
    }
    return nullptr;
}

win::HWND find_paint(win::HWND filter, win::UINT first, win::UINT last) {
    if ((first || last) && (win::WM_PAINT < first || win::WM_PAINT > last)) return nullptr;
    for (win::HWND t : all_top_levels()) {
        if (win::HWND found = find_paint_in(t, filter)) return found;
    }
    return nullptr;
}

bool anything_waiting() {
    return ms.count > 0 || find_paint(nullptr, 0, 0) != nullptr;
}

// The window a pointer message at (sx, sy) over our top-level window `under` is for now, or
// null.
win::HWND pointer_target(win::HWND under, int sx, int sy) {
    if (win::HWND c = win::GetCapture()) return c;
    if (!under || (under->style & win::WS_DISABLED)) return nullptr;  // behind a modal box
    return hit_test(under, sx - under->rect.left, sy - under->rect.top);
}

// Queues a pointer message at screen point (sx, sy) over `under` (our top-level window
// there, or null); its window is found when it is taken (pointer_target).
void post_mouse(win::HWND under, win::UINT message, int sx, int sy) {
    win::MSG m = make(nullptr, message, ms.buttons, 0);
    m.pt = {sx, sy};
    // Moves are merged: only the newest position of a run of moves for one window is kept.
    if (message == win::WM_MOUSEMOVE && ms.count > 0) {
        Queued& last = entry(ms.count - 1);
        if (last.pointer && last.m.message == win::WM_MOUSEMOVE && last.under == under &&
            pointer_target(under, sx, sy) == pointer_target(under, last.m.pt.x, last.m.pt.y)) {
            last.m = m;
            return;
        }
    }
    push(m, true, under);
}

win::UINT button_message(int button, bool down) {
    switch (button) {
        case backend::BUTTON_LEFT:
            return down ? win::WM_LBUTTONDOWN : win::WM_LBUTTONUP;
        case backend::BUTTON_RIGHT:
            return down ? win::WM_RBUTTONDOWN : win::WM_RBUTTONUP;
        default:
            return down ? win::WM_MBUTTONDOWN : win::WM_MBUTTONUP;
    }
}

win::WPARAM button_bit(int button) {
    switch (button) {
        case backend::BUTTON_LEFT:
            return win::MK_LBUTTON;
        case backend::BUTTON_RIGHT:
            return win::MK_RBUTTON;
        default:
            return win::MK_MBUTTON;
    }
}

void on_button(const backend::Event& e) {
    if (e.down) {
        ms.buttons |= button_bit(e.button);
    } else {
        ms.buttons &= ~button_bit(e.button);
    }
    win::HWND top = window_of_native(e.window);
    if (!win::GetCapture()) {
        if (!top) return;
        if (top->style & win::WS_DISABLED) {
            // A window behind a modal box: the press brings the box forward instead.
            if (e.down) {
                if (win::HWND popup = enabled_popup_of(top)) {
                    activate(popup, win::WA_ACTIVE);
                    request_focus(popup);
                }
            }
            return;
        }
        if (!hit_test(top, e.x - top->rect.left, e.y - top->rect.top)) return;  // not ours
        if (e.down && top != win::GetActiveWindow() && !(top->ex_style & win::WS_EX_NOACTIVATE)) {
            activate(top, win::WA_CLICKACTIVE);
        }
    }
    post_mouse(top, button_message(e.button, e.down), e.x, e.y);
}

// A release that never came to us (the button went up over another program's window while
// nothing of ours held the pointer) is made up when a later pointer event says the button is
// up: else the program would go on as if it were held.
void release_lost_buttons(const backend::Event& e) {
    if (!e.held_known) return;
    for (int button : {backend::BUTTON_LEFT, backend::BUTTON_RIGHT, backend::BUTTON_MIDDLE}) {
        if (!(ms.buttons & button_bit(button)) || (e.held & (1 << button))) continue;
        if (e.kind == backend::EVENT_MOUSE_BUTTON && e.button == button && !e.down) continue;
        backend::Event up = e;
        up.kind = backend::EVENT_MOUSE_BUTTON;
        up.button = button;
        up.down = false;
        on_button(up);
    }
}

void on_key(const backend::Event& e) {
    key_event(e.key, e.down, e.repeat);
    if (!win::GetActiveWindow()) return;  // keys reach windows only while the program is active
    win::LPARAM flags = 1;
    if (e.repeat || !e.down) flags |= win::LPARAM(1) << 30;
    if (!e.down) flags |= win::LPARAM(win::DWORD(1u << 31));
    if (ms.filter && ms.filter(win::WPARAM(e.key), flags)) return;
    // While no window has the focus the active one gets the key, as a system key.
    win::HWND focus = win::GetFocus();
    const win::UINT message = focus ? (e.down ? win::WM_KEYDOWN : win::WM_KEYUP)
                                    : (e.down ? win::WM_SYSKEYDOWN : win::WM_SYSKEYUP);
    push(make(focus ? focus : win::GetActiveWindow(), message, win::WPARAM(e.key), flags));
}

void on_close(const backend::Event& e) {
    if (e.window) {
        win::HWND top = window_of_native(e.window);
        if (top && !(top->style & win::WS_DISABLED)) push(make(top, win::WM_CLOSE, 0, 0));
        return;
    }
    for (win::HWND t : all_top_levels()) {
        if (!t->owner && (t->style & win::WS_VISIBLE)) push(make(t, win::WM_CLOSE, 0, 0));
    }
}

void translate(const backend::Event& screen) {
    // The desktop's pixels to the program's (a block of the scale is one program pixel).
    backend::Event e = screen;
    e.x = to_program(e.x);
    e.y = to_program(e.y);
    const int n = display_scale();
    e.width = (e.width + n - 1) / n;
    e.height = (e.height + n - 1) / n;
    if (e.kind == backend::EVENT_MOUSE_MOVE || e.kind == backend::EVENT_MOUSE_BUTTON) {
        ms.pointer_x = e.x;
        ms.pointer_y = e.y;
        release_lost_buttons(e);
    }
    switch (e.kind) {
        case backend::EVENT_KEY:
            if (e.down && !e.repeat) audio_input();  // a sound may follow the press
            on_key(e);
            break;
        case backend::EVENT_MOUSE_MOVE:
            post_mouse(window_of_native(e.window), win::WM_MOUSEMOVE, e.x, e.y);
            break;
        case backend::EVENT_MOUSE_BUTTON:
            if (e.down) audio_input();
            on_button(e);
            break;
        case backend::EVENT_FOCUS:
            // Applied once the batch is taken: a focus moving between two of our windows
            // arrives as a loss and a gain, and must not deactivate the program between them.
            ms.focus_changed = true;
            ms.focus_native = e.window;
            break;
        case backend::EVENT_CLOSE:
            on_close(e);
            break;
        case backend::EVENT_MOVED:
            desktop_moved(window_of_native(e.window), e.x, e.y);
            break;
        case backend::EVENT_SIZED:
            desktop_sized(window_of_native(e.window), e.width, e.height);
            break;
        case backend::EVENT_NONE:
            break;
    }
}

void apply_focus() {
    if (!ms.focus_changed) return;
    ms.focus_changed = false;
    win::HWND top = window_of_native(ms.focus_native);
    if (!top) {
        deactivate_program();
        return;
    }
    if (top->style & win::WS_DISABLED) {
        // The desktop focused a window behind a modal box: the box keeps, or takes, the focus.
        if (win::HWND popup = enabled_popup_of(top)) {
            activate(popup, win::WA_ACTIVE);
            request_focus(popup);
        }
        return;
    }
    if (top->ex_style & win::WS_EX_NOACTIVATE) return;
    activate(top, win::WA_ACTIVE);
}

// Takes everything the backend has; `first` is an event already taken.
void take_events(const backend::Event* first) {
    if (first) translate(*first);
    backend::Event e;
    while (backend::next_event(&e, 0)) translate(e);
    apply_focus();
}

void pump() {
    audio_idle();
    sync_natives();
    take_events(nullptr);
    sync_natives();  // focus requests made by the activation just now
}

// Waits up to `timeout_ms` (negative: without limit) for one event and takes the rest.
void wait_events(int timeout_ms) {
    audio_idle();
    timeout_ms = audio_wait_ms(timeout_ms);
    sync_natives();
    backend::Event e;
    if (backend::next_event(&e, timeout_ms)) {
        take_events(&e);
    } else {
        take_events(nullptr);
    }
}

// The message as it is taken now: a pointer message gets its window and client coordinates
// (`*out` untouched and false when it is for nothing of ours).
bool as_taken(const Queued& q, win::MSG* out) {
    if (!q.pointer) {
        *out = q.m;
        return true;
    }
    win::HWND target = pointer_target(q.under, q.m.pt.x, q.m.pt.y);
    if (!target) return false;
    win::POINT p = q.m.pt;
    win::ScreenToClient(target, &p);
    *out = q.m;
    out->hwnd = target;
    out->lParam = win::MAKELPARAM(p.x, p.y);
    return true;
}

bool take_message(win::MSG* out, win::HWND filter, win::UINT first, win::UINT last, bool remove) {
    for (int i = 0; i < ms.count;) {
        const Queued& q = entry(i);
        win::MSG m;
        if (!as_taken(q, &m)) {
            remove_at(i);  // the pointer was over nothing of ours, and nothing captures it
            continue;
        }
        if (!matches(m, filter, first, last)) {
            ++i;
            continue;
        }
        *out = m;
        if (remove) {
            const bool pointer = q.pointer;
            ms.taken = true;
            ms.taken_pt = m.pt;
            remove_at(i);
            // A press on a child is told to its ancestors before it is handed out.
            if (pointer && (m.message == win::WM_LBUTTONDOWN || m.message == win::WM_RBUTTONDOWN ||
                            m.message == win::WM_MBUTTONDOWN))
                tell_parents_of_press(m);
            if (message_log_on) log_message(m.hwnd, false, m.message, m.wParam, m.lParam);
        }
        return true;
    }
    if (win::HWND w = find_paint(filter, first, last)) {
        *out = make(w, win::WM_PAINT, 0, 0);
        if (remove && message_log_on) log_message(w, false, win::WM_PAINT, 0, 0);
        return true;  // stays until the window is validated
    }
    return false;
}

}  // namespace

bool post(win::HWND w, win::UINT message, win::WPARAM wparam, win::LPARAM lparam) {
    return push(make(w, message, wparam, lparam));
}

void purge_messages(win::HWND w) {
    for (int i = 0; i < ms.count;) {
        if (entry(i).under == w) entry(i).under = nullptr;  // a capture may still want it
        if (!entry(i).pointer && at(i).hwnd == w) {
            remove_at(i);
        } else {
            ++i;
        }
    }
    cancel_focus_request(w);
}

void invalidate(win::HWND w, const win::RECT* rect, bool erase) {
    if (!window_valid(w)) return;
    win::RECT client{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    win::RECT r = client;
    if (rect) {
        r.left = std::max(rect->left, client.left);
        r.top = std::max(rect->top, client.top);
        r.right = std::min(rect->right, client.right);
        r.bottom = std::min(rect->bottom, client.bottom);
    }
    if (r.right <= r.left || r.bottom <= r.top) return;
    if (w->update) {
        w->update_rect.left = std::min(w->update_rect.left, r.left);
        w->update_rect.top = std::min(w->update_rect.top, r.top);
        w->update_rect.right = std::max(w->update_rect.right, r.right);
        w->update_rect.bottom = std::max(w->update_rect.bottom, r.bottom);
    } else {
        w->update = true;
        w->update_rect = r;
    }
    if (erase) w->erase = true;
    // Without WS_CLIPCHILDREN the parent paints over its children: they are redrawn too.
    if (w->style & win::WS_CLIPCHILDREN) return;
    for (win::HWND c : w->children) {
        if (!(c->style & win::WS_VISIBLE)) continue;
        win::RECT cr{r.left - c->rect.left, r.top - c->rect.top, r.right - c->rect.left,
                     r.bottom - c->rect.top};
        invalidate(c, &cr, erase);
    }
}

void validate(win::HWND w) {
    w->update = false;
    w->erase = false;
    w->update_rect = {0, 0, 0, 0};
}

void reset_messages() {
    ms.head = ms.count = 0;
    cancel_focus_request(nullptr);
    ms.focus_changed = false;
    ms.focus_native = nullptr;
    ms.buttons = 0;
    ms.pointer_x = ms.pointer_y = 0;
    ms.taken = false;
}

bool cursor_for_taken(win::POINT* p) {
    if (!ms.taken) return false;
    for (int i = 0; i < ms.count; ++i) {
        if (entry(i).pointer) {
            *p = ms.taken_pt;
            return true;
        }
    }
    return false;
}

void set_key_filter(KeyFilter filter) {
    ms.filter = filter;
}
KeyFilter key_filter() {
    return ms.filter;
}

}  // namespace platform

namespace win {

LRESULT SendMessageA(HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
    if (!platform::window_valid(w)) return 0;
    if (platform::message_log_on) platform::log_message(w, true, message, wparam, lparam);
    return w->proc(w, message, wparam, lparam);
}

BOOL PostMessageA(HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
    if (w && !platform::window_valid(w)) return FALSE;
    if (message == WM_QUIT) return FALSE;  // PostQuitMessage is the way to quit
    return platform::post(w, message, wparam, lparam) ? TRUE : FALSE;
}

void PostQuitMessage(int exit_code) {
    for (int i = 0; i < platform::ms.count; ++i) {
        if (platform::at(i).message == WM_QUIT) {
            platform::at(i).wParam = WPARAM(exit_code);
            return;
        }
    }
    platform::push(platform::make(nullptr, WM_QUIT, WPARAM(exit_code), 0));
}

BOOL PeekMessageA(MSG* msg, HWND w, UINT first, UINT last, UINT remove) {
    if (!msg || (w && !platform::window_valid(w))) return FALSE;
    platform::pump();
    return platform::take_message(msg, w, first, last, (remove & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL GetMessageA(MSG* msg, HWND w, UINT first, UINT last) {
    if (!msg || (w && !platform::window_valid(w))) return -1;
    platform::pump();
    for (;;) {
        if (platform::take_message(msg, w, first, last, true)) {
            return msg->message == WM_QUIT ? FALSE : TRUE;
        }
        platform::wait_events(-1);
    }
}

BOOL TranslateMessage(const MSG* msg) {
    if (!msg || msg->message < WM_KEYDOWN || msg->message > WM_SYSKEYUP) return FALSE;
    if (msg->message == WM_KEYDOWN && platform::window_valid(msg->hwnd)) {
        if (const int c = platform::character_of(msg->wParam)) {
            MSG m = *msg;
            m.message = WM_CHAR;
            m.wParam = WPARAM(c);
            platform::push_before_input(m);
        }
    }
    return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg) {
    if (!msg || !platform::window_valid(msg->hwnd)) return 0;
    // Straight to the procedure: the log wrote its line as the message was taken.
    return msg->hwnd->proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL wait_all,
                                DWORD milliseconds, DWORD wake_mask) {
    (void)wait_all;
    (void)wake_mask;
    if (count != 0 || handles) return WAIT_FAILED;  // only the message queue can be waited on
    const uint64_t start = backend::ticks_ms();
    platform::pump();
    for (;;) {
        if (platform::anything_waiting()) return WAIT_OBJECT_0;
        int remaining = -1;
        if (milliseconds != INFINITE) {
            uint64_t elapsed = backend::ticks_ms() - start;
            if (elapsed >= milliseconds) return WAIT_TIMEOUT;
            remaining = int(std::min<uint64_t>(milliseconds - elapsed, 0x7FFFFFFF));
        }
        platform::wait_events(remaining);
    }
}

BOOL InvalidateRect(HWND w, const RECT* rect, BOOL erase) {
    if (!w) {
        for (HWND t : platform::all_top_levels()) platform::invalidate(t, nullptr, erase != FALSE);
        return TRUE;
    }
    if (!platform::window_valid(w)) return FALSE;
    platform::invalidate(w, rect, erase != FALSE);
    return TRUE;
}

BOOL ValidateRect(HWND w, const RECT* rect) {
    (void)rect;
    if (!platform::window_valid(w)) return FALSE;
    platform::validate(w);
    return TRUE;
}

BOOL GetUpdateRect(HWND w, RECT* rect, BOOL erase) {
    if (!platform::window_valid(w)) return FALSE;
    if (rect) *rect = w->update ? w->update_rect : RECT{0, 0, 0, 0};
    if (w->update && erase && w->erase) {
        w->erase = false;
        SendMessageA(w, WM_ERASEBKGND, WPARAM(GetDC(w)), 0);
    }
    return w->update ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND w) {
    if (!platform::window_valid(w)) return FALSE;
    if (w->update && platform::window_visible(w)) SendMessageA(w, WM_PAINT, 0, 0);
    return TRUE;
}

HDC BeginPaint(HWND w, PAINTSTRUCT* paint) {
    if (!platform::window_valid(w) || !paint) return nullptr;
    HDC dc = GetDC(w);
    ++w->paints;
    paint->hdc = dc;
    paint->rcPaint = w->update ? w->update_rect : RECT{0, 0, 0, 0};
    const bool erase = w->erase;
    platform::validate(w);
    dc->painting = true;
    dc->paint_rect = paint->rcPaint;
    paint->fErase = erase ? (SendMessageA(w, WM_ERASEBKGND, WPARAM(dc), 0) ? FALSE : TRUE) : FALSE;
    return dc;
}

BOOL EndPaint(HWND w, const PAINTSTRUCT* paint) {
    if (!platform::window_valid(w) || !paint || !w->dc || paint->hdc != w->dc) return FALSE;
    w->dc->painting = false;
    return TRUE;
}

}  // namespace win
