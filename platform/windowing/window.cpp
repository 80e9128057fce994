// Window classes and windows: creation and destruction, geometry, styles, text, parents and
// owners, enabling, focus and activation, capture and the cursor.
//
// Top-level windows own a 32-bit surface of their size (or draw into the backend's pixels when
// it lends them, native.cpp); children draw into it. A top-level
// window gets its native window at the first turn of the queue after it is first shown
// (native.cpp), when its size and outline are final.
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/own/display_scale.h"
#include "platform/services/sound_player.h"
#include "platform/windowing/keystate.h"
#include "platform/windowing/window_internal.h"

namespace platform {
namespace {

constexpr int DEFAULT_X = 64;  // CW_USEDEFAULT position of a top-level window, pixels
constexpr int DEFAULT_Y = 48;
constexpr int DEFAULT_WIDTH = 640;  // CW_USEDEFAULT size, pixels
constexpr int DEFAULT_HEIGHT = 480;
constexpr win::DWORD PROGRAM_THREAD = 1;  // the one thread's id
constexpr int FIXED_FRAME = 3;            // a captioned window's or a dialog's frame, pixels
constexpr int CAPTION_HEIGHT = 19;        // the caption bar and its line below, pixels

// The layer's shared state. A live window stands in `windows` from its creation to free_tree, and
// also in exactly one other list: `tops`, or its parent's `children`.
struct WindowState {
    std::vector<win::ClassRec*> classes;
    std::vector<win::HWND> windows;  // every live window
    std::vector<win::HWND> tops;     // top-level windows, creation order
    win::HWND active = nullptr;      // the active top-level window; null: the program is inactive
    win::HWND focus = nullptr;       // the keyboard focus
    win::HWND capture = nullptr;
    int cursor_count = 0;  // ShowCursor's display count; shown while >= 0
    // Last number given to a window. It is not set back by reset_window_system, so a window made
    // later at the same address still gets a different number.
    uint64_t serial = 0;
    std::vector<uint8_t> mask;         // scratch for window outlines
    std::vector<uint8_t> scaled_mask;  // the same at the display scale

    // A class lives until it is unregistered or the program ends, when it goes with it.
    ~WindowState() {
        for (win::ClassRec* c : classes) delete c;
    }
};
WindowState ws;

// Class names compare without regard to case. An integer in place of a name is refused before
// strcasecmp would read it as a string.
win::ClassRec* find_class(const char* name) {
    if (!name || win::IS_INTRESOURCE(name)) return nullptr;
    for (win::ClassRec* c : ws.classes) {
        if (strcasecmp(c->name.c_str(), name) == 0) return c;
    }
    return nullptr;
}

// `rect` is the client area in the program's pixels, without frame or caption: on the desktop for
// a top-level window, relative to the parent's client area for a child.
int width_of(win::HWND w) {
    return w->rect.right - w->rect.left;
}
int height_of(win::HWND w) {
    return w->rect.bottom - w->rect.top;
}

// Looks at the window's own style bit; a disabled parent does not make its children count as
// disabled here.
bool enabled(win::HWND w) {
    return !(w->style & win::WS_DISABLED);
}

// To be asked after a message was sent, with the serial read before it: a procedure may have
// destroyed the window, and a new one may have got the same address, which window_valid alone
// would accept.
bool alive(win::HWND w, uint64_t serial) {
    return window_valid(w) && w->serial == serial;
}

template <class F>
void for_each_top_snapshot(F fn) {
    // Procedures may create or destroy windows meanwhile: walk a copy, skipping the dead.
    win::HWND copy[256];
    int n = 0;
    for (win::HWND t : ws.tops) {
        // The copy has room for 256 windows and takes them oldest first.
        if (n < 256) copy[n++] = t;
    }
    for (int i = 0; i < n; ++i) {
        // Tested right before each call, since the call before it may have destroyed this one.
        if (window_valid(copy[i])) fn(copy[i]);
    }
}

// Tells the sound side first, then sends WM_ACTIVATEAPP to the top-level windows. activate calls
// it when no window was active, deactivate_program when none is left.
void send_activate_app(bool active) {
    audio_activity(active);
    for_each_top_snapshot([&](win::HWND t) {
        win::SendMessageA(t, win::WM_ACTIVATEAPP, active ? win::TRUE : win::FALSE,
                          win::LPARAM(PROGRAM_THREAD));
    });
}

// The validity test must come first: the others read through the pointer, which may be null or
// stale.
bool activatable(win::HWND t) {
    return window_valid(t) && !t->destroying && (t->style & win::WS_VISIBLE) && enabled(t) &&
           !(t->ex_style & win::WS_EX_NOACTIVATE);
}

// The active window `w` goes away (hidden or destroyed): its owner takes over, else the
// newest other window that can, else the program has no active window any more.
void pass_activation_from(win::HWND w) {
    // The callers have already hidden `w` or marked it as being destroyed, so activatable refuses
    // it. Without that, its owner's popup search below could hand the activation straight back.
    if (ws.active != w) return;
    win::HWND next = nullptr;
    if (w->owner && activatable(w->owner)) {
        next = w->owner;
    } else {
        // `tops` is in creation order, so walking it backwards meets the newest window first.
        for (auto it = ws.tops.rbegin(); it != ws.tops.rend(); ++it) {
            if (*it != w && activatable(*it)) {
                next = *it;
                break;
            }
        }
    }
    if (next) {
        // A window with a popup of its own that can be active passes the activation on to it, so
        // that a box stays in front of the window it belongs to.
        win::HWND popup = enabled_popup_of(next);
        activate(popup ? popup : next, win::WA_ACTIVE);
    } else {
        deactivate_program();
    }
}

// `root` itself counts as within. The focus goes to nobody, and the window that had it gets
// WM_KILLFOCUS through SetFocus.
void lose_focus_within(win::HWND root) {
    if (ws.focus && within(ws.focus, root)) win::SetFocus(nullptr);
}

// ReleaseCapture also frees the backend's mouse and sends WM_CAPTURECHANGED to the window that
// held it.
void lose_capture_within(win::HWND root) {
    if (ws.capture && within(ws.capture, root)) win::ReleaseCapture();
}

// A hidden child is skipped with everything inside it; ShowWindow invalidates that part when it is
// shown.
void invalidate_tree(win::HWND w) {
    invalidate(w, nullptr, true);
    for (win::HWND c : w->children) {
        if (c->style & win::WS_VISIBLE) invalidate_tree(c);
    }
}

// Sends WM_DESTROY from the top down: a parent hears of it while its children still exist. Nothing
// is freed here; free_tree does that afterwards.
void send_destroy(win::HWND w) {
    uint64_t serial = w->serial;
    win::SendMessageA(w, win::WM_DESTROY, 0, 0);
    if (!alive(w, serial)) return;
    // A copy, because a procedure may change the parent's list during the walk. The validity test
    // in the loop drops children that went meanwhile.
    std::vector<win::HWND> children = w->children;
    for (win::HWND c : children) {
        if (!window_valid(c)) continue;
        // Set before the message, so that a DestroyWindow on the child from inside its procedure
        // returns at once instead of starting a second destruction.
        c->destroying = true;
        send_destroy(c);
    }
}

// Frees from the bottom up. Each child takes itself out of `children` as it goes, which is why the
// loop walks a copy.
void free_tree(win::HWND w) {
    finish_blits();  // one may draw into this window's surface
    std::vector<win::HWND> children = w->children;
    for (win::HWND c : children) {
        if (window_valid(c)) free_tree(c);
    }
    purge_messages(w);
    free_window_dc(w);
    // SetWindowRgn made the region the window's property, so it is freed here and not by the
    // program.
    if (w->region) {
        gdi_unregister(w->region);
        delete w->region;
        w->region = nullptr;
    }
    if (w->native) backend::window_destroy(w->native);
    w->native = nullptr;
    if (w->surface_lent) {  // gone with the native window
        // take_back_surface is not used here: it would copy pixels nobody will show and then speak
        // to a native window that no longer exists.
        w->surface_lent = false;
        w->pixels = nullptr;
        w->surface_w = w->surface_h = 0;
    }
    if (w->parent) {
        auto& sib = w->parent->children;
        sib.erase(std::remove(sib.begin(), sib.end(), w), sib.end());
    } else {
        ws.tops.erase(std::remove(ws.tops.begin(), ws.tops.end(), w), ws.tops.end());
    }
    ws.windows.erase(std::remove(ws.windows.begin(), ws.windows.end(), w), ws.windows.end());
    // A procedure may have set these to the window again during its destruction. They are cleared
    // without a message, as the window can no longer receive one.
    if (ws.active == w) ws.active = nullptr;
    if (ws.focus == w) ws.focus = nullptr;
    if (ws.capture == w) ws.capture = nullptr;
    // An owned window that outlives its owner becomes unowned, so that no `owner` points to freed
    // memory.
    for (win::HWND t : ws.tops) {
        if (t->owner == w) t->owner = nullptr;
    }
    delete w;
}

// Moves and sizes a window; WM_SIZE only when the size changed.
void set_geometry(win::HWND w, int x, int y, int cx, int cy, bool repaint) {
    // Taking the frame off a small size can go below zero: an outer width of 4 with a frame of 3
    // on both sides gives -2, kept as 0.
    if (cx < 0) cx = 0;
    if (cy < 0) cy = 0;
    win::RECT old = w->rect;
    bool moved = x != old.left || y != old.top;
    bool sized = cx != width_of(w) || cy != height_of(w);
    // An unchanged rectangle sends no message and repaints nothing.
    if (!moved && !sized) return;
    w->rect = {x, y, x + cx, y + cy};
    if (!w->parent) {
        if (sized) resize_surface(w);
        if (w->native) {
            // The backend counts in screen pixels: at scale 2, x = 100 in the program is 200 for
            // the native window. A window without a native one needs nothing here, as
            // create_native reads `rect`.
            const int n = display_scale();
            if (moved) backend::window_move(w->native, x * n, y * n);
            if (sized) {
                // A native window is at least one program pixel in size, while `rect` may be
                // empty. create_native applies the same minimum.
                backend::window_resize(w->native, std::max(cx, 1) * n, std::max(cy, 1) * n);
                // The outline's mask is made for one size, so it follows the resize.
                shape_native(w);
            }
        }
        // A top-level window that only moved keeps its picture, as its surface moves with it.
        if (sized) invalidate_tree(w);
    } else {
        // The parent has to draw over the place the child left; `old` is already in the parent's
        // coordinates.
        if (repaint && window_visible(w->parent)) invalidate(w->parent, &old, true);
        // Nothing moves a child's pixels in the surface: it paints itself at its new place.
        if (window_visible(w)) invalidate_tree(w);
    }
    // Sent last, when rectangle, surface and native window agree. The procedure may destroy `w`,
    // so nothing may touch it after this and callers test it again.
    if (sized) {
        win::SendMessageA(w, win::WM_SIZE, win::SIZE_RESTORED, win::MAKELPARAM(cx, cy));
    }
}

void set_topmost(win::HWND w, bool topmost) {
    if (topmost) {
        w->ex_style |= win::WS_EX_TOPMOST;
    } else {
        w->ex_style &= ~win::WS_EX_TOPMOST;
    }
    // Without a native window the style bit is enough: create_native takes the topmost state from
    // it.
    if (w->native) backend::window_set_topmost(w->native, topmost);
}

// Adds the places of the child and its parents up to the top-level window, then that window's own.
// A child at (10, 20) in a top-level window at (64, 48) starts at (74, 68).
void screen_origin(win::HWND w, int* x, int* y) {
    offset_in_top_level(w, x, y);
    win::HWND top = top_level_of(w);
    *x += top->rect.left;
    *y += top->rect.top;
}

// Finds the deepest window under a point given in the client coordinates of `w`. Children are
// tried front first, and the first that holds the point is final: those behind it are not tried.
win::HWND hit_children(win::HWND w, int x, int y) {
    for (win::HWND c : w->children) {
        // A hidden or disabled child lets the point through to a sibling behind it, or to the
        // parent.
        if (!(c->style & win::WS_VISIBLE) || !enabled(c)) continue;
        int cx = x - c->rect.left, cy = y - c->rect.top;
        if (cx < 0 || cy < 0 || cx >= width_of(c) || cy >= height_of(c)) continue;
        // A region is in the child's own coordinates, hence `cx` and `cy`. Outside it the point
        // also falls through.
        if (c->region && !region_contains(*c->region, cx, cy)) continue;
        return hit_children(c, cx, cy);
    }
    return w;
}

// One handle per image: asking again for the same image gives the same record. The records live in
// a fixed table until the program ends, and with all 32 in use a new image gets null.
win::IconRec* icon_for(const win::IconImage* image) {
    static win::IconRec icons[32];
    static int count = 0;
    for (int i = 0; i < count; ++i) {
        if (icons[i].image == image) return &icons[i];
    }
    if (count == 32) return nullptr;
    icons[count].image = image;
    return &icons[count++];
}

}  // namespace

win::RECT frame_margins_of(win::LONG style, win::LONG ex_style) {
    // WS_CAPTION is made of two bits, one of them the plain border's, so both have to be set: a
    // window with just a border has no caption.
    const bool caption = (style & win::WS_CAPTION) == win::WS_CAPTION;
    const int frame = caption || (ex_style & win::WS_EX_DLGMODALFRAME) ? FIXED_FRAME : 0;
    // With a caption the result is {3, 22, 3, 3}, the top being 3 + 19. A dialog frame without
    // caption gives 3 on all four sides, anything else zeros.
    return {frame, frame + (caption ? CAPTION_HEIGHT : 0), frame, frame};
}

// Zero margins for a child let MoveWindow, SetWindowPos and GetWindowRect do the same sums for
// children and top-level windows.
win::RECT frame_margins(win::HWND w) {
    if (!window_valid(w) || w->parent) return {0, 0, 0, 0};
    return frame_margins_of(w->style, w->ex_style);
}

win::RECT work_area() {
    const backend::WorkArea a = backend::desktop_work_area();
    // An empty rectangle stands for an unknown work area; keep_in_work_area then leaves the window
    // where it is.
    if (a.width <= 0 || a.height <= 0) return {0, 0, 0, 0};
    const int n = display_scale();
    // Rounded inwards, so that no program pixel reaches outside the area. At scale 2 an area from
    // 5 to 105 becomes 3 to 52, which is 6 to 104 on the screen.
    return {(a.x + n - 1) / n, (a.y + n - 1) / n, (a.x + a.width) / n, (a.y + a.height) / n};
}

// A window is within itself. The walk follows parents and not owners, so an owned dialog is not
// within its owner.
bool within(win::HWND w, win::HWND root) {
    for (; w; w = w->parent) {
        if (w == root) return true;
    }
    return false;
}

// Compares the pointer with the list and does not read through it, so null and handles of freed
// windows can be asked about.
bool window_valid(win::HWND w) {
    return w && std::find(ws.windows.begin(), ws.windows.end(), w) != ws.windows.end();
}

// Stops at the window without a parent. Owners are not followed: an owned dialog is its own
// top-level window.
win::HWND top_level_of(win::HWND w) {
    while (w && w->parent) w = w->parent;
    return w;
}

// A child counts as visible when all its ancestors are too, whatever its own bit says.
bool window_visible(win::HWND w) {
    for (; w; w = w->parent) {
        if (!(w->style & win::WS_VISIBLE)) return false;
    }
    return true;
}

// Sends WM_PARENTNOTIFY to the direct parent first, then upwards. The walk ends as soon as a
// procedure has destroyed the child or the parent just told, whose `parent` could not be read any
// more.
void notify_parents(win::HWND child, win::WPARAM wparam, win::LPARAM lparam) {
    const uint64_t serial = child->serial;
    for (win::HWND p = child->parent; p && alive(child, serial); p = p->parent) {
        const uint64_t parent_serial = p->serial;
        win::SendMessageA(p, win::WM_PARENTNOTIFY, wparam, lparam);
        if (!alive(p, parent_serial)) break;
    }
}

// The live list itself, not a copy: creating or destroying a top-level window changes it, so no
// window procedure may run while a caller walks it.
const std::vector<win::HWND>& all_top_levels() {
    return ws.tops;
}

win::HWND window_of_native(backend::NativeWindow* native) {
    // Null has to be refused, as it would match the first window that has no native one yet.
    if (!native) return nullptr;
    for (win::HWND t : ws.tops) {
        if (t->native == native) return t;
    }
    return nullptr;
}

// The top-level window's own place is left out, so for a top-level window the result is (0, 0).
void offset_in_top_level(win::HWND w, int* x, int* y) {
    *x = *y = 0;
    for (; w && w->parent; w = w->parent) {
        *x += w->rect.left;
        *y += w->rect.top;
    }
}

// The point is relative to the client area of `top`. Null means it lies outside the window or its
// region. Unlike a child, a disabled `top` is still returned.
win::HWND hit_test(win::HWND top, int x, int y) {
    if (!window_valid(top) || !(top->style & win::WS_VISIBLE)) return nullptr;
    if (x < 0 || y < 0 || x >= width_of(top) || y >= height_of(top)) return nullptr;
    if (top->region && !region_contains(*top->region, x, y)) return nullptr;
    return hit_children(top, x, y);
}

// Takes any window and activates its top-level one. The order is: the old window is told, `active`
// changes, the new one is told; each message may destroy windows or activate another.
void activate(win::HWND top, win::WORD how) {
    top = top_level_of(top);
    if (!window_valid(top) || top->destroying || top == ws.active) return;
    request_focus(top);  // the desktop's focus follows ours
    win::HWND old = ws.active;
    uint64_t serial = top->serial;
    if (old) {
        // With an active window before, the activation just moves within the program and
        // WM_ACTIVATEAPP is not sent.
        win::SendMessageA(old, win::WM_ACTIVATE, win::MAKEWPARAM(win::WA_INACTIVE, 0),
                          win::LPARAM(top));
    } else {
        send_activate_app(true);
    }
    if (!alive(top, serial)) return;
    // Set before the message: the default handling of WM_ACTIVATE calls SetFocus, which would
    // otherwise find the window inactive and come back here.
    ws.active = top;
    win::SendMessageA(top, win::WM_ACTIVATE, win::MAKEWPARAM(how, 0),
                      win::LPARAM(window_valid(old) ? old : nullptr));
    // A procedure that kept the default handling away leaves the focus where it was: keys
    // must not go on to a window that is no longer active.
    if (ws.focus && top_level_of(ws.focus) != ws.active) win::SetFocus(nullptr);
}

// Takes the activation from the program as a whole: called when no window is left to pass it to.
// Without an active window it does nothing, so a second call is harmless.
void deactivate_program() {
    win::HWND old = ws.active;
    if (!old) return;
    win::SendMessageA(old, win::WM_ACTIVATE, win::MAKEWPARAM(win::WA_INACTIVE, 0), 0);
    ws.active = nullptr;
    // The program is told it lost the activation before its window loses the focus, as
    // Windows tells it.
    send_activate_app(false);
    // Read again here, since the procedures told above may have moved the focus.
    if (ws.focus) {
        win::HWND f = ws.focus;
        // Cleared first, so that a procedure asking GetFocus while it handles WM_KILLFOCUS gets
        // null.
        ws.focus = nullptr;
        win::SendMessageA(f, win::WM_KILLFOCUS, 0, 0);
    }
    if (ws.capture) win::ReleaseCapture();
    keys_release_all();
}

// Follows the chain of owned windows to its end, taking the newest that can be active at each
// step. If A owns B and B owns C, and both can be active, A gives C. Null when A has no such
// popup.
win::HWND enabled_popup_of(win::HWND owner) {
    win::HWND found = nullptr;
    for (auto it = ws.tops.rbegin(); it != ws.tops.rend(); ++it) {
        if ((*it)->owner == owner && activatable(*it)) {
            found = *it;
            break;
        }
    }
    if (!found) return nullptr;
    win::HWND deeper = enabled_popup_of(found);
    return deeper ? deeper : found;
}

// Fits the surface to the client area times `surface_scale`: 320 by 200 at scale 2 needs 640 by
// 400. What both sizes share keeps its pixels, though they are not scaled.
void resize_surface(win::HWND top) {
    const int n = top->surface_scale;
    int w = std::max(width_of(top), 0) * n, h = std::max(height_of(top), 0) * n;
    if (w == top->surface_w && h == top->surface_h) return;
    finish_blits();
    take_back_surface(top);  // the old pixels were the backend's: it makes new ones
    // The pixels kept move inside the one buffer, row by row, in the order that never
    // overwrites a row still to move; what is new is opaque black. A fresh buffer would cost
    // a page fault per 4 KB, most of a millisecond for a window the size of the skin.
    constexpr uint32_t BLACK = 0xFF000000u;
    // `surface_w` still holds the old row length, which is needed to find the old rows until the
    // move is done.
    const int old_w = top->surface_w;
    const int cw = std::min(w, old_w), ch = std::min(h, top->surface_h);
    std::vector<uint32_t>& pixels = top->surface;
    const size_t size = size_t(w) * size_t(h);
    // Grown before the move and cut after it, so that the buffer holds both the old and the new
    // layout meanwhile.
    if (pixels.size() < size) pixels.resize(size, BLACK);
    uint32_t* p = pixels.data();
    auto move_row = [&](int y) {
        // memmove and not memcpy: a row's old and new place overlap when the width changes by a
        // little.
        std::memmove(p + size_t(y) * w, p + size_t(y) * old_w, size_t(cw) * sizeof(uint32_t));
        std::fill(p + size_t(y) * w + cw, p + size_t(y + 1) * w, BLACK);
    };
    // Narrower rows move towards the start, so the first goes first. From width 3 to 4, row 1 goes
    // from pixel 3 to pixel 4 and fills up to 7, over the start of row 2 at 6: there the last row
    // has to go first.
    if (w <= old_w) {
        for (int y = 0; y < ch; ++y) move_row(y);
    } else {
        for (int y = ch - 1; y >= 0; --y) move_row(y);
    }
    // The rows below the kept ones, which may still hold old pixels.
    std::fill(p + size_t(ch) * w, p + size, BLACK);
    pixels.resize(size);
    // Growing may have moved the buffer, so the pointer is taken anew.
    top->pixels = pixels.data();
    top->surface_w = w;
    top->surface_h = h;
    mark_surface_all(top);
}

// Copies the lent pixels into the layer's own memory. It does not mark them for presenting; lend
// and resize_surface do that themselves.
void take_back_surface(win::HWND top) {
    if (!top->surface_lent) return;
    // Pending blits draw into the lent pixels and must be in them before the copy.
    finish_blits();
    top->surface.assign(top->pixels, top->pixels + size_t(top->surface_w) * size_t(top->surface_h));
    top->pixels = top->surface.data();
    top->surface_lent = false;
    top->surface_serial = next_serial();
    // Last, as the copy above reads the pixels that are given back here.
    backend::window_unlend(top->native);
}

// `area` is in surface pixels and may reach outside; it is clipped first, and nothing is marked
// when nothing is left.
void mark_surface(win::HWND top, const win::RECT& area) {
    const win::RECT a{std::max<int>(area.left, 0), std::max<int>(area.top, 0),
                      std::min<int>(area.right, top->surface_w),
                      std::min<int>(area.bottom, top->surface_h)};
    if (a.left >= a.right || a.top >= a.bottom) return;
    top->surface_serial = next_serial();
    win::RECT& d = top->dirty_rect;
    // An empty rectangle is replaced, not joined: joining with {0, 0, 0, 0} would stretch the area
    // to the top left corner.
    if (d.left >= d.right || d.top >= d.bottom) {
        d = a;
    } else {
        // One rectangle around both: {0, 0, 10, 10} and {50, 40, 60, 50} give {0, 0, 60, 50}, so
        // what lies between is presented too.
        d = {std::min(d.left, a.left), std::min(d.top, a.top), std::max(d.right, a.right),
             std::max(d.bottom, a.bottom)};
    }
}

void mark_surface_all(win::HWND top) {
    // present then sends the whole surface and ignores `dirty_rect`, which need not be widened.
    top->surface_dirty = true;
    top->surface_serial = next_serial();
}

// Gives the native window the outline of the region, or the full rectangle without one. It has to
// run again after a change of size or region; before the native window exists it does nothing, and
// create_native calls it.
void shape_native(win::HWND top) {
    if (!top->native) return;
    const int n = display_scale();
    int w = std::max(width_of(top), 1), h = std::max(height_of(top), 1);
    if (!top->region) {
        backend::window_set_shape(top->native, nullptr, w * n, h * n);
        return;
    }
    region_mask(*top->region, w, h, &ws.mask);
    if (n > 1) {
        // The outline of the program's pixels, each as the block it is on the screen.
        scale_mask(ws.mask, w, h, n, &ws.scaled_mask);
        backend::window_set_shape(top->native, ws.scaled_mask.data(), w * n, h * n);
        return;
    }
    backend::window_set_shape(top->native, ws.mask.data(), w, h);
}

void fit_surface_scale(win::HWND top) {
    // A window the layer draws has a surface in screen pixels. The program's own stay at 1 and are
    // enlarged by the backend: at display scale 2, create_native gives them zoom 2 and a menu zoom
    // 1.
    const int n = top->drawn_by_layer ? display_scale() : 1;
    if (top->surface_scale == n) return;
    // Before resize_surface, which multiplies by it. The kept pixels were drawn at the old scale,
    // so everything is painted again.
    top->surface_scale = n;
    resize_surface(top);
    invalidate_tree(top);
}

// The desktop has already moved the window, so just the rectangle follows. Calling window_move
// here would send the move back to it.
void desktop_moved(win::HWND top, int x, int y) {
    if (!window_valid(top)) return;
    top->rect = {x, y, x + width_of(top), y + height_of(top)};
}

// The counterpart of set_geometry for a size the desktop chose: surface, outline, repaint and
// WM_SIZE follow, but the native window is not resized again.
void desktop_sized(win::HWND top, int width, int height) {
    if (!window_valid(top) || (width == width_of(top) && height == height_of(top))) return;
    top->rect.right = top->rect.left + std::max(width, 0);
    top->rect.bottom = top->rect.top + std::max(height, 0);
    resize_surface(top);
    shape_native(top);
    invalidate_tree(top);
    win::SendMessageA(top, win::WM_SIZE, win::SIZE_RESTORED, win::MAKELPARAM(width, height));
}

void destroy_all_windows() {
    while (!ws.tops.empty()) {
        win::HWND t = ws.tops.back();
        win::DestroyWindow(t);
        // DestroyWindow returns at once for a window whose destruction is already under way
        // further up the stack. It would stay last in the list and the loop would not end.
        if (!ws.tops.empty() && ws.tops.back() == t) break;  // still there: give up
    }
}

// No window may be left by now, as each points to its class record.
void unregister_all_classes() {
    for (win::ClassRec* c : ws.classes) delete c;
    ws.classes.clear();
}

// Accepts a child as well and gives its top-level window's native one; null for an invalid handle
// or before the native window is made.
backend::NativeWindow* native_window_of(win::HWND window) {
    return window_valid(window) ? top_level_of(window)->native : nullptr;
}

// The windows go first, while their classes and the message system still work, because their
// procedures run during the destruction.
void reset_window_system() {
    destroy_all_windows();
    reset_messages();
    unregister_all_classes();
    reset_gdi();
    ws.active = ws.focus = ws.capture = nullptr;
    backend::capture_mouse(nullptr);
    // The backend hides the cursor while the count is negative, so just then it has to be shown
    // again.
    if (ws.cursor_count < 0) backend::cursor_visible(true);
    ws.cursor_count = 0;
    set_key_filter(nullptr);
    reset_display_scale();
}

}  // namespace platform

namespace win {

using platform::ws;

// Gives 0 for a structure of the wrong size, a missing procedure or name, an integer as name, or a
// name already registered in any letter case.
WORD RegisterClassExA(const WNDCLASSEXA* wc) {
    if (!wc || wc->cbSize != sizeof(WNDCLASSEXA) || !wc->lpfnWndProc || !wc->lpszClassName ||
        IS_INTRESOURCE(wc->lpszClassName) || !*wc->lpszClassName ||
        platform::find_class(wc->lpszClassName)) {
        return 0;
    }
    auto* c = new ClassRec{wc->lpszClassName, wc->style,   wc->lpfnWndProc,  wc->hIcon,
                           wc->hIconSm,       wc->hCursor, wc->hbrBackground};
    ws.classes.push_back(c);
    // The first class gives 0xC001. The number tells success from 0; it cannot be used as a class
    // name, since find_class refuses integers.
    return WORD(0xC000 + ws.classes.size());
}

BOOL UnregisterClassA(LPCSTR class_name, HINSTANCE instance) {
    (void)instance;
    ClassRec* c = platform::find_class(class_name);
    if (!c) return FALSE;
    // A window keeps a pointer to its class, so a class in use stays.
    for (HWND w : ws.windows) {
        if (w->cls == c) return FALSE;
    }
    ws.classes.erase(std::find(ws.classes.begin(), ws.classes.end(), c));
    delete c;
    return TRUE;
}

// Builds the record, enters it in the lists, then sends WM_CREATE and WM_SIZE and shows the window
// if asked. After each step that runs a procedure the window may be gone, and null is returned.
HWND CreateWindowExA(DWORD ex_style, LPCSTR class_name, LPCSTR window_name, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     void* param) {
    ClassRec* c = platform::find_class(class_name);
    if (!c) return nullptr;
    const bool child = (LONG(style) & WS_CHILD) != 0;
    if (child && !platform::window_valid(parent)) return nullptr;
    if (parent && !platform::window_valid(parent)) return nullptr;
    auto* w = new WindowRec;
    w->serial = ++ws.serial;
    w->cls = c;
    w->proc = c->proc;
    w->text = window_name ? window_name : "";
    // Without the bit here, ShowWindow below sees a hidden window and takes all its steps for
    // showing it.
    w->style = LONG(style) & ~WS_VISIBLE;  // shown once created
    w->ex_style = LONG(ex_style);
    if (child) {
        w->parent = parent;
        // For a child the menu argument carries the control's id.
        w->id = LONG(intptr_t(menu));
        // CW_USEDEFAULT in `x` decides for both coordinates, and in `width` for both sizes; `y`
        // and `height` are then ignored.
        if (x == CW_USEDEFAULT) x = y = 0;
        if (width == CW_USEDEFAULT) width = height = 0;
    } else {
        // An owner is a top-level window: given a child, its top-level window is taken.
        w->owner = parent ? platform::top_level_of(parent) : nullptr;
        if (x == CW_USEDEFAULT) {
            x = platform::DEFAULT_X;
            y = platform::DEFAULT_Y;
        }
        if (width == CW_USEDEFAULT) {
            width = platform::DEFAULT_WIDTH;
            height = platform::DEFAULT_HEIGHT;
        }
    }
    if (!child) {  // the place and size given are the window rectangle's
        // The client area is what remains inside the frame. A captioned window of 640 by 480 at
        // (64, 48) gets its client area at (67, 70), 634 by 455.
        const RECT m = platform::frame_margins_of(w->style, w->ex_style);
        x += m.left;
        y += m.top;
        width -= m.left + m.right;
        height -= m.top + m.bottom;
    }
    width = std::max(width, 0);
    height = std::max(height, 0);
    w->rect = {x, y, x + width, y + height};
    // Listed before the first message, because window_valid would otherwise refuse the handle
    // inside WM_CREATE.
    ws.windows.push_back(w);
    if (child) {
        parent->children.push_back(w);  // below the siblings made before it
    } else {
        ws.tops.push_back(w);
        // The layer's own windows are drawn at the display scale, their text sharp at it.
        w->drawn_by_layer = strcasecmp(c->name.c_str(), platform::DIALOG_CLASS) == 0 ||
                            strcasecmp(c->name.c_str(), platform::MENU_CLASS) == 0;
        // Needed before resize_surface. The scale is 1 until it has been decided; create_native
        // corrects a window made before that.
        if (w->drawn_by_layer) w->surface_scale = platform::display_scale();
        platform::resize_surface(w);
    }
    if (c->style & CS_OWNDC) platform::window_dc(w);

    const uint64_t serial = w->serial;
    CREATESTRUCTA cs{param, instance, menu,        parent,      height,     width,
                     y,     x,        LONG(style), window_name, class_name, ex_style};
    LRESULT created = SendMessageA(w, WM_CREATE, 0, LPARAM(&cs));
    if (!platform::alive(w, serial)) return nullptr;
    // A procedure refuses the window by returning -1 to WM_CREATE.
    if (created == -1) {
        DestroyWindow(w);
        return nullptr;
    }
    // The size is read from the window again, as WM_CREATE may have changed it.
    SendMessageA(w, WM_SIZE, SIZE_RESTORED,
                 MAKELPARAM(platform::width_of(w), platform::height_of(w)));
    if (!platform::alive(w, serial)) return nullptr;
    if (LONG(style) & WS_VISIBLE) ShowWindow(w, SW_SHOW);
    if (!platform::alive(w, serial)) return nullptr;
    // A main window that the desktop cannot show is no window: its creation fails.
    if (!child && !w->owner && (LONG(style) & WS_VISIBLE) && !platform::make_native(w)) {
        DestroyWindow(w);
        return nullptr;
    }
    // A child's ancestors hear of it as its creation ends.
    if (child && !(w->ex_style & WS_EX_NOPARENTNOTIFY)) {
        platform::notify_parents(w, MAKEWPARAM(WM_CREATE, WORD(w->id)), LPARAM(w));
        if (!platform::alive(w, serial)) return nullptr;
    }
    return w;
}

BOOL DestroyWindow(HWND w) {
    if (!platform::window_valid(w)) return FALSE;
    // Called again from a procedure during the destruction: the outer call finishes the work.
    if (w->destroying) return TRUE;
    const uint64_t serial = w->serial;
    // A child's ancestors hear of it before anything of it goes, unless they go with it.
    if (w->parent && !w->parent->destroying && !(w->ex_style & WS_EX_NOPARENTNOTIFY)) {
        platform::notify_parents(w, MAKEWPARAM(WM_DESTROY, WORD(w->id)), LPARAM(w));
        if (!platform::alive(w, serial) || w->destroying) return TRUE;
    }
    // From here activatable refuses the window, and nested DestroyWindow calls on it return at
    // once.
    w->destroying = true;
    // Owned windows go first.
    platform::for_each_top_snapshot([&](HWND t) {
        if (t->owner == w) DestroyWindow(t);
    });
    // Off the screen: no capture, no focus; activation moves on. A top-level window's focus
    // goes with the activation, to the window activated next (which is told where it came
    // from), or nowhere once the program is deactivated.
    platform::lose_capture_within(w);
    if (w->parent) platform::lose_focus_within(w);
    // Read now, since the messages below may change what is shown.
    const bool was_visible = platform::window_visible(w);
    if (!w->parent) {
        if (w->native && w->native_shown) {
            backend::window_show(w->native, false);
            w->native_shown = false;
        }
        // Runs procedures of other windows, which is why `w` is tested again after it.
        platform::pass_activation_from(w);
        if (!platform::alive(w, serial)) return TRUE;
        platform::lose_focus_within(w);
    } else if (was_visible) {
        platform::invalidate(w->parent, &w->rect, true);
    }
    if (!platform::alive(w, serial)) return TRUE;
    // Before WM_DESTROY, so that the window and its children count as hidden while their
    // procedures run.
    w->style &= ~WS_VISIBLE;
    // WM_DESTROY to the window, then to its children; then everything is freed.
    platform::send_destroy(w);
    if (platform::alive(w, serial)) platform::free_tree(w);
    return TRUE;
}

BOOL IsWindow(HWND w) {
    return platform::window_valid(w) ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND w) {
    return platform::window_valid(w) && platform::window_visible(w) ? TRUE : FALSE;
}

// Returns whether the window was visible before, not whether the call succeeded.
BOOL ShowWindow(HWND w, int command) {
    if (!platform::window_valid(w)) return FALSE;
    const bool was = (w->style & WS_VISIBLE) != 0;
    const uint64_t serial = w->serial;
    // The window is told before it is shown or hidden (not for SW_SHOWNORMAL, as the system
    // does not tell it then).
    if (was != (command != SW_HIDE) && command != SW_SHOWNORMAL) {
        SendMessageA(w, WM_SHOWWINDOW, command != SW_HIDE ? TRUE : FALSE, 0);
        if (!platform::alive(w, serial)) return FALSE;
    }
    if (command == SW_HIDE) {
        if (!was) return FALSE;
        platform::lose_capture_within(w);
        if (w->parent) platform::lose_focus_within(w);  // a top-level's goes with the activation
        w->style &= ~WS_VISIBLE;
        if (!w->parent) {
            // The native window is hidden right away, not at the next turn of the queue, before
            // the activation moves to another window.
            if (w->native && w->native_shown) {
                backend::window_show(w->native, false);
                w->native_shown = false;
            }
            platform::pass_activation_from(w);
            if (platform::alive(w, serial)) platform::lose_focus_within(w);
        } else if (platform::window_visible(w->parent)) {
            platform::invalidate(w->parent, &w->rect, true);
        }
        return TRUE;
    }
    if (!was) {
        w->style |= WS_VISIBLE;
        // With a hidden ancestor nothing is painted yet; showing that ancestor invalidates the
        // whole tree.
        if (platform::window_visible(w)) platform::invalidate_tree(w);
        // A window shown for the first time has no native one yet; sync_natives or make_native
        // creates it.
        if (!w->parent && w->native) {
            backend::window_show(w->native, true);
            w->native_shown = true;
        }
    }
    // Other commands, such as SW_SHOWNA, show the window and leave the activation alone.
    if (!w->parent && (command == SW_SHOW || command == SW_SHOWNORMAL) &&
        platform::activatable(w)) {
        if (ws.active) {
            platform::activate(w, WA_ACTIVE);
        } else {
            platform::request_focus(w);  // the program gets active when the desktop agrees
        }
    }
    return was ? TRUE : FALSE;
}

BOOL MoveWindow(HWND w, int x, int y, int width, int height, BOOL repaint) {
    if (!platform::window_valid(w)) return FALSE;
    // The size given includes the frame: 206 by 125 for a captioned window leaves a client area of
    // 200 by 100.
    const RECT m = platform::frame_margins(w);
    platform::set_geometry(w, x + m.left, y + m.top, width - m.left - m.right,
                           height - m.top - m.bottom, repaint != FALSE);
    return TRUE;
}

// Works in the order geometry, place among the siblings, showing or hiding. Messages are sent in
// between, so the window is tested again.
BOOL SetWindowPos(HWND w, HWND insert_after, int x, int y, int cx, int cy, UINT flags) {
    if (!platform::window_valid(w)) return FALSE;
    // The place and size given are the window rectangle's; the layer keeps the client area's.
    const RECT m = platform::frame_margins(w);
    // With SWP_NOMOVE the stored place is used as it is; it is the client area's already, and
    // adding the margins would shift the window.
    int nx = (flags & SWP_NOMOVE) ? w->rect.left : x + m.left;
    int ny = (flags & SWP_NOMOVE) ? w->rect.top : y + m.top;
    int ncx = (flags & SWP_NOSIZE) ? platform::width_of(w) : cx - m.left - m.right;
    int ncy = (flags & SWP_NOSIZE) ? platform::height_of(w) : cy - m.top - m.bottom;
    const uint64_t serial = w->serial;
    platform::set_geometry(w, nx, ny, ncx, ncy, !(flags & SWP_NOREDRAW));
    if (!platform::alive(w, serial)) return FALSE;
    if (!(flags & SWP_NOZORDER)) {
        if (insert_after == HWND_TOPMOST || insert_after == HWND_NOTOPMOST) {
            if (!w->parent) platform::set_topmost(w, insert_after == HWND_TOPMOST);
        } else if (w->parent) {
            // Children: the order in which they are hit (front first).
            auto& sib = w->parent->children;
            // Taken out first, so that the place of `insert_after` is found in the list without
            // `w`.
            sib.erase(std::find(sib.begin(), sib.end(), w));
            if (insert_after == HWND_TOP) {
                sib.insert(sib.begin(), w);
            } else if (insert_after == HWND_BOTTOM) {
                sib.push_back(w);
            } else {
                auto at = std::find(sib.begin(), sib.end(), insert_after);
                // Directly behind `insert_after`: with children A, B, C, placing C after A gives
                // A, C, B. A window that is not a sibling puts `w` in front.
                sib.insert(at == sib.end() ? sib.begin() : at + 1, w);
            }
        }
        // The order of top-level windows among themselves is the desktop's.
    }
    if (flags & SWP_SHOWWINDOW) ShowWindow(w, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if ((flags & SWP_HIDEWINDOW) && platform::alive(w, serial)) ShowWindow(w, SW_HIDE);
    return TRUE;
}

BOOL GetWindowRect(HWND w, RECT* rect) {
    if (!platform::window_valid(w) || !rect) return FALSE;
    int x, y;
    platform::screen_origin(w, &x, &y);
    // Puts the frame back around the client area, the reverse of CreateWindowExA: a client area of
    // 634 by 455 at (67, 70) gives 64, 48, 704, 528 again.
    const RECT m = platform::frame_margins(w);
    *rect = {x - m.left, y - m.top, x + platform::width_of(w) + m.right,
             y + platform::height_of(w) + m.bottom};
    return TRUE;
}

BOOL GetClientRect(HWND w, RECT* rect) {
    if (!platform::window_valid(w) || !rect) return FALSE;
    *rect = {0, 0, platform::width_of(w), platform::height_of(w)};
    return TRUE;
}

// The point changes in place, from desktop to client coordinates, both in the program's pixels.
// ClientToScreen is the exact reverse.
BOOL ScreenToClient(HWND w, POINT* p) {
    if (!platform::window_valid(w) || !p) return FALSE;
    int x, y;
    platform::screen_origin(w, &x, &y);
    p->x -= x;
    p->y -= y;
    return TRUE;
}

BOOL ClientToScreen(HWND w, POINT* p) {
    if (!platform::window_valid(w) || !p) return FALSE;
    int x, y;
    platform::screen_origin(w, &x, &y);
    p->x += x;
    p->y += y;
    return TRUE;
}

// Returns the previous value. 0 is also the answer for a bad handle or an unknown index, so it
// does not tell failure from an old value of 0.
LONG SetWindowLongA(HWND w, int index, LONG value) {
    if (!platform::window_valid(w)) return 0;
    LONG prev = 0;
    switch (index) {
        case GWL_STYLE: {
            prev = w->style;
            // WS_CHILD stays as the window was made.
            w->style = (value & ~WS_CHILD) | (prev & WS_CHILD);
            bool shown = (w->style & WS_VISIBLE) != 0;
            // Changing WS_VISIBLE this way shows or hides the native window but sends no
            // WM_SHOWWINDOW and moves neither focus nor activation, unlike ShowWindow.
            if (!w->parent && w->native && shown != w->native_shown) {
                backend::window_show(w->native, shown);
                w->native_shown = shown;
            }
            break;
        }
        case GWL_EXSTYLE:
            prev = w->ex_style;
            w->ex_style = value;
            // The backend is asked just when the bit changed.
            if (!w->parent && ((prev ^ value) & WS_EX_TOPMOST)) {
                platform::set_topmost(w, (value & WS_EX_TOPMOST) != 0);
            }
            // The flag and the style bit say the same thing; DragAcceptFiles keeps them together
            // from its side.
            w->accept_files = (value & WS_EX_ACCEPTFILES) != 0;
            break;
        case GWL_ID:
            prev = w->id;
            w->id = value;
            break;
        case GWL_USERDATA:
            prev = w->user_data;
            w->user_data = value;
            break;
        default:
            return 0;  // no other index is kept
    }
    return prev;
}

LONG GetWindowLongA(HWND w, int index) {
    if (!platform::window_valid(w)) return 0;
    switch (index) {
        case GWL_STYLE:
            return w->style;
        case GWL_EXSTYLE:
            return w->ex_style;
        case GWL_ID:
            return w->id;
        case GWL_USERDATA:
            return w->user_data;
        default:
            return 0;
    }
}

HWND GetParent(HWND w) {
    if (!platform::window_valid(w)) return nullptr;
    if (w->parent) return w->parent;
    // An owner counts as parent for a popup alone; for other owned windows the answer is null,
    // while GetWindow with GW_OWNER still names it.
    if (w->style & WS_POPUP) return w->owner;
    return nullptr;
}

HWND GetWindow(HWND w, UINT relation) {
    if (!platform::window_valid(w)) return nullptr;
    if (relation == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
    if (relation == GW_OWNER) return w->owner;
    // Children are listed front first, top-level windows in creation order, so "next" means
    // further back for the former and newer for the latter.
    const std::vector<HWND>& sib = w->parent ? w->parent->children : ws.tops;
    // Found in any case, as a live window stands in its parent's list or in `tops`.
    auto it = std::find(sib.begin(), sib.end(), w);
    switch (relation) {
        case GW_HWNDFIRST:
            return sib.front();
        case GW_HWNDLAST:
            return sib.back();
        case GW_HWNDNEXT:
            return it + 1 == sib.end() ? nullptr : *(it + 1);
        case GW_HWNDPREV:
            return it == sib.begin() ? nullptr : *(it - 1);
        default:
            return nullptr;
    }
}

int GetDlgCtrlID(HWND w) {
    return platform::window_valid(w) && w->parent ? w->id : 0;
}

BOOL SetWindowTextA(HWND w, LPCSTR text) {
    if (!platform::window_valid(w)) return FALSE;
    // Sent as a message so that the window's procedure can handle or change it; DefWindowProcA is
    // what stores the text.
    return SendMessageA(w, WM_SETTEXT, 0, LPARAM(text)) ? TRUE : FALSE;
}

int GetWindowTextA(HWND w, LPSTR text, int capacity) {
    if (!text || capacity <= 0) return 0;
    // Even for an invalid window the caller gets a terminated, empty string.
    text[0] = 0;
    if (!platform::window_valid(w)) return 0;
    // One byte is kept for the final zero: "Hello" with a capacity of 4 gives "Hel" and returns 3.
    int n = std::min<int>(int(w->text.size()), capacity - 1);
    std::memcpy(text, w->text.data(), size_t(n));
    text[n] = 0;
    return n;
}

int GetWindowTextLengthA(HWND w) {
    return platform::window_valid(w) ? int(w->text.size()) : 0;
}

// A null name matches anything. The class compares without regard to case, the title exactly, and
// the oldest match wins.
HWND FindWindowA(LPCSTR class_name, LPCSTR window_name) {
    for (HWND t : ws.tops) {
        if (class_name && strcasecmp(t->cls->name.c_str(), class_name) != 0) continue;
        if (window_name && t->text != window_name) continue;
        return t;
    }
    return nullptr;
}

BOOL EnableWindow(HWND w, BOOL enable) {
    if (!platform::window_valid(w)) return FALSE;
    const bool was_disabled = (w->style & WS_DISABLED) != 0;
    // Already in the wanted state: no message is sent. The result tells whether the window was
    // disabled before the call.
    if (was_disabled == !enable) return was_disabled ? TRUE : FALSE;
    if (enable) {
        w->style &= ~WS_DISABLED;
    } else {
        // Whatever the window was doing with the mouse ends first (a capture it held).
        const uint64_t serial = w->serial;
        SendMessageA(w, WM_CANCELMODE, 0, 0);
        if (!platform::alive(w, serial)) return FALSE;
        w->style |= WS_DISABLED;
        // A disabled window cannot hold the focus, and neither may anything inside it.
        platform::lose_focus_within(w);
    }
    SendMessageA(w, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return was_disabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND w) {
    return platform::window_valid(w) && platform::enabled(w) ? TRUE : FALSE;
}

HWND SetFocus(HWND w) {
    HWND old = ws.focus;
    if (!w) {
        if (old) {
            ws.focus = nullptr;
            SendMessageA(old, WM_KILLFOCUS, 0, 0);
        }
        return old;
    }
    // The focus stays where it was when the window cannot take it.
    if (!platform::window_valid(w) || !platform::enabled(w)) return nullptr;
    HWND top = platform::top_level_of(w);
    if (top != ws.active) {
        const uint64_t serial = w->serial;
        platform::activate(top, WA_ACTIVE);  // its default handling may take the focus first
        // The procedures may have destroyed `w` or made another window active; the focus must not
        // go to a window outside the active one.
        if (!platform::alive(w, serial) || ws.active != top) return nullptr;
    }
    // Read again, because the activation may have moved the focus, perhaps to `w` itself.
    old = ws.focus;
    if (old == w) return old;
    ws.focus = w;
    if (platform::window_valid(old)) SendMessageA(old, WM_KILLFOCUS, WPARAM(w), 0);
    // The procedure losing the focus may have moved it on; then `w` is not told it has it.
    if (ws.focus == w) SendMessageA(w, WM_SETFOCUS, WPARAM(old), 0);
    return old;
}

HWND GetFocus() {
    return ws.focus;
}
HWND GetActiveWindow() {
    return ws.active;
}

HWND SetActiveWindow(HWND w) {
    if (!platform::window_valid(w)) return nullptr;
    HWND old = ws.active;
    platform::activate(w, WA_ACTIVE);
    // The window that was active before the call, null if there was none.
    return old;
}

BOOL SetForegroundWindow(HWND w) {
    if (!platform::window_valid(w)) return FALSE;
    platform::activate(w, WA_ACTIVE);
    return TRUE;
}

LRESULT DefWindowProcA(HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
    if (!platform::window_valid(w)) return 0;
    switch (message) {
        case WM_CLOSE:
            DestroyWindow(w);
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            // The pair marks the window as painted; without it WM_PAINT would keep coming for a
            // window that does not handle it.
            BeginPaint(w, &ps);
            EndPaint(w, &ps);
            return 0;
        }
        case WM_ERASEBKGND:
            return 0;  // no class brushes: nothing is erased
        case WM_CANCELMODE:
            if (GetCapture() == w) ReleaseCapture();
            return 0;
        case WM_ACTIVATE:
            // This is how a newly activated window gets the focus. activate has set `active` by
            // now, so SetFocus does not activate again.
            if (LOWORD(wparam) != WA_INACTIVE) SetFocus(w);
            return 0;
        case WM_RBUTTONUP: {
            // The button message has client coordinates, WM_CONTEXTMENU desktop ones.
            POINT p{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
            ClientToScreen(w, &p);
            SendMessageA(w, WM_CONTEXTMENU, WPARAM(w), MAKELPARAM(p.x, p.y));
            return 0;
        }
        case WM_CONTEXTMENU:
            // Passed up from parent to parent until a procedure handles it; it ends at the
            // top-level window.
            if (w->parent) return SendMessageA(w->parent, WM_CONTEXTMENU, wparam, lparam);
            return 0;
        case WM_SETTEXT: {
            const char* text = reinterpret_cast<const char*>(lparam);
            w->text = text ? text : "";
            // Before the native window exists the stored text is enough, as create_native makes
            // the title from it.
            if (!w->parent && w->native) {
                backend::window_set_title(w->native,
                                          platform::utf8_from_cp932(w->text.c_str()).c_str());
            }
            return TRUE;
        }
        default:
            return 0;
    }
}

HICON LoadIconA(HINSTANCE instance, LPCSTR name) {
    if (!instance) {
        // A stock icon without an image: create_native tests `image` and then sets no icon on the
        // native window.
        static IconRec application{nullptr};
        return name == IDI_APPLICATION ? &application : nullptr;
    }
    HRSRC found = FindResourceA(instance, name, RT_ICON);
    if (!found) return nullptr;
    const auto* image = static_cast<const IconImage*>(LockResource(LoadResource(instance, found)));
    return image ? platform::icon_for(image) : nullptr;
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
    static CursorRec arrow{0};
    return !instance && name == IDC_ARROW ? &arrow : nullptr;
}

// On success the region belongs to the window, which frees it when it is replaced or the window
// goes. A null region makes the window a plain rectangle again.
int SetWindowRgn(HWND w, HRGN region, BOOL redraw) {
    if (!platform::window_valid(w)) return 0;
    if (region &&
        (!platform::gdi_live(region) || region->kind != GDI_REGION || region->owned_by_window)) {
        return 0;
    }
    if (w->region) {
        platform::gdi_unregister(w->region);
        delete w->region;
    }
    w->region = region;
    if (region) region->owned_by_window = true;
    // A child's region has no native counterpart; hit_children consults it.
    if (!w->parent) platform::shape_native(w);
    if (redraw && platform::window_visible(w)) platform::invalidate_tree(w);
    // Redrawn, the window's frame is changed: the system tells it its place and size again
    // (WM_WINDOWPOSCHANGED, whose default handling sends WM_SIZE; the WM_SIZE is what a
    // program sees of it).
    if (redraw) {
        SendMessageA(w, WM_SIZE, SIZE_RESTORED,
                     MAKELPARAM(platform::width_of(w), platform::height_of(w)));
    }
    return 1;
}

HWND SetCapture(HWND w) {
    if (!platform::window_valid(w)) return nullptr;
    HWND old = ws.capture;
    // Changed before the old holder is told, so that GetCapture in its procedure names the new
    // one. Setting the same window again sends no message.
    ws.capture = w;
    backend::capture_mouse(platform::top_level_of(w)->native);
    if (old && old != w && platform::window_valid(old)) {
        SendMessageA(old, WM_CAPTURECHANGED, 0, LPARAM(w));
    }
    return old;
}

BOOL ReleaseCapture() {
    HWND old = ws.capture;
    if (!old) return TRUE;
    // Cleared before the message, so a procedure that releases the capture again finds nothing to
    // do.
    ws.capture = nullptr;
    backend::capture_mouse(nullptr);
    if (platform::window_valid(old)) SendMessageA(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() {
    return ws.capture;
}

BOOL GetCursorPos(POINT* p) {
    if (!p) return FALSE;
    if (platform::cursor_for_taken(p)) return TRUE;
    int x = 0, y = 0;
    backend::cursor_position(&x, &y);
    // Rounded down on both sides of zero: at scale 2, 7 becomes 3 and -3 becomes -2.
    p->x = platform::to_program(x);
    p->y = platform::to_program(y);
    return TRUE;
}

// Calls add up: hiding twice gives -2, and the cursor comes back with the second show, at 0. The
// backend is told just when the count crosses between -1 and 0.
int ShowCursor(BOOL show) {
    const bool was = ws.cursor_count >= 0;
    ws.cursor_count += show ? 1 : -1;
    const bool now = ws.cursor_count >= 0;
    if (was != now) backend::cursor_visible(now);
    return ws.cursor_count;
}

DWORD GetCurrentThreadId() {
    return platform::PROGRAM_THREAD;
}

DWORD GetWindowThreadProcessId(HWND w, DWORD* process_id) {
    if (!platform::window_valid(w)) return 0;
    // The process id is the real one, while the thread id is the layer's constant, the same that
    // GetCurrentThreadId and WM_ACTIVATEAPP give.
    if (process_id) *process_id = DWORD(getpid());
    return platform::PROGRAM_THREAD;
}

// Files are never dropped on our windows; the switch is only remembered.
void DragAcceptFiles(HWND window, BOOL accept) {
    if (!platform::window_valid(window)) return;
    // Both the flag and the style bit change, so that GetWindowLongA reports the same state.
    window->accept_files = accept != FALSE;
    if (accept) {
        window->ex_style |= WS_EX_ACCEPTFILES;
    } else {
        window->ex_style &= ~WS_EX_ACCEPTFILES;
    }
}

}  // namespace win
