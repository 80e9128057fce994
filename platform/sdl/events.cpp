// The SDL backend's events, pointer and capture.
//
// Keys, focus, close requests, moves and exposures come from SDL's events. On X11 the pointer
// comes from the X events themselves (SDL_SYSWMEVENT): they carry the pointer's screen
// position, which SDL's events do not, and SDL's global mouse state goes stale during a drag.
// Moves that the server sends as XInput 2 events are rewritten into core ones on their way
// into SDL's queue, and the raw events that nothing here reads never enter it
// (pointer_events_start).
// The window under the pointer is found here from our windows' places and outlines, so that a
// press outside an outline, or outside every window during a capture, names no window. The
// capture is an X pointer grab of our own; SDL grants its capture only to the window with the
// keyboard focus, which a popup menu never has. Elsewhere (not X11) SDL's mouse events and
// SDL_CaptureMouse serve.
//
// Waiting uses SDL_WaitEventTimeout and takes the event it returns (SDL 2.26: a following
// SDL_PollEvent may wrongly report none); on X11 a timed wait watches the connection itself
// and lets SDL read only what came (x_input_within). A look without waiting reads the
// connection at most once a millisecond, so the layer's several looks in one turn cost one
// read (one wakeup per step, no recvmsg per look).
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <poll.h>

#include <algorithm>

#include "platform/sdl/keymap.h"
#include "platform/sdl/sdl_internal.h"
#include "platform/sdl/signals.h"

namespace sdl_backend {
namespace {

backend::NativeWindow* capture_wanted = nullptr;  // what the layer asked for
backend::NativeWindow* capture_held = nullptr;    // what the X server granted
backend::NativeWindow* focused = nullptr;         // ours with SDL's keyboard focus
int cursor_x = 0, cursor_y = 0;                   // last pointer position we saw, screen px
bool left_held = false;                           // X11: the left button is down on ours
backend::NativeWindow* handed = nullptr;  // its drag is the window manager's until the layer
                                          // lets the capture go

// Events the backend made itself, reported before SDL's.
constexpr int PENDING = 8;
backend::Event pending[PENDING];
int pending_count = 0;
uint64_t last_read = ~0ull;  // SDL_GetTicks64 when the desktop's events were last read
uint64_t sdl_read = 0;       // SDL_GetTicks64 when SDL itself last read them
// The pointer's position comes from the pointer events; the server is asked (a round trip)
// only when they may not have followed it: before the first one, and after the desktop moved
// one of our windows or moved the focus (a drag or a click the window manager kept).
bool pointer_unknown = true;

// Left and right Shift, Ctrl and Alt are one code each: held sides per code.
constexpr int SIDE_LEFT = 1, SIDE_RIGHT = 2;
int shift_sides = 0, control_sides = 0, alt_sides = 0;

bool on_x11() {
    return x_display() != nullptr;
}

Display* xd() {
    return x_display();
}

// SDL 2.26 releases every pointer grab of its connection whenever it updates its own window
// grab: on each EnterNotify, focus change and mapping of a focused window. After those the
// grab is taken again (grab_lost).
bool grab_lost = false;

// The EnterNotify that a grab itself makes (the pointer "enters" the grab window) would have
// SDL release the grab at once, and the next grab make another: it is taken out of the queue
// before SDL sees it.
Bool grab_crossing(Display*, XEvent* e, XPointer window) {
    return e->type == EnterNotify && e->xcrossing.mode == NotifyGrab &&
           e->xcrossing.window == *reinterpret_cast<Window*>(window);
}

bool grab(backend::NativeWindow* w) {
    if (!w->shown || w->xwindow == 0) return false;
    Window xwindow = Window(w->xwindow);
    const int result =
        XGrabPointer(xd(), xwindow, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                     GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    if (result != GrabSuccess) return false;
    XSync(xd(), False);  // the grab's crossing events are in the queue now
    XEvent crossing;
    while (XCheckIfEvent(xd(), &crossing, grab_crossing, reinterpret_cast<XPointer>(&xwindow))) {
    }
    return true;
}

void ungrab() {
    XUngrabPointer(xd(), CurrentTime);
    XFlush(xd());
}

// ---- Keys ----------------------------------------------------------------------------------

int* sides_of(int vk) {
    switch (vk) {
        case 16:
            return &shift_sides;
        case 17:
            return &control_sides;
        case 18:
            return &alt_sides;
        default:
            return nullptr;
    }
}

int side_of(SDL_Scancode sc) {
    switch (sc) {
        case SDL_SCANCODE_RSHIFT:
        case SDL_SCANCODE_RCTRL:
        case SDL_SCANCODE_RALT:
            return SIDE_RIGHT;
        default:
            return SIDE_LEFT;
    }
}

bool key_event(const SDL_KeyboardEvent& key, backend::Event* out) {
    const int vk = sdl_backend::virtual_key(key.keysym.scancode, key.keysym.sym);
    if (vk == 0) return false;
    const bool down = key.type == SDL_KEYDOWN;
    bool repeat = key.repeat != 0;
    if (int* sides = sides_of(vk)) {
        const int side = side_of(key.keysym.scancode);
        const int before = *sides;
        *sides = down ? (before | side) : (before & ~side);
        if (!down && *sides != 0) return false;  // the other side still holds it
        if (down && before != 0) repeat = true;  // the code was already down
    }
    *out = backend::Event{};
    out->kind = backend::EVENT_KEY;
    out->key = vk;
    out->down = down;
    out->repeat = repeat;
    return true;
}

// ---- Pointer from X events -----------------------------------------------------------------

// SDL selects XInput 2 motion (XI_Motion) on its windows, and the X server then sends that
// client no core MotionNotify for them: moves with no button held arrive only as XInput 2
// events, whose data SDL frees before its queue hands them out. While SDL queues one, it is
// rewritten here into the core MotionNotify that it stands for, with the same window and
// screen position, so that every move reads alike below. (Under our own pointer grab the
// moves come as core events anyway.)
int xinput_opcode = -1;  // the XInput extension's major opcode; -1: not on this server

int SDLCALL xinput_motion_as_core(void*, SDL_Event* e) {
    // Called by SDL_PushEvent, on the thread that pushes: X events come on ours only.
    if (e->type != SDL_SYSWMEVENT || e->syswm.msg == nullptr) return 0;
    if (e->syswm.msg->subsystem != SDL_SYSWM_X11) return 0;
    XEvent& x = e->syswm.msg->msg.x11.event;
    const XGenericEventCookie& cookie = x.xcookie;
    if (x.type != GenericEvent || cookie.extension != xinput_opcode || cookie.evtype != XI_Motion ||
        cookie.data == nullptr)
        return 0;
    const XIDeviceEvent d = *static_cast<const XIDeviceEvent*>(cookie.data);
    XMotionEvent m{};
    m.type = MotionNotify;
    m.serial = d.serial;
    m.display = d.display;
    m.window = d.event;
    m.root = d.root;
    m.subwindow = d.child;
    m.time = d.time;
    m.x = int(d.event_x);
    m.y = int(d.event_y);
    m.x_root = int(d.root_x);
    m.y_root = int(d.root_y);
    // The buttons held, as a core event's state gives them (XInput numbers them from 1).
    unsigned int state = unsigned(d.mods.effective) & 0xFF;
    const unsigned int masks[] = {Button1Mask, Button2Mask, Button3Mask};
    for (int b = 1; b <= 3; ++b) {
        if (d.buttons.mask_len > (b >> 3) && XIMaskIsSet(d.buttons.mask, b)) state |= masks[b - 1];
    }
    m.state = state;
    m.same_screen = True;
    x.xmotion = m;
    return 0;
}

// SDL 2.26 wakes its own wait by sending itself a ClientMessage through the server whenever
// an event is queued during that wait, and queues that message as a raw event too when raw
// events are on: the next wait then wakes for it and sends another, on and on, a few hundred
// wakeups a second after each key. The filter keeps only the raw events that x_event reads
// (SDL's events stand for the rest), so SDL's wake-up message never reaches the queue.
int SDLCALL raw_events_used(void*, SDL_Event* e) {
    if (e->type != SDL_SYSWMEVENT) return 1;
    if (e->syswm.msg == nullptr || e->syswm.msg->subsystem != SDL_SYSWM_X11) return 0;
    const XEvent& x = e->syswm.msg->msg.x11.event;
    switch (x.type) {
        case MotionNotify:
        case ButtonPress:
        case ButtonRelease:
        case EnterNotify:
        case LeaveNotify:
        case FocusIn:
        case FocusOut:
        case MapNotify:
        case ConfigureNotify:
        case ReparentNotify:
            return 1;
        case GenericEvent:  // XInput 2 moves only, rewritten by xinput_motion_as_core
            return x.xcookie.extension == xinput_opcode && x.xcookie.evtype == XI_Motion;
        default:  // SDL's wake-up message, keys, exposures, properties, ...
            return 0;
    }
}

// SDL 2.26's timed wait on X11 reads the connection a dozen times for each wakeup (three
// looks, each of them two reads that find nothing while Xlib waits to learn that the last
// reply it had, the present's, was its request's last). One look is enough: what Xlib holds
// or the connection brings within `timeout_ms`, or the signal thread's word; SDL then reads
// and translates what came. SDL also does periodic work of its own when it reads (the screen
// saver's keep-alive every 30 s): it is let read at least once a second.
constexpr uint64_t SDL_READ_EVERY_MS = 1000;

bool x_input_within(int timeout_ms) {
    Display* d = xd();
    if (XEventsQueued(d, QueuedAfterFlush) > 0) return true;  // sends what Xlib holds too
    pollfd fds[2] = {{ConnectionNumber(d), POLLIN, 0}, {signal_wake_fd(), POLLIN, 0}};
    const int n = poll(fds, fds[1].fd >= 0 ? 2 : 1, timeout_ms);
    if (n > 0 && fds[1].revents != 0) signal_wake_drain();
    return n != 0;  // woken by a signal: SDL looks (it may hold the signal's event)
}

void pointer_event(backend::EventKind kind, int x, int y, backend::Event* out) {
    cursor_x = x;
    cursor_y = y;
    pointer_unknown = false;
    *out = backend::Event{};
    out->kind = kind;
    out->window = window_at(x, y);
    out->x = x;
    out->y = y;
}

// An X pointer event's state: the buttons held just before it. A release that went to
// another client's window shows here as a button no longer held.
void held_from_state(unsigned int state, backend::Event* out) {
    out->held_known = true;
    out->held = ((state & Button1Mask) ? 1 << backend::BUTTON_LEFT : 0) |
                ((state & Button2Mask) ? 1 << backend::BUTTON_MIDDLE : 0) |
                ((state & Button3Mask) ? 1 << backend::BUTTON_RIGHT : 0);
    if (!(state & Button1Mask)) left_held = false;
}

// True when a later pointer move of ours already waits in SDL's queue with nothing but
// SDL's own echoes between: this move is stale and may be skipped, as a desktop coalesces
// pointer moves. Keeps a fast drag from falling behind.
bool later_move_waits() {
    SDL_Event ahead[16];
    const int n = SDL_PeepEvents(ahead, 16, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
    for (int i = 0; i < n; ++i) {
        const SDL_Event& e = ahead[i];
        if (e.type == SDL_MOUSEMOTION) continue;
        if (e.type != SDL_SYSWMEVENT || e.syswm.msg == nullptr) return false;
        const int type = e.syswm.msg->msg.x11.event.type;
        if (type == MotionNotify) return true;
        if (type == GenericEvent || type == PropertyNotify) continue;
        return false;
    }
    return false;
}

bool x_event(const XEvent& x, backend::Event* out) {
    if (x.type == ConfigureNotify) {
        // A window manager's frame that we watch moved: ours moved with it.
        if (backend::NativeWindow* w = window_by_frame(x.xconfigure.window)) {
            desktop_placed(w);
            return false;
        }
    }
    backend::NativeWindow* ours = window_by_xid(x.xany.window);
    if (ours == nullptr) return false;
    if (x.type == ReparentNotify && x.xreparent.window == Window(ours->xwindow)) {
        ours->xframe = watch_frame(xd(), x.xreparent.parent);
        desktop_placed(ours);
        return false;
    }
    switch (x.type) {
        case EnterNotify:
        case LeaveNotify:
        case FocusIn:
        case FocusOut:
        case MapNotify:
            grab_lost = true;  // SDL has just released our grab, if we held one
            break;
        default:
            break;
    }
    switch (x.type) {
        case MotionNotify:
            if (later_move_waits()) {
                if (!(x.xmotion.state & Button1Mask)) left_held = false;
                return false;
            }
            pointer_event(backend::EVENT_MOUSE_MOVE, x.xmotion.x_root, x.xmotion.y_root, out);
            held_from_state(x.xmotion.state, out);
            return true;
        case ButtonPress:
        case ButtonRelease: {
            int button = 0;
            switch (x.xbutton.button) {
                case Button1:
                    button = backend::BUTTON_LEFT;
                    break;
                case Button2:
                    button = backend::BUTTON_MIDDLE;
                    break;
                case Button3:
                    button = backend::BUTTON_RIGHT;
                    break;
                default:
                    return false;  // wheel and extra buttons
            }
            pointer_event(backend::EVENT_MOUSE_BUTTON, x.xbutton.x_root, x.xbutton.y_root, out);
            held_from_state(x.xbutton.state, out);
            out->button = button;
            out->down = x.type == ButtonPress;
            if (button == backend::BUTTON_LEFT) left_held = out->down;
            return true;
        }
        case EnterNotify:
        case LeaveNotify:
            // Crossings made by grabs are no pointer movement.
            if (x.xcrossing.mode != NotifyNormal) return false;
            pointer_event(backend::EVENT_MOUSE_MOVE, x.xcrossing.x_root, x.xcrossing.y_root, out);
            held_from_state(x.xcrossing.state, out);
            return true;
        default:
            return false;
    }
}

// ---- Pointer from SDL events (not X11) -----------------------------------------------------

bool sdl_pointer_event(const SDL_Event& e, backend::Event* out) {
    const uint32_t id = e.type == SDL_MOUSEMOTION ? e.motion.windowID : e.button.windowID;
    backend::NativeWindow* w = window_by_id(id);
    if (w == nullptr) return false;
    // Without X11 the desktop does not tell where a window is: positions are the layer's own,
    // and the window under the pointer is the one SDL names.
    const int x = w->x + (e.type == SDL_MOUSEMOTION ? e.motion.x : e.button.x);
    const int y = w->y + (e.type == SDL_MOUSEMOTION ? e.motion.y : e.button.y);
    if (e.type == SDL_MOUSEMOTION) {
        pointer_event(backend::EVENT_MOUSE_MOVE, x, y, out);
        out->window = w;
        out->held_known = true;
        out->held = ((e.motion.state & SDL_BUTTON_LMASK) ? 1 << backend::BUTTON_LEFT : 0) |
                    ((e.motion.state & SDL_BUTTON_MMASK) ? 1 << backend::BUTTON_MIDDLE : 0) |
                    ((e.motion.state & SDL_BUTTON_RMASK) ? 1 << backend::BUTTON_RIGHT : 0);
        return true;
    }
    int button = 0;
    switch (e.button.button) {
        case SDL_BUTTON_LEFT:
            button = backend::BUTTON_LEFT;
            break;
        case SDL_BUTTON_MIDDLE:
            button = backend::BUTTON_MIDDLE;
            break;
        case SDL_BUTTON_RIGHT:
            button = backend::BUTTON_RIGHT;
            break;
        default:
            return false;
    }
    pointer_event(backend::EVENT_MOUSE_BUTTON, x, y, out);
    out->window = w;
    out->button = button;
    out->down = e.type == SDL_MOUSEBUTTONDOWN;
    return true;
}

// ---- Window events -------------------------------------------------------------------------

bool window_event(const SDL_WindowEvent& we, backend::Event* out) {
    backend::NativeWindow* w = window_by_id(we.windowID);
    // The pointer may have moved where its events do not come to us: ask the server next
    // time. (Not for the echoes of our own moves below: the pointer stays where it was.)
    if (we.event == SDL_WINDOWEVENT_FOCUS_GAINED || we.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        pointer_unknown = true;
    }
    if (we.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // Also for a window already destroyed: the program may have no focus left.
        if (focused == w) focused = nullptr;
        // Focus moving between two of our windows comes as lost, then gained: report
        // only the gain, so the program is not deactivated for an instant.
        SDL_PumpEvents();
        if (SDL_GetKeyboardFocus() != nullptr) return false;
        *out = backend::Event{};
        out->kind = backend::EVENT_FOCUS;
        return true;
    }
    if (w == nullptr) return false;
    *out = backend::Event{};
    out->window = w;
    switch (we.event) {
        case SDL_WINDOWEVENT_CLOSE:
            out->kind = backend::EVENT_CLOSE;
            return true;
        case SDL_WINDOWEVENT_MOVED:
            // An echo of our own move may be older than our latest one: it changes nothing.
            if (echo_of_move(w, we.data1, we.data2)) return false;
            if (we.data1 == w->x && we.data2 == w->y) return false;  // told already
            pointer_unknown = true;  // the desktop moved it: perhaps with the pointer
            w->x = we.data1;
            w->y = we.data2;
            out->kind = backend::EVENT_MOVED;
            out->x = we.data1;
            out->y = we.data2;
            return true;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            w->copied_to = nullptr;  // SDL makes a new window surface: the next present is whole
            if (we.data1 == w->width && we.data2 == w->height) return false;
            if (echo_of_size(w, we.data1, we.data2)) return false;
            w->width = we.data1;
            w->height = we.data2;
            w->mask.clear();  // the layer shapes it again for the new size
            w->shaped = false;
            out->kind = backend::EVENT_SIZED;
            out->width = we.data1;
            out->height = we.data2;
            return true;
        case SDL_WINDOWEVENT_EXPOSED:
            repaint(w);
            return false;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (w->no_activate) return false;
            focused = w;
            if (capture_wanted == w && !on_x11()) SDL_CaptureMouse(SDL_TRUE);
            out->kind = backend::EVENT_FOCUS;
            return true;
        default:
            return false;
    }
}

bool translate(const SDL_Event& e, backend::Event* out) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            return key_event(e.key, out);
        case SDL_WINDOWEVENT:
            return window_event(e.window, out);
        case SDL_SYSWMEVENT:
            if (e.syswm.msg == nullptr || e.syswm.msg->subsystem != SDL_SYSWM_X11) return false;
            return x_event(e.syswm.msg->msg.x11.event, out);
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (on_x11()) return false;  // the X events said it already
            return sdl_pointer_event(e, out);
        case SDL_QUIT:
            *out = backend::Event{};
            out->kind = backend::EVENT_CLOSE;  // the desktop (or a signal) asks us to end
            return true;
        default:
            return false;
    }
}

}  // namespace

void pointer_events_start() {
    if (!on_x11() || xinput_opcode >= 0) return;
    SDL_SetEventFilter(raw_events_used, nullptr);
    int event_base = 0, error_base = 0;
    if (!XQueryExtension(xd(), "XInputExtension", &xinput_opcode, &event_base, &error_base)) {
        xinput_opcode = -1;
        return;
    }
    SDL_AddEventWatch(xinput_motion_as_core, nullptr);
}

void capture_window_gone(backend::NativeWindow* w) {
    if (handed == w) handed = nullptr;
    if (capture_wanted == w) capture_wanted = nullptr;
    if (capture_held == w) {
        capture_held = nullptr;
        if (on_x11())
            ungrab();
        else
            SDL_CaptureMouse(SDL_FALSE);
    }
}

void push_event(const backend::Event& e) {
    if (pending_count < PENDING) pending[pending_count++] = e;
}

bool left_button_held() {
    return left_held;
}

void pointer_taken_by_desktop(backend::NativeWindow* w) {
    left_held = false;
    pointer_unknown = true;  // the window manager moves it now, without telling us
    handed = w;
    capture_wanted = nullptr;
    capture_held = nullptr;
}

bool drag_handed_over(backend::NativeWindow* w) {
    return w != nullptr && handed == w;
}

backend::NativeWindow* capture_holder() {
    return capture_held;
}

void capture_retry() {
    if (capture_wanted == nullptr || capture_held == capture_wanted || !on_x11()) return;
    if (grab(capture_wanted)) capture_held = capture_wanted;
}

void grab_again() {
    if (!grab_lost) return;
    grab_lost = false;
    if (capture_held != nullptr && !grab(capture_held)) capture_held = nullptr;  // retried later
}

backend::NativeWindow* focus_holder() {
    return focused;
}

void focus_window_gone(backend::NativeWindow* w) {
    if (focused != w) return;
    focused = nullptr;
    // Hand the focus straight to the owner, so that the desktop does not leave it nowhere
    // (and the program deactivated) in between.
    if (w->owner != nullptr && w->owner->shown) SDL_SetWindowInputFocus(w->owner->sdl);
}

}  // namespace sdl_backend

namespace backend {

bool next_event(Event* out, int timeout_ms) {
    if (!sdl_backend::video_running()) sdl_backend::video_start();
    sdl_backend::capture_retry();
    // The clock is read once for each look, and again after a wait.
    uint64_t now = SDL_GetTicks64();
    const uint64_t deadline = now + uint64_t(timeout_ms > 0 ? timeout_ms : 0);
    for (;; now = SDL_GetTicks64()) {
        if (sdl_backend::pending_count > 0) {
            *out = sdl_backend::pending[0];
            --sdl_backend::pending_count;
            for (int i = 0; i < sdl_backend::pending_count; ++i)
                sdl_backend::pending[i] = sdl_backend::pending[i + 1];
            return true;
        }
        SDL_Event e;
        int got;
        if (timeout_ms < 0) {
            got = SDL_WaitEvent(&e);
            sdl_backend::last_read = sdl_backend::sdl_read = SDL_GetTicks64();
        } else if (now < deadline) {
            using sdl_backend::sdl_read;
            if (sdl_backend::on_x11() && now - sdl_read < sdl_backend::SDL_READ_EVERY_MS) {
                const uint64_t until =
                    std::min(deadline, sdl_read + sdl_backend::SDL_READ_EVERY_MS);
                if (!sdl_backend::x_input_within(int(until - now))) {
                    sdl_backend::last_read = until;       // looked at until then
                    if (until == deadline) return false;  // nothing came in time
                    continue;                             // SDL's own read is due
                }
                got = SDL_PollEvent(&e);
            } else {
                got = SDL_WaitEventTimeout(&e, int(deadline - now));
            }
            sdl_backend::last_read = sdl_read = SDL_GetTicks64();
        } else if (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
            got = 1;  // read from the server already: taken without reading again
        } else if (now != sdl_backend::last_read) {
            got = SDL_PollEvent(&e);
            sdl_backend::last_read = sdl_backend::sdl_read = now;
        } else {
            // The server's connection was read this millisecond: what comes now wakes the
            // next wait at once. (The layer looks at its queue several times a turn.)
            got = 0;
        }
        if (!got) return false;
        const bool taken = sdl_backend::translate(e, out);
        sdl_backend::grab_again();
        if (taken) return true;
    }
}

void cursor_position(int* x, int* y) {
    sdl_backend::video_start();
    Display* display = sdl_backend::x_display();
    if (display && sdl_backend::pointer_unknown) {
        // The server's own answer, once: the pointer events keep it exact from here.
        sdl_backend::pointer_unknown = false;
        Window root, child;
        int root_x = 0, root_y = 0, win_x = 0, win_y = 0;
        unsigned int buttons = 0;
        if (XQueryPointer(display, DefaultRootWindow(display), &root, &child, &root_x, &root_y,
                          &win_x, &win_y, &buttons)) {
            sdl_backend::cursor_x = root_x;
            sdl_backend::cursor_y = root_y;
        }
    }
    // Elsewhere the last pointer event's position stands: SDL's global state goes stale while
    // a button is held, and without X11 it is not in the layer's coordinates.
    if (x) *x = sdl_backend::cursor_x;
    if (y) *y = sdl_backend::cursor_y;
}

void cursor_visible(bool visible) {
    if (!sdl_backend::video_start()) return;
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void capture_mouse(NativeWindow* window) {
    using namespace sdl_backend;
    handed = nullptr;  // the drag handed over has ended for the layer
    if (window == capture_wanted && (window == nullptr || capture_held == window)) return;
    if (capture_held != nullptr && capture_held != window) {
        NativeWindow* old = capture_held;
        capture_held = nullptr;
        if (on_x11())
            ungrab();
        else if (old != nullptr)
            SDL_CaptureMouse(SDL_FALSE);
    }
    capture_wanted = window;
    if (window == nullptr) return;
    if (on_x11()) {
        if (grab(window)) capture_held = window;  // else: again when shown or at the next wait
    } else if (SDL_GetKeyboardFocus() == window->sdl) {
        if (SDL_CaptureMouse(SDL_TRUE) == 0) capture_held = window;
    }
}

}  // namespace backend
