// The browser backend's windows: one canvas of the page per native window, placed over the
// page, transparent outside the window's outline; the window under the pointer is found here
// from the outlines, as a desktop would.
#include <emscripten.h>

#include <algorithm>
#include <cstring>

#include "platform/web/web_internal.h"

// ---- The page's side (page/vornik.js: VORNIK_PAGE) ------------------------------------------
// clang-format off
EM_JS(void, page_create, (int id, int width, int height, int zoom, int popup, int caption,
                         const char* title), {
    VORNIK_PAGE.create(id, width, height, zoom, popup != 0, caption != 0, UTF8ToString(title));
});
EM_JS(void, page_caption, (int id, const char* title), {
    VORNIK_PAGE.caption(id, UTF8ToString(title));
});
EM_JS(void, page_destroy, (int id), { VORNIK_PAGE.destroy(id); });
EM_JS(void, page_show, (int id, int shown), { VORNIK_PAGE.show(id, shown != 0); });
EM_JS(void, page_place, (int id, int x, int y, int width, int height), {
    VORNIK_PAGE.place(id, x, y, width, height);
});
EM_JS(void, page_anchor, (int x, int y, int width, int height), {
    VORNIK_PAGE.set_anchor(x, y, width, height);
});
EM_JS(void, page_stack, (int id, int order), { VORNIK_PAGE.stack(id, order); });
EM_JS(void, page_shape, (int id, const uint8_t* mask, int width, int height), {
    VORNIK_PAGE.shape(id, mask, width, height);
});
EM_JS(void, page_present, (int id, const uint32_t* pixels, int width, int height, int stride,
                           int left, int top, int right, int bottom), {
    VORNIK_PAGE.present(id, pixels, width, height, stride, left, top, right, bottom);
});
EM_JS(void, page_title, (const char* utf8), { document.title = UTF8ToString(utf8); });
EM_JS(void, page_icon, (const uint8_t* rgba, int width, int height), {
    VORNIK_PAGE.icon(rgba, width, height);
});
EM_JS(void, page_cursor, (int visible), { VORNIK_PAGE.cursor(visible != 0); });
EM_JS(int, page_zoom_now, (), { return VORNIK_PAGE.zoom; });
EM_JS(int, page_has_focus, (), { return document.hasFocus() ? 1 : 0; });
EM_JS(void, page_area, (int* out), { VORNIK_PAGE.area(out); });
// clang-format on

namespace {

constexpr int WINDOWS_MAX = 64;  // live native windows at once: the frame, a box, a menu...

struct Windows {
    backend::NativeWindow* live[WINDOWS_MAX] = {};
    int next_id = 1;
    uint64_t next_raise = 0;
    bool anchored = false;  // the page knows where the frame first stood
    backend::NativeWindow* focus = nullptr;
    backend::NativeWindow* restore = nullptr;  // had the focus when the page lost it
    bool cursor_shown = true;
};
Windows ws;

// The stacking the page shows: topmost windows over the rest, popups over what they belong to
// (by being raised after it), else the order of raising.
void restack() {
    backend::NativeWindow* order[WINDOWS_MAX];
    int n = 0;
    for (backend::NativeWindow* w : ws.live)
        if (w) order[n++] = w;
    std::sort(order, order + n, [](const backend::NativeWindow* a, const backend::NativeWindow* b) {
        if (a->topmost != b->topmost) return b->topmost;
        return a->raised < b->raised;
    });
    for (int i = 0; i < n; ++i) page_stack(order[i]->id, i + 1);
}

void raise(backend::NativeWindow* w) {
    w->raised = ++ws.next_raise;
    // What belongs to it stays above it.
    for (backend::NativeWindow* o : ws.live)
        if (o && o->owner == w) o->raised = ++ws.next_raise;
    restack();
}

}  // namespace

namespace web_backend {

backend::NativeWindow* window_at(int x, int y) {
    backend::NativeWindow* best = nullptr;
    for (backend::NativeWindow* w : ws.live) {
        if (!w || !w->shown) continue;
        const int cx = x - w->x, cy = y - w->y;
        if (cx < 0 || cy < 0 || cx >= w->width || cy >= w->height) continue;
        if (!w->mask.empty() && !w->mask[size_t(cy) * size_t(w->width) + size_t(cx)]) continue;
        if (!best || (w->topmost && !best->topmost) ||
            (w->topmost == best->topmost && w->raised > best->raised))
            best = w;
    }
    return best;
}

backend::NativeWindow* window_by_id(int id) {
    for (backend::NativeWindow* w : ws.live)
        if (w && w->id == id) return w;
    return nullptr;
}

bool is_live(const backend::NativeWindow* w) {
    if (!w) return false;
    for (backend::NativeWindow* o : ws.live)
        if (o == w) return true;
    return false;
}

backend::NativeWindow* focus_holder() {
    return ws.focus;
}

void set_focus_holder(backend::NativeWindow* w) {
    if (!w && ws.focus) ws.restore = ws.focus;
    ws.focus = w;
    if (w) raise(w);
}

backend::NativeWindow* focus_to_restore() {
    if (is_live(ws.restore) && ws.restore->shown) return ws.restore;
    backend::NativeWindow* best = nullptr;
    for (backend::NativeWindow* w : ws.live)
        if (w && w->shown && !w->no_activate && (!best || w->raised > best->raised)) best = w;
    return best;
}

int layer_windows(void** out, int capacity) {
    int n = 0;
    for (backend::NativeWindow* w : ws.live)
        if (w && n < capacity) out[n++] = w->layer_window;
    return n;
}

int page_zoom() {
    return std::max(page_zoom_now(), 1);
}

}  // namespace web_backend

namespace backend {

NativeWindow* window_create(const NativeWindowDesc& d) {
    int slot = -1;
    for (int i = 0; i < WINDOWS_MAX; ++i)
        if (!ws.live[i]) {
            slot = i;
            break;
        }
    if (slot < 0) return nullptr;
    auto* w = new NativeWindow;
    w->id = ws.next_id++;
    w->x = d.x;
    w->y = d.y;
    w->width = std::max(d.width, 1);
    w->height = std::max(d.height, 1);
    w->popup = d.popup;
    w->no_activate = d.no_activate;
    w->topmost = d.topmost;
    w->owner = d.owner;
    w->layer_window = d.layer_window;
    w->zoom = std::max(d.zoom, 1);
    ws.live[slot] = w;
    // The program's first own window is the frame: the page is laid out around it.
    if (!ws.anchored && !d.popup) {
        ws.anchored = true;
        page_anchor(w->x, w->y, w->width, w->height);
    }
    page_create(w->id, w->width, w->height, w->zoom, d.popup ? 1 : 0, d.caption ? 1 : 0,
                d.title ? d.title : "");
    page_place(w->id, w->x, w->y, w->width, w->height);
    if (!d.popup && d.title) page_title(d.title);
    return w;
}

void window_destroy(NativeWindow* w) {
    for (NativeWindow*& o : ws.live) {
        if (o == w) o = nullptr;
        if (o && o->owner == w) o->owner = nullptr;
    }
    if (ws.focus == w) ws.focus = nullptr;
    if (ws.restore == w) ws.restore = nullptr;
    page_destroy(w->id);
    delete w;
}

void window_show(NativeWindow* w, bool shown) {
    if (shown && !w->shown) raise(w);
    w->shown = shown;
    page_show(w->id, shown ? 1 : 0);
    if (!shown && ws.focus == w) {
        ws.focus = nullptr;
        Event e{};
        e.kind = EVENT_FOCUS;
        e.window = nullptr;
        web_backend::push_event(e);
    }
}

void window_move(NativeWindow* w, int x, int y) {
    w->x = x;
    w->y = y;
    page_place(w->id, x, y, w->width, w->height);
}

void window_resize(NativeWindow* w, int width, int height) {
    w->width = std::max(width, 1);
    w->height = std::max(height, 1);
    w->mask.clear();
    page_shape(w->id, nullptr, 0, 0);
    page_place(w->id, w->x, w->y, w->width, w->height);
}

void window_set_topmost(NativeWindow* w, bool topmost) {
    w->topmost = topmost;
    restack();
}

void window_set_title(NativeWindow* w, const char* title) {
    if (!title) return;
    if (!w->popup) page_title(title);
    page_caption(w->id, title);
}

void window_set_shape(NativeWindow* w, const uint8_t* mask, int width, int height) {
    if (!mask || width != w->width || height != w->height) {
        w->mask.clear();
        page_shape(w->id, nullptr, 0, 0);
        return;
    }
    w->mask.assign(mask, mask + size_t(width) * size_t(height));
    if (w->zoom == 1) {
        page_shape(w->id, mask, width, height);
        return;
    }
    // The canvas holds the presented pixels: the outline at their size, one byte each.
    const int sw = std::max(width / w->zoom, 1), sh = std::max(height / w->zoom, 1);
    std::vector<uint8_t> small(size_t(sw) * size_t(sh));
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x)
            small[size_t(y) * size_t(sw) + size_t(x)] =
                w->mask[size_t(y * w->zoom) * size_t(width) + size_t(x * w->zoom)];
    page_shape(w->id, small.data(), sw, sh);
}

void window_set_icon(NativeWindow* w, const uint8_t* rgba, int width, int height) {
    if (!w->popup && rgba && width > 0 && height > 0) page_icon(rgba, width, height);
}

void window_focus(NativeWindow* w) {
    if (w->no_activate || !w->shown) return;
    raise(w);
    if (!page_has_focus() || ws.focus == w) return;
    web_backend::set_focus_holder(w);
    Event e{};
    e.kind = EVENT_FOCUS;
    e.window = w;
    web_backend::push_event(e);
}

void window_present(NativeWindow* w, const uint32_t* pixels, int width, int height, int stride,
                    const Area& changed) {
    const int left = std::max(changed.left, 0), top = std::max(changed.top, 0);
    const int right = std::min(changed.right, width), bottom = std::min(changed.bottom, height);
    if (left >= right || top >= bottom) return;
    page_present(w->id, pixels, width, height, stride, left, top, right, bottom);
}

// The page keeps its own copy of each frame (in the canvas): nothing to lend.
uint32_t* window_lend(NativeWindow*, int, int) {
    return nullptr;
}
void window_unlend(NativeWindow*) {}

// The layer keeps its own scale at 1: the page enlarges whole pixels itself (page_zoom).
Density desktop_density() {
    return Density{0, 0};
}

// The page is the desktop: the part of the screen it shows.
WorkArea desktop_work_area() {
    int area[4] = {0, 0, 0, 0};  // x, y, width, height
    page_area(area);
    return WorkArea{area[0], area[1], area[2], area[3]};
}

void cursor_visible(bool visible) {
    if (visible == ws.cursor_shown) return;
    ws.cursor_shown = visible;
    page_cursor(visible ? 1 : 0);
}

}  // namespace backend
