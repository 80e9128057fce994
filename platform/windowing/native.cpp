// The native side of the top-level windows: each gets its backend window when first shown,
// and whatever the program drew since the last turn of the queue is presented. Where the
// backend lends the pixels it shows, the surface moves into them after a present: the program
// draws on the screen's own pixels and a present only tells the desktop what changed.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/windowing/window_internal.h"

namespace platform {
namespace {

win::HWND focus_request = nullptr;  // ask the backend to focus it at the next turn

// A window's first place lies inside the desktop's work area, so that no part of a box or
// menu (its OK button) is off the screen: moved, never resized; one larger than the area keeps
// its top-left corner on the area's. The frame and caption the desktop adds count. Later moves
// (a drag) are the player's and stay as made.
void keep_in_work_area(win::HWND t) {
    const win::RECT a = work_area();
    if (a.right <= a.left || a.bottom <= a.top) return;
    const win::RECT m = frame_margins(t);
    const int width = t->rect.right - t->rect.left + m.left + m.right;
    const int height = t->rect.bottom - t->rect.top + m.top + m.bottom;
    const int x = std::max<int>(a.left, std::min<int>(t->rect.left - m.left, a.right - width));
    const int y = std::max<int>(a.top, std::min<int>(t->rect.top - m.top, a.bottom - height));
    t->rect = {x + m.left, y + m.top, x + m.left + t->rect.right - t->rect.left,
               y + m.top + t->rect.bottom - t->rect.top};
}

void create_native(win::HWND t) {
    // The first window the desktop sees fixes the scale; a window of the layer made before
    // then gets its surface at that scale now.
    decide_display_scale(std::max<int>(t->rect.bottom - t->rect.top, 1));
    fit_surface_scale(t);
    keep_in_work_area(t);
    const int n = display_scale();
    backend::NativeWindowDesc d{};
    d.x = t->rect.left * n;
    d.y = t->rect.top * n;
    d.width = std::max<int>(t->rect.right - t->rect.left, 1) * n;
    d.height = std::max<int>(t->rect.bottom - t->rect.top, 1) * n;
    d.zoom = n / t->surface_scale;
    std::string title = utf8_from_cp932(t->text.c_str());
    d.title = title.c_str();
    d.caption = (t->style & win::WS_CAPTION) == win::WS_CAPTION;
    d.popup = (t->style & win::WS_POPUP) != 0 || t->owner != nullptr;
    d.no_activate = (t->ex_style & win::WS_EX_NOACTIVATE) != 0;
    d.topmost = (t->ex_style & win::WS_EX_TOPMOST) != 0;
    d.owner = t->owner ? t->owner->native : nullptr;
    d.layer_window = t;
    t->native = backend::window_create(d);
    if (!t->native) {
        t->native_failed = true;
        return;
    }
    win::HICON icon = t->cls->small_icon ? t->cls->small_icon : t->cls->icon;
    if (icon && icon->image) {
        backend::window_set_icon(t->native, icon->image->rgba, icon->image->width,
                                 icon->image->height);
    }
    shape_native(t);
    backend::window_show(t->native, true);
    t->native_shown = true;
    mark_surface_all(t);  // presented whole just below
}

// Whether `w`, or a shown window inside it, still waits for its WM_PAINT.
bool paint_pending(win::HWND w) {
    if (!(w->style & win::WS_VISIBLE)) return false;
    if (w->update) return true;
    for (win::HWND c : w->children)
        if (paint_pending(c)) return true;
    return false;
}

// Gives the backend what was drawn since the last present.
void present(win::HWND t) {
    const win::RECT& d = t->dirty_rect;
    const bool drawn = d.left < d.right && d.top < d.bottom;
    if (t->surface_dirty || drawn) {
        // Only what was drawn since the last present goes to the desktop.
        backend::Area changed{0, 0, t->surface_w, t->surface_h};
        if (!t->surface_dirty) changed = {d.left, d.top, d.right, d.bottom};
        backend::window_present(t->native, t->pixels, t->surface_w, t->surface_h, t->surface_w,
                                changed);
        t->surface_dirty = false;
        t->dirty_rect = {0, 0, 0, 0};
    }
}

// After a present: the surface moves into the pixels the backend shows, when it lends them,
// so that the next presents copy nothing. False when the backend wanted lent pixels back:
// the layer has them in its own memory again, to be presented whole.
bool lend(win::HWND t) {
    uint32_t* lent = backend::window_lend(t->native, t->surface_w, t->surface_h);
    if (t->surface_lent) {
        if (lent == t->pixels) return true;
        take_back_surface(t);
        mark_surface_all(t);
        return false;
    }
    if (lent) {  // they hold the frame just presented
        t->pixels = lent;
        t->surface_lent = true;
        std::vector<uint32_t>().swap(t->surface);
    }
    return true;
}

}  // namespace

bool make_native(win::HWND t) {
    if (!t->native && !t->native_failed) create_native(t);
    return t->native != nullptr;
}

void sync_natives() {
    finish_blits();  // everything drawn is in the surfaces before they are presented
    for (win::HWND t : all_top_levels()) {
        const bool shown = (t->style & win::WS_VISIBLE) != 0;
        if (shown && !t->native && !t->native_failed) create_native(t);
        if (!t->native) continue;
        if (shown != t->native_shown) {
            backend::window_show(t->native, shown);
            t->native_shown = shown;
        }
        if (shown) {
            // A window is shown only as its paints left it: while a paint of it or of a
            // child is due (it comes in this turn of the queue), the surface may hold a
            // half-made frame: black before the first paint, the frame's skin over the play
            // screen between the frame's paint and its child's.
            if (paint_pending(t)) continue;
            present(t);
            if (!lend(t)) {
                // The backend asked for its pixels back: shown whole from the layer's own.
                present(t);
                lend(t);
            }
        }
    }
    if (focus_request) {
        if (!window_valid(focus_request) || focus_request->native_failed) {
            focus_request = nullptr;
        } else if (focus_request->native) {
            win::HWND t = focus_request;
            focus_request = nullptr;
            backend::window_focus(t->native);
        }
    }
}

void request_focus(win::HWND top) {
    focus_request = top;
}

void cancel_focus_request(win::HWND window) {
    if (!window || focus_request == window) focus_request = nullptr;
}

}  // namespace platform
