// Device contexts, bitmaps and blits over 32-bit surfaces.
//
// The blits walk rows directly: each call turns the picture's palette into 32-bit pixels once,
// then applies the raster operation run by run inside the clip. Raster operations act on the
// whole 0xFFRRGGBB word, which is bitwise per colour channel.
#include <algorithm>
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>  // SSE2: part of every x86-64 processor
#endif

#include "platform/window_internal.h"

namespace platform {
namespace {

struct GdiState {
    std::vector<win::DcRec*> dcs;  // every live DC, memory and window ones
    std::vector<void*> objects;    // every live bitmap and region
    std::vector<uint32_t> row;     // scratch row for overlapping copies (kept, never shrunk)
};
GdiState gdi;

// One 1x1 opaque black bitmap shared by all memory DCs that have no other. It is not in
// gdi.objects, so gdi_live denies it and callers must compare with it first. Its selected_in stays
// unset, as many DCs hold it at once.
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

// Compares addresses without reading the record, so null or an already deleted DC can be asked
// about.
bool dc_live(const win::DcRec* dc) {
    return dc && std::find(gdi.dcs.begin(), gdi.dcs.end(), dc) != gdi.dcs.end();
}

// Takes the pointer off the list without freeing it; a pointer that is not there is ignored.
void forget(std::vector<void*>& list, const void* p) {
    auto it = std::find(list.begin(), list.end(), p);
    if (it != list.end()) list.erase(it);
}

void intersect(win::RECT& a, const win::RECT& b) {
    a.left = std::max(a.left, b.left);
    a.top = std::max(a.top, b.top);
    a.right = std::min(a.right, b.right);
    a.bottom = std::min(a.bottom, b.bottom);
    // Rectangles that do not meet give an empty one, not an inverted one: {0,0,10,10} with
    // {20,5,30,15} first gives right 10 below left 20, then {20,5,20,10}.
    if (a.right < a.left) a.right = a.left;
    if (a.bottom < a.top) a.bottom = a.top;
}

bool empty(const win::RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

// Red 0x12, green 0x34, blue 0x56 give 0xFF123456; the reserved byte is ignored and alpha is full.
uint32_t rgb_of(const win::RGBQUAD& q) {
    return 0xFF000000u | (uint32_t(q.rgbRed) << 16) | (uint32_t(q.rgbGreen) << 8) | q.rgbBlue;
}

enum Rop : int { ROP_COPY, ROP_PAINT, ROP_AND };

// 4-bit pictures are drawn from a table of pixel pairs, one 64-bit entry per source byte.
// Building one costs about as much as drawing a 29 x 19 picture, and a frame draws a few dozen
// pictures, often each with its own palette: the tables are kept, found again through a hash
// index of their palettes, so that every palette of a frame stays once its table is built.
constexpr int PAIR_TABLES = 64;  // tables kept; beyond that the oldest is replaced
constexpr int PAIR_INDEX = 256;  // hash index slots (open addressing), a power of two
struct PairTable {
    uint32_t palette[16];  // the 32-bit palette it was made from
    uint64_t pairs[256];   // source byte -> left pixel (low half), right pixel (high half)
    uint64_t hash = 0;     // palette_hash of `palette`
};
PairTable pair_tables[PAIR_TABLES];
int8_t pair_index[PAIR_INDEX];  // table number, or -1: a free slot
int pair_count = 0;             // tables in use
int pair_next = 0;              // the table to replace next once all are in use
bool pair_index_ready = false;  // pair_index has been cleared

uint64_t palette_hash(const uint32_t* pal) {
    uint64_t h = 0;
    for (int i = 0; i < 16; i += 2) {
        uint64_t v;
        std::memcpy(&v, pal + i, sizeof v);
        h = (h ^ v) * 0x9E3779B97F4A7C15ull;
    }
    return h ^ (h >> 29);
}

bool same_palette(const uint32_t* a, const uint32_t* b) {
    uint64_t diff = 0;
    for (int i = 0; i < 16; i += 2) {
        uint64_t x, y;
        std::memcpy(&x, a + i, sizeof x);
        std::memcpy(&y, b + i, sizeof y);
        diff |= x ^ y;
    }
    return diff == 0;
}

void index_pair_table(int table) {
    unsigned slot = unsigned(pair_tables[table].hash) & (PAIR_INDEX - 1);
    while (pair_index[slot] >= 0) slot = (slot + 1) & (PAIR_INDEX - 1);
    pair_index[slot] = int8_t(table);
}

const uint64_t* pairs_for(const uint32_t* pal) {
    if (!pair_index_ready) {
        std::memset(pair_index, -1, sizeof pair_index);
        pair_index_ready = true;
    }
    const uint64_t hash = palette_hash(pal);
    for (unsigned slot = unsigned(hash) & (PAIR_INDEX - 1); pair_index[slot] >= 0;
         slot = (slot + 1) & (PAIR_INDEX - 1)) {
        const PairTable& t = pair_tables[pair_index[slot]];
        if (t.hash == hash && same_palette(t.palette, pal)) return t.pairs;
    }
    const bool replacing = pair_count == PAIR_TABLES;
    const int table = replacing ? pair_next : pair_count++;
    if (replacing) pair_next = (pair_next + 1) % PAIR_TABLES;  // the oldest goes
    PairTable& t = pair_tables[table];
    std::memcpy(t.palette, pal, sizeof t.palette);
    for (int i = 0; i < 256; ++i) t.pairs[i] = uint64_t(pal[i >> 4]) | uint64_t(pal[i & 15]) << 32;
    t.hash = hash;
    if (replacing) {
        // Rare (more palettes in use than tables): index all again rather than delete one.
        std::memset(pair_index, -1, sizeof pair_index);
        for (int i = 0; i < PAIR_TABLES; ++i) index_pair_table(i);
    } else {
        index_pair_table(table);
    }
    return t.pairs;
}

// A colour table as 32-bit pixels: RGBQUAD's bytes (blue, green, red, reserved) read as one
// little-endian word are 0xXXRRGGBB already; only the top byte is replaced.
static_assert(std::endian::native == std::endian::little, "palette words are read little-endian");
void palette_of(const win::RGBQUAD* table, int colours, int entries, uint32_t* pal) {
    if (colours == 16) {  // the common full 4-bit table: a fixed count the compiler unrolls
        std::memcpy(pal, table, 16 * sizeof(uint32_t));
        for (int i = 0; i < 16; ++i) pal[i] = (pal[i] & 0x00FFFFFFu) | 0xFF000000u;
        return;
    }
    std::memcpy(pal, table, size_t(colours) * sizeof(uint32_t));
    for (int i = 0; i < colours; ++i) pal[i] = (pal[i] & 0x00FFFFFFu) | 0xFF000000u;
    for (int i = colours; i < entries; ++i) pal[i] = 0xFF000000u;
}

bool rop_of(win::DWORD rop, Rop* out) {
    switch (rop) {
        case win::SRCCOPY:
            *out = ROP_COPY;
            return true;
        case win::SRCPAINT:
            *out = ROP_PAINT;
            return true;
        case win::SRCAND:
            *out = ROP_AND;
            return true;
        default:
            return false;
    }
}

template <int R>
inline void apply(uint32_t& d, uint32_t s) {
    if constexpr (R == ROP_COPY) d = s;
    if constexpr (R == ROP_PAINT) d |= s;
    if constexpr (R == ROP_AND) d &= s;
}

// Four pixels (two source bytes) at a time: two pair entries make one 128-bit word, so each
// operation is one load, one OR/AND and one store per four pixels.
template <int R>
inline void quad4(uint32_t* d, const uint64_t* left, const uint64_t* right) {
#if defined(__SSE2__)
    // Both entries straight into the two halves of one register (movq, movhps).
    __m128i s = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(left));
    s = _mm_castps_si128(_mm_loadh_pi(_mm_castsi128_ps(s), reinterpret_cast<const __m64*>(right)));
    auto* q = reinterpret_cast<__m128i*>(d);
    if constexpr (R == ROP_PAINT) s = _mm_or_si128(s, _mm_loadu_si128(q));
    if constexpr (R == ROP_AND) s = _mm_and_si128(s, _mm_loadu_si128(q));
    _mm_storeu_si128(q, s);
#else
    uint64_t v[2];
    std::memcpy(v, d, sizeof v);
    if constexpr (R == ROP_COPY) v[0] = *left, v[1] = *right;
    if constexpr (R == ROP_PAINT) v[0] |= *left, v[1] |= *right;
    if constexpr (R == ROP_AND) v[0] &= *left, v[1] &= *right;
    std::memcpy(d, v, sizeof v);
#endif
}

// One run of `n` pixels from a 4-bit row starting at pixel `sx` (left pixel in the high nibble).
template <int R>
inline void row4(uint32_t* __restrict d, const uint8_t* __restrict src, int sx, int n,
                 const uint64_t* __restrict pairs) {
    const uint8_t* p = src + (sx >> 1);
    if (sx & 1) {
        apply<R>(*d++, uint32_t(pairs[*p++ & 15] >> 32));  // right half of byte 0x0N
        --n;
    }
    for (; n >= 8; n -= 8, d += 8, p += 4) {
        quad4<R>(d, &pairs[p[0]], &pairs[p[1]]);
        quad4<R>(d + 4, &pairs[p[2]], &pairs[p[3]]);
    }
    if (n >= 4) {
        quad4<R>(d, &pairs[p[0]], &pairs[p[1]]);
        d += 4;
        p += 2;
        n -= 4;
    }
    if (n >= 2) {
        uint64_t v, s = pairs[*p++];
        std::memcpy(&v, d, sizeof v);
        if constexpr (R == ROP_COPY) v = s;
        if constexpr (R == ROP_PAINT) v |= s;
        if constexpr (R == ROP_AND) v &= s;
        std::memcpy(d, &v, sizeof v);
        d += 2;
        n -= 2;
    }
    if (n > 0) apply<R>(*d, uint32_t(pairs[*p]));  // left half: the high nibble's colour
}

template <int R>
inline void row8(uint32_t* __restrict d, const uint8_t* __restrict src, int sx, int n,
                 const uint32_t* __restrict pal) {
    const uint8_t* p = src + sx;
    for (int i = 0; i < n; ++i) apply<R>(d[i], pal[p[i]]);
}

template <int R>
inline void row32(uint32_t* d, const uint32_t* s, int n) {
    if constexpr (R == ROP_COPY) {
        std::memmove(d, s, size_t(n) * sizeof(uint32_t));
    } else {
        for (int i = 0; i < n; ++i) apply<R>(d[i], s[i]);
    }
}

// Calls fn(y, x0, x1) for every run of `area` (surface coordinates, inside t.clip) that the
// DC's clip region lets through.
template <class F>
void for_each_run(const DrawTarget& t, const win::RECT& area, F fn) {
    if (!t.region) {
        for (int y = area.top; y < area.bottom; ++y) fn(y, int(area.left), int(area.right));
        return;
    }
    for (int y = area.top; y < area.bottom; ++y) {
        region_row_spans(*t.region, y - t.origin_y, area.left - t.origin_x, area.right - t.origin_x,
                         [&](int a, int b) { fn(y, a + t.origin_x, b + t.origin_x); });
    }
}

// A blit's rectangles: the destination in surface pixels and where its top-left pixel comes
// from in the source (top-down source coordinates). False when nothing is left after clipping.
bool clip_blit(const DrawTarget& t, int dx, int dy, int w, int h, int sx, int sy, int src_w,
               int src_h, win::RECT* area, int* src_x, int* src_y) {
    // Inside the source first.
    if (sx < 0) {
        dx -= sx;
        w += sx;
        sx = 0;
    }
    if (sy < 0) {
        dy -= sy;
        h += sy;
        sy = 0;
    }
    if (sx + w > src_w) w = src_w - sx;
    if (sy + h > src_h) h = src_h - sy;
    if (w <= 0 || h <= 0) return false;
    win::RECT r{dx + t.origin_x, dy + t.origin_y, dx + t.origin_x + w, dy + t.origin_y + h};
    win::RECT c = r;
    intersect(c, t.clip);
    if (empty(c)) return false;
    *area = c;
    *src_x = sx + (c.left - r.left);
    *src_y = sy + (c.top - r.top);
    return true;
}

}  // namespace

void gdi_register(void* object) {
    gdi.objects.push_back(object);
}
void gdi_unregister(const void* object) {
    forget(gdi.objects, object);
}

bool gdi_live(const void* object) {
    return object && std::find(gdi.objects.begin(), gdi.objects.end(), object) != gdi.objects.end();
}

// Made on first use and then kept, so a window has one DC record until free_window_dc or reset_gdi
// removes it.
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
    auto it = std::find(gdi.dcs.begin(), gdi.dcs.end(), window->dc);
    if (it != gdi.dcs.end()) gdi.dcs.erase(it);
    delete window->dc;
    window->dc = nullptr;
}

bool draw_target(win::HDC dc, DrawTarget* t) {
    if (!dc_live(dc)) return false;
    t->region = nullptr;
    if (dc->window) {
        win::HWND w = dc->window;
        if (!window_valid(w) || !window_visible(w)) return false;
        win::HWND top = top_level_of(w);
        int top_w = top->rect.right - top->rect.left, top_h = top->rect.bottom - top->rect.top;
        if (top->surface_w != top_w || top->surface_h != top_h || top_w <= 0 || top_h <= 0) {
            return false;
        }
        int ox, oy;
        offset_in_top_level(w, &ox, &oy);
        t->pixels = top->surface.data();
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
    }
    if (dc->clipped) {
        const win::RECT& b = dc->clip.bounds;
        intersect(t->clip, {b.left + t->origin_x, b.top + t->origin_y, b.right + t->origin_x,
                            b.bottom + t->origin_y});
        if (!dc->clip.is_rect) t->region = &dc->clip;
    }
    return true;
}

void mark_drawn(const DrawTarget& t) {
    if (t.top_level) mark_surface(t.top_level, t.clip);  // the clip bounds whatever was drawn
}

void reset_gdi() {
    for (win::DcRec* dc : gdi.dcs) {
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

using platform::DrawTarget;

HDC GetDC(HWND window) {
    if (!platform::window_valid(window)) return nullptr;
    DcRec* dc = platform::window_dc(window);
    // Repeated calls return the same record, so this reset also reaches anyone still using the DC
    // from an earlier call. With CS_OWNDC the clip and background mode persist.
    if (!(window->cls->style & CS_OWNDC)) {
        // A shared-style DC starts fresh each time it is taken.
        dc->clipped = false;
        dc->bk_mode = OPAQUE;
    }
    return dc;
}

// Only checks that the pair belongs together; the DC stays allocated for the next GetDC.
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
    if (!platform::dc_live(dc) || dc->window) return FALSE;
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
    // The sizes are widened before multiplying, since 50000 x 50000 would overflow an int.
    b->pixels.assign(size_t(width) * size_t(height), 0xFF000000u);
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
    const BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biBitCount != 8 || h.biCompression != BI_RGB || h.biWidth <= 0 || h.biHeight == 0 ||
        h.biHeight == INT32_MIN || h.biSize < sizeof(BITMAPINFOHEADER)) {
        return nullptr;
    }
    auto* b = new BitmapRec;
    b->width = h.biWidth;
    b->height = h.biHeight > 0 ? h.biHeight : -h.biHeight;
    b->bits = 8;
    b->bottom_up = h.biHeight > 0;
    b->stride = (b->width + 3) & ~3;
    b->indices.assign(size_t(b->stride) * size_t(b->height), 0);
    DWORD colours = h.biClrUsed ? std::min<DWORD>(h.biClrUsed, 256) : 256;
    const auto* table =
        reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const uint8_t*>(info) + h.biSize);
    for (DWORD i = 0; i < 256; ++i)
        b->palette[i] = i < colours ? platform::rgb_of(table[i]) : 0xFF000000u;
    platform::gdi_register(b);
    if (bits) *bits = b->indices.data();
    return b;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    if (!platform::dc_live(dc) || !object) return nullptr;
    if (object == platform::stock_bitmap()) {
        if (dc->window) return nullptr;
        BitmapRec* prev = dc->bitmap;
        if (prev && !prev->stock) prev->selected_in = nullptr;
        dc->bitmap = platform::stock_bitmap();
        return prev;
    }
    if (!platform::gdi_live(object)) return nullptr;
    if (static_cast<BitmapRec*>(object)->kind == GDI_REGION) {
        int result = SelectClipRgn(dc, static_cast<RegionRec*>(object));
        return reinterpret_cast<HGDIOBJ>(intptr_t(result));
    }
    auto* b = static_cast<BitmapRec*>(object);
    if (dc->window) return nullptr;                              // windows draw into their surface
    if (b->selected_in && b->selected_in != dc) return nullptr;  // one DC at a time
    BitmapRec* prev = dc->bitmap;
    if (prev && !prev->stock) prev->selected_in = nullptr;
    dc->bitmap = b;
    b->selected_in = dc;
    return prev;
}

BOOL DeleteObject(HGDIOBJ object) {
    if (object == platform::stock_bitmap()) return TRUE;
    if (!platform::gdi_live(object)) return FALSE;
    if (static_cast<BitmapRec*>(object)->kind == GDI_REGION) {
        auto* r = static_cast<RegionRec*>(object);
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
    if (region->rows == 0) return NULLREGION;
    return region->is_rect ? SIMPLEREGION : COMPLEXREGION;
}

// Returns the previous mode, or 0 on failure. The remembered target can stay, as it does not
// depend on the mode.
int SetBkMode(HDC dc, int mode) {
    if (!platform::dc_live(dc) || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    int prev = dc->bk_mode;
    dc->bk_mode = mode;
    return prev;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop) {
    platform::Rop r;
    if (!platform::rop_of(rop, &r) || !platform::dc_live(source)) return FALSE;
    DrawTarget t;
    if (!platform::draw_target(dest, &t)) return FALSE;
    // The source: a bitmap (32 or 8 bits) or a window's surface.
    const uint32_t* src_base = nullptr;  // the buffer the source pixels live in
    const uint32_t* src32 = nullptr;     // the source's logical (0, 0)
    const BitmapRec* src8 = nullptr;
    int src_stride = 0, src_w = 0, src_h = 0;
    if (source->window) {
        DrawTarget s;
        if (!platform::draw_target(source, &s)) return FALSE;
        src_base = s.pixels;
        src32 = s.pixels + s.origin_y * s.stride + s.origin_x;
        src_stride = s.stride;
        src_w = source->window->rect.right - source->window->rect.left;
        src_h = source->window->rect.bottom - source->window->rect.top;
    } else if (source->bitmap && source->bitmap->bits == 32) {
        src_base = src32 = source->bitmap->pixels.data();
        src_stride = src_w = source->bitmap->width;
        src_h = source->bitmap->height;
    } else if (source->bitmap && source->bitmap->bits == 8) {
        src8 = source->bitmap;
        src_w = src8->width;
        src_h = src8->height;
    } else {
        return FALSE;
    }
    win::RECT area;
    int fx, fy;
    if (!platform::clip_blit(t, x, y, width, height, sx, sy, src_w, src_h, &area, &fx, &fy)) {
        return TRUE;  // nothing visible: done
    }
    auto run = [&](auto rop_tag) {
        constexpr int R = decltype(rop_tag)::value;
        if (src8) {
            platform::for_each_run(t, area, [&](int yy, int x0, int x1) {
                int row = fy + (yy - area.top);
                const uint8_t* line =
                    src8->indices.data() +
                    size_t(src8->bottom_up ? src8->height - 1 - row : row) * src8->stride;
                platform::row8<R>(t.pixels + size_t(yy) * t.stride + x0, line,
                                  fx + (x0 - area.left), x1 - x0, src8->palette);
            });
            return;
        }
        // Source and destination in one buffer: rows in a safe order, and runs that are not
        // plain copies go through the scratch row.
        const bool same = src_base == t.pixels;
        auto source_row = [&](int yy, int x0) {
            return src32 + size_t(fy + (yy - area.top)) * src_stride + (fx + (x0 - area.left));
        };
        auto one_row = [&](int yy, int x0, int x1) {
            const uint32_t* s = source_row(yy, x0);
            uint32_t* d = t.pixels + size_t(yy) * t.stride + x0;
            if (same && R != platform::ROP_COPY) {
                auto& tmp = platform::gdi.row;
                if (tmp.size() < size_t(x1 - x0)) tmp.resize(size_t(x1 - x0));
                std::memcpy(tmp.data(), s, size_t(x1 - x0) * sizeof(uint32_t));
                s = tmp.data();
            }
            platform::row32<R>(d, s, x1 - x0);
        };
        if (same && source_row(area.top, area.left) < t.pixels + size_t(area.top) * t.stride) {
            for (int yy = area.bottom - 1; yy >= area.top; --yy) {
                win::RECT one{area.left, yy, area.right, yy + 1};
                platform::for_each_run(t, one, one_row);
            }
        } else {
            platform::for_each_run(t, area, one_row);
        }
    };
    switch (r) {
        case platform::ROP_COPY:
            run(std::integral_constant<int, platform::ROP_COPY>{});
            break;
        case platform::ROP_PAINT:
            run(std::integral_constant<int, platform::ROP_PAINT>{});
            break;
        case platform::ROP_AND:
            run(std::integral_constant<int, platform::ROP_AND>{});
            break;
    }
    platform::mark_drawn(t);
    return TRUE;
}

// For a bottom-up picture the source rectangle's (sx, sy) is its lower-left corner counted
// from the picture's bottom row, as the blit has always counted it.
int StretchDIBits(HDC dest, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh,
                  const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
    platform::Rop r;
    if (!bits || !info || usage != DIB_RGB_COLORS || !platform::rop_of(rop, &r)) return 0;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    const int bpp = h.biBitCount;
    if ((bpp != 4 && bpp != 8) || h.biCompression != BI_RGB || h.biWidth <= 0 || h.biHeight == 0 ||
        h.biHeight == INT32_MIN) {
        return 0;
    }
    if (dw != sw || dh != sh || dw <= 0 || dh <= 0) return 0;  // 1:1 only, no mirroring
    DrawTarget t;
    if (!platform::draw_target(dest, &t)) return 0;
    const int w = h.biWidth;
    const int ht = h.biHeight > 0 ? h.biHeight : -h.biHeight;
    const bool bottom_up = h.biHeight > 0;
    const size_t stride = size_t((w * bpp + 31) / 32) * 4;
    const int top_row = bottom_up ? ht - sy - sh : sy;  // top-down row of the source's top
    win::RECT area;
    int fx, fy;
    if (!platform::clip_blit(t, dx, dy, dw, dh, sx, top_row, w, ht, &area, &fx, &fy)) return dh;

    // The palette as 32-bit pixels, once per call.
    uint32_t pal[256];
    const int entries = 1 << bpp;
    const int colours = h.biClrUsed ? std::min<int>(int(h.biClrUsed), entries) : entries;
    const auto* table =
        reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const uint8_t*>(info) + h.biSize);
    platform::palette_of(table, colours, entries, pal);

    const uint64_t* pairs = bpp == 4 ? platform::pairs_for(pal) : nullptr;

    const auto* base = static_cast<const uint8_t*>(bits);
    // Source rows are walked by pointer from the area's top row, up the buffer when bottom-up.
    const uint8_t* first_line = base + size_t(bottom_up ? ht - 1 - fy : fy) * stride;
    const ptrdiff_t line_step = bottom_up ? -ptrdiff_t(stride) : ptrdiff_t(stride);
    auto run = [&](auto rop_tag, auto bpp_tag) {
        constexpr int R = decltype(rop_tag)::value;
        constexpr int B = decltype(bpp_tag)::value;
        auto one_row = [&](uint32_t* d, const uint8_t* line, int from, int n) {
            if constexpr (B == 4) {
                platform::row4<R>(d, line, from, n, pairs);
            } else {
                platform::row8<R>(d, line, from, n, pal);
            }
        };
        if (!t.region) {
            // The whole area: one span per row, no per-row lookups.
            const int n = area.right - area.left;
            const uint8_t* line = first_line;
            uint32_t* d = t.pixels + size_t(area.top) * t.stride + area.left;
            for (int yy = area.top; yy < area.bottom; ++yy, line += line_step, d += t.stride) {
                one_row(d, line, fx, n);
            }
            return;
        }
        platform::for_each_run(t, area, [&](int yy, int x0, int x1) {
            const uint8_t* line = first_line + ptrdiff_t(yy - area.top) * line_step;
            one_row(t.pixels + size_t(yy) * t.stride + x0, line, fx + (x0 - area.left), x1 - x0);
        });
    };
    using four = std::integral_constant<int, 4>;
    using eight = std::integral_constant<int, 8>;
    using copy = std::integral_constant<int, platform::ROP_COPY>;
    using paint = std::integral_constant<int, platform::ROP_PAINT>;
    using band = std::integral_constant<int, platform::ROP_AND>;
    switch (r) {
        case platform::ROP_COPY:
            bpp == 4 ? run(copy{}, four{}) : run(copy{}, eight{});
            break;
        case platform::ROP_PAINT:
            bpp == 4 ? run(paint{}, four{}) : run(paint{}, eight{});
            break;
        case platform::ROP_AND:
            bpp == 4 ? run(band{}, four{}) : run(band{}, eight{});
            break;
    }
    platform::mark_drawn(t);
    return dh;
}

}  // namespace win
