// Device contexts, bitmaps and regions as GDI objects: their lifetimes, selection and clip,
// and where a DC draws (draw_target). The blits themselves are in blit.cpp.
#include <algorithm>

#include "platform/windowing/window_internal.h"

namespace platform {
namespace {

// Keeps the registry of DCs, bitmaps and regions that the win functions use to tell a live handle
// from a stale or unknown one. Creation adds a record, deletion removes and frees it, and the
// calls in between look the pointer up before reading through it. A bitmap and the memory DC
// holding it are linked both ways, through the DC's bitmap and the bitmap's selected_in, and both
// ends must change together. Drawing code asks draw_target_scaled where a DC's pixels, origin and
// clip lie, writes there, then reports through mark_drawn. Calls that change or free what
// held-back blits may still use run finish_blits first.
struct GdiState {
    std::vector<win::DcRec*> dcs;  // every live DC, memory and window ones
    std::vector<void*> objects;    // every live bitmap and region
};
GdiState gdi;

// This one shared bitmap is not in gdi.objects, so gdi_live rejects it. SelectObject and
// DeleteObject must therefore compare against its address before they ask gdi_live, and the stock
// flag keeps selected_in from being set or cleared on it.
win::BitmapRec* stock_bitmap() {
    static win::BitmapRec stock = [] {
        win::BitmapRec b;
        b.width = b.height = 1;
        b.pixels.assign(1, 0xFF000000u);
        b.stock = true;
        return b;
    }();
    return &stock;
}

void forget(std::vector<void*>& list, const void* p) {
    auto it = std::find(list.begin(), list.end(), p);
    if (it != list.end()) list.erase(it);
}

// The reserved byte is ignored and alpha is forced to full: red 0x12, green 0x34, blue 0x56 gives
// 0xFF123456.
uint32_t rgb_of(const win::RGBQUAD& q) {
    return 0xFF000000u | (uint32_t(q.rgbRed) << 16) | (uint32_t(q.rgbGreen) << 8) | q.rgbBlue;
}

}  // namespace

// Compares addresses only, so a deleted DC's handle can be tested without reading freed memory.
bool dc_live(const win::DcRec* dc) {
    return dc && std::find(gdi.dcs.begin(), gdi.dcs.end(), dc) != gdi.dcs.end();
}

void intersect(win::RECT& a, const win::RECT& b) {
    a.left = std::max(a.left, b.left);
    a.top = std::max(a.top, b.top);
    a.right = std::min(a.right, b.right);
    a.bottom = std::min(a.bottom, b.bottom);
    // Rectangles that do not meet collapse to an empty one instead of an inverted one: 0..10 with
    // 20..30 gives left 20, right 10, and right is then raised to 20.
    if (a.right < a.left) a.right = a.left;
    if (a.bottom < a.top) a.bottom = a.top;
}

bool memory_holding(const void* p, const uint8_t** start, size_t* size) {
    if (resource_holding(p, start, size)) return true;
    const auto* q = static_cast<const uint8_t*>(p);
    for (void* o : gdi.objects) {
        auto* b = static_cast<win::BitmapRec*>(o);
        // The kind test must come first, since the list also holds regions, which have none of the
        // bitmap fields read after it. Reading kind through BitmapRec relies on RegionRec keeping
        // it at the same place.
        if (b->kind != win::GDI_BITMAP || b->bits != 8 || b->indices.empty()) continue;
        const uint8_t* data = b->indices.data();
        // Half-open range: an address one past the last index byte does not belong to the bitmap.
        if (q >= data && q < data + b->indices.size()) {
            *start = data;
            *size = b->indices.size();
            return true;
        }
    }
    return false;
}

void gdi_register(void* object) {
    gdi.objects.push_back(object);
}
void gdi_unregister(const void* object) {
    forget(gdi.objects, object);
}

bool gdi_live(const void* object) {
    return object && std::find(gdi.objects.begin(), gdi.objects.end(), object) != gdi.objects.end();
}

// A window has at most one DC, made on first use and kept until free_window_dc or reset_gdi, so
// repeated calls return the same pointer.
win::DcRec* window_dc(win::HWND window) {
    if (!window->dc) {
        window->dc = new win::DcRec;
        window->dc->window = window;
        gdi.dcs.push_back(window->dc);
    }
    return window->dc;
}

void free_window_dc(win::HWND window) {
    if (!window->dc) return;
    finish_blits();
    auto it = std::find(gdi.dcs.begin(), gdi.dcs.end(), window->dc);
    if (it != gdi.dcs.end()) gdi.dcs.erase(it);
    delete window->dc;
    window->dc = nullptr;
}

// Numbers start at 1 and are not reused, so a 32-bit bitmap whose serial is unchanged has not been
// passed to mark_drawn since.
uint64_t next_serial() {
    static uint64_t last = 0;
    return ++last;
}

bool draw_target_scaled(win::HDC dc, DrawTarget* t, bool finish_held) {
    // Drawing that is not a logged blit: the DC's frame is no longer made of those alone.
    if (finish_held && dc && !dc->window) log_unlogged(dc);
    if (finish_held) finish_blits();
    if (!dc_live(dc)) return false;
    t->region = nullptr;
    t->scale = 1;
    t->bitmap = nullptr;
    if (dc->window) {
        win::HWND w = dc->window;
        if (!window_valid(w) || !window_visible(w)) return false;
        win::HWND top = top_level_of(w);
        int top_w = top->rect.right - top->rect.left, top_h = top->rect.bottom - top->rect.top;
        t->scale = top->surface_scale;
        // The surface must match the window's current size times its scale, or the stride and clip
        // computed below would not fit the buffer. A 100 x 50 window at scale 2 needs a 200 x 100
        // surface.
        if (top->surface_w != top_w * t->scale || top->surface_h != top_h * t->scale ||
            top_w <= 0 || top_h <= 0) {
            return false;
        }
        int ox, oy;
        offset_in_top_level(w, &ox, &oy);
        t->pixels = top->pixels;
        // Stride, origin and clip stay in unscaled window pixels up to the last step, so that they
        // can be combined with window, paint and region rectangles.
        t->stride = top_w;
        t->origin_x = ox;
        t->origin_y = oy;
        t->clip = {0, 0, top_w, top_h};
        // The window's client area and each parent's.
        for (win::HWND p = w; p && p != top; p = p->parent) {
            int px, py;
            offset_in_top_level(p, &px, &py);
            intersect(t->clip, {px, py, px + p->rect.right - p->rect.left,
                                py + p->rect.bottom - p->rect.top});
        }
        // paint_rect is relative to the window, so it is shifted by the window's offset in its
        // top-level before it narrows the clip.
        if (dc->painting) {
            intersect(t->clip, {ox + dc->paint_rect.left, oy + dc->paint_rect.top,
                                ox + dc->paint_rect.right, oy + dc->paint_rect.bottom});
        }
        t->top_level = top;
    } else {
        win::BitmapRec* b = dc->bitmap;
        if (!b || b->bits != 32) return false;
        t->pixels = b->pixels.data();
        t->stride = b->width;
        t->origin_x = t->origin_y = 0;
        t->clip = {0, 0, b->width, b->height};
        t->top_level = nullptr;
        t->bitmap = b;
    }
    // Clip regions are in DC coordinates. The bounds always narrow the clip; a region that is not
    // a plain rectangle is also passed on for row-by-row tests. That pointer leads into the DC
    // itself, so the target must not outlive the DC or a change of its clip.
    if (dc->clipped) {
        const win::RECT& b = dc->clip.bounds;
        intersect(t->clip, {b.left + t->origin_x, b.top + t->origin_y, b.right + t->origin_x,
                            b.bottom + t->origin_y});
        if (!dc->clip.is_rect) t->region = &dc->clip;
    }
    // Converts to surface pixels: at scale 2 a clip of {10, 5, 60, 30} becomes {20, 10, 120, 60}.
    // The region's spans are not converted, so whoever draws at a larger scale has to map them.
    if (t->scale > 1) {
        const int n = t->scale;
        t->stride *= n;
        t->origin_x *= n;
        t->origin_y *= n;
        t->clip = {t->clip.left * n, t->clip.top * n, t->clip.right * n, t->clip.bottom * n};
    }
    return true;
}

// For callers that draw one surface pixel per window pixel: a scaled surface yields false even
// though the target has been filled in.
bool draw_target(win::HDC dc, DrawTarget* t, bool finish_held) {
    return draw_target_scaled(dc, t, finish_held) && t->scale == 1;
}

void mark_drawn(const DrawTarget& t) {
    if (t.top_level) mark_surface(t.top_level, t.clip);  // the clip bounds whatever was drawn
    // The new serial marks the bitmap's contents as changed.
    if (t.bitmap) t.bitmap->serial = next_serial();
}

void reset_gdi() {
    forget_kept_pictures();
    for (win::DcRec* dc : gdi.dcs) {
        // Writes back through the window pointer, so the windows must still exist here. Clearing
        // the field lets window_dc make a new DC later.
        if (dc->window) dc->window->dc = nullptr;
        delete dc;
    }
    gdi.dcs.clear();
    for (void* o : gdi.objects) {
        if (static_cast<win::BitmapRec*>(o)->kind == win::GDI_BITMAP) {
            delete static_cast<win::BitmapRec*>(o);
        } else {
            delete static_cast<win::RegionRec*>(o);
        }
    }
    gdi.objects.clear();
}

}  // namespace platform

namespace win {

HDC GetDC(HWND window) {
    if (!platform::window_valid(window)) return nullptr;
    DcRec* dc = platform::window_dc(window);
    // The record is shared by everyone who takes this window's DC, so taking it again also resets
    // the clip and background mode an earlier caller set. With CS_OWNDC both persist between
    // calls.
    if (!(window->cls->style & CS_OWNDC)) {
        // A shared-style DC starts fresh each time it is taken.
        dc->clipped = false;
        dc->bk_mode = OPAQUE;
    }
    return dc;
}

// Only checks that the pair belongs together; the DC stays alive and registered.
int ReleaseDC(HWND window, HDC dc) {
    if (!platform::window_valid(window) || !platform::dc_live(dc) || dc->window != window) return 0;
    return 1;
}

HDC CreateCompatibleDC(HDC dc) {
    if (dc && !platform::dc_live(dc)) return nullptr;
    auto* m = new DcRec;
    m->bitmap = platform::stock_bitmap();
    platform::gdi.dcs.push_back(m);
    return m;
}

BOOL DeleteDC(HDC dc) {
    platform::finish_blits();  // it may draw through what changes here
    if (!platform::dc_live(dc) || dc->window) return FALSE;
    platform::log_forget(dc);
    // Without this the bitmap would keep pointing at a freed DC, and DeleteObject would go on
    // refusing it.
    if (dc->bitmap && !dc->bitmap->stock) dc->bitmap->selected_in = nullptr;
    platform::gdi.dcs.erase(std::find(platform::gdi.dcs.begin(), platform::gdi.dcs.end(), dc));
    delete dc;
    return TRUE;
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
    if ((dc && !platform::dc_live(dc)) || width <= 0 || height <= 0) return nullptr;
    auto* b = new BitmapRec;
    b->width = width;
    b->height = height;
    b->bits = 32;
    // Each factor is widened before multiplying, since a product such as 50000 x 50000 does not
    // fit in an int.
    b->pixels.assign(size_t(width) * size_t(height), 0xFF000000u);
    b->serial = platform::next_serial();
    platform::gdi_register(b);
    return b;
}

HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset) {
    (void)offset;
    if (bits) *bits = nullptr;
    if ((dc && !platform::dc_live(dc)) || !info || usage != DIB_RGB_COLORS || section) {
        return nullptr;  // file mappings are not supported
    }
    platform::DibLayout dib;
    if (!platform::dib_layout(info, nullptr, &dib) || info->bmiHeader.biBitCount != 8) {
        return nullptr;
    }
    const BITMAPINFOHEADER& h = info->bmiHeader;
    auto* b = new BitmapRec;
    b->width = h.biWidth;
    b->height = dib.height;
    b->bits = 8;
    b->bottom_up = h.biHeight > 0;
    b->stride = int(dib.stride);
    b->indices.assign(dib.image_bytes, 0);
    // All 256 entries are filled, so any index byte has a colour: with a 16-colour table, entries
    // 16 to 255 become opaque black.
    for (int i = 0; i < 256; ++i)
        b->palette[i] = i < dib.colours ? platform::rgb_of(dib.colour_table[i]) : 0xFF000000u;
    platform::gdi_register(b);
    // The caller writes pixels straight into this vector's storage, so indices must not be resized
    // while the bitmap lives.
    if (bits) *bits = b->indices.data();
    return b;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    platform::finish_blits();  // it may draw through what changes here
    if (!platform::dc_live(dc) || !object) return nullptr;
    if (object == platform::stock_bitmap()) {
        if (dc->window) return nullptr;
        platform::log_forget(dc);
        BitmapRec* prev = dc->bitmap;
        if (prev && !prev->stock) prev->selected_in = nullptr;
        dc->bitmap = platform::stock_bitmap();
        return prev;
    }
    if (!platform::gdi_live(object)) return nullptr;
    if (static_cast<BitmapRec*>(object)->kind == GDI_REGION) {
        int result = SelectClipRgn(dc, static_cast<RegionRec*>(object));
        // For a region the result is SelectClipRgn's code cast to a handle, not a previous object,
        // so it must not be selected back or dereferenced.
        return reinterpret_cast<HGDIOBJ>(intptr_t(result));
    }
    auto* b = static_cast<BitmapRec*>(object);
    if (dc->window) return nullptr;                              // windows draw into their surface
    if (b->selected_in && b->selected_in != dc) return nullptr;  // one DC at a time
    platform::log_forget(dc);
    BitmapRec* prev = dc->bitmap;
    // Has to run before selected_in is set below: when the same bitmap is selected again, prev and
    // b are one record and the later assignment must win.
    if (prev && !prev->stock) prev->selected_in = nullptr;
    dc->bitmap = b;
    b->selected_in = dc;
    return prev;
}

BOOL DeleteObject(HGDIOBJ object) {
    platform::finish_blits();  // it may draw through what changes here
    if (object == platform::stock_bitmap()) return TRUE;
    if (!platform::gdi_live(object)) return FALSE;
    if (static_cast<BitmapRec*>(object)->kind == GDI_REGION) {
        auto* r = static_cast<RegionRec*>(object);
        // A region that belongs to a window is not the caller's to free.
        if (r->owned_by_window) return FALSE;
        platform::forget(platform::gdi.objects, r);
        delete r;
        return TRUE;
    }
    auto* b = static_cast<BitmapRec*>(object);
    if (b->selected_in) return FALSE;  // still selected into a DC
    platform::forget(platform::gdi.objects, b);
    delete b;
    return TRUE;
}

int SelectClipRgn(HDC dc, HRGN region) {
    // What the log of repeated frames holds back keeps its own copies of the clips it draws
    // through: nothing is drawn first.
    const bool valid = platform::dc_live(dc) &&
                       (!region || (platform::gdi_live(region) && region->kind == GDI_REGION));
    // Runs before the DC's clip is altered, and only for arguments already found valid.
    if (valid) platform::log_clip(dc, region);
    if (!platform::dc_live(dc)) return ERROR;
    if (!region) {
        dc->clipped = false;
        return SIMPLEREGION;
    }
    if (!platform::gdi_live(region) || region->kind != GDI_REGION) return ERROR;
    // Copy-assignment keeps the DC's storage once it is large enough: no allocation per frame.
    dc->clip.top = region->top;
    dc->clip.rows = region->rows;
    dc->clip.bounds = region->bounds;
    dc->clip.is_rect = region->is_rect;
    dc->clip.row_first = region->row_first;
    dc->clip.spans = region->spans;
    dc->clipped = true;
    // An empty region still leaves the DC clipped, with empty bounds, so nothing is drawn until
    // another clip is set; passing a null region removes the clip instead.
    if (region->rows == 0) return NULLREGION;
    return region->is_rect ? SIMPLEREGION : COMPLEXREGION;
}

// Returns the previous mode, or 0 with nothing changed when the DC is not live or the mode is not
// one of the two accepted.
int SetBkMode(HDC dc, int mode) {
    if (!platform::dc_live(dc) || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    int prev = dc->bk_mode;
    dc->bk_mode = mode;
    return prev;
}

}  // namespace win
