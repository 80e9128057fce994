// BitBlt and StretchDIBits over 32-bit surfaces: the blit kernels.
//
// The blits walk rows directly: each call turns the picture's palette into 32-bit pixels once,
// then applies the raster operation run by run inside the clip. Raster operations act on the
// whole 0xFFRRGGBB word, which is bitwise per colour channel.
#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/windowing/window_internal.h"

namespace platform {
namespace {

std::vector<uint32_t> scratch_row;  // for overlapping copies (kept, never shrunk)

enum Rop : int { ROP_COPY, ROP_PAINT, ROP_AND };

// 4-bit pictures are drawn from a table of pixel pairs, one 64-bit entry per source byte, made
// from the palette for each call that draws from the rows (the pictures of the resources are
// drawn from what is kept of them).
const uint64_t* pairs_for(const uint32_t* pal) {
    static uint64_t pairs[256];  // source byte -> left pixel (low half), right pixel (high half)
    for (int i = 0; i < 256; ++i) pairs[i] = uint64_t(pal[i >> 4]) | uint64_t(pal[i & 15]) << 32;
    return pairs;
}

// A colour table as 32-bit pixels: RGBQUAD's bytes (blue, green, red, reserved) read as one
// little-endian word are 0xXXRRGGBB already; only the top byte is replaced.
static_assert(std::endian::native == std::endian::little, "palette words are read little-endian");
void palette_of(const win::RGBQUAD* table, int colours, int entries, uint32_t* pal) {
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

// Four pixels (two source bytes) at a time: two pair entries.
template <int R>
inline void quad4(uint32_t* d, const uint64_t* left, const uint64_t* right) {
    uint64_t v[2];
    std::memcpy(v, d, sizeof v);
    if constexpr (R == ROP_COPY) v[0] = *left, v[1] = *right;
    if constexpr (R == ROP_PAINT) v[0] |= *left, v[1] |= *right;
    if constexpr (R == ROP_AND) v[0] &= *left, v[1] &= *right;
    std::memcpy(d, v, sizeof v);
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

// The kept pictures' kernels over blocks of rows: `rows` rows of `n` pixels, destination and
// source rows `ds` and `ss` pixels apart. A frame runs them a few hundred times over short rows,
// so they are plain loops the compiler vectorises; on x86-64 it also builds an AVX2 version
// (eight pixels per operation) that is chosen once at start where the processor has it. Not
// under the thread sanitizer: the choice runs before its runtime is ready, and crashes.
#if defined(__x86_64__) && defined(__ELF__) && !defined(VORNIK_NO_CPU_DISPATCH) && \
    !defined(__SANITIZE_THREAD__)
#define ROW_KERNEL __attribute__((target_clones("avx2", "default")))
#else
#define ROW_KERNEL
#endif

void copy_block(uint32_t* __restrict d, size_t ds, const uint32_t* __restrict s, size_t ss, int n,
                int rows) {
    const size_t bytes = size_t(n) * sizeof(uint32_t);
    if (ds == size_t(n) && ss == size_t(n)) {
        std::memcpy(d, s, bytes * size_t(rows));  // both blocks are contiguous: one copy
        return;
    }
    for (int y = 0; y < rows; ++y, d += ds, s += ss) std::memcpy(d, s, bytes);
}

// Eight pixels as one vector: one AVX2 register, or two SSE2 registers in the default build.
// The vectors never cross a call whose ABI matters (all of this is internal to the file), so
// GCC's note that passing them changes with AVX does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"
typedef uint32_t Pixels8 __attribute__((vector_size(32)));
inline Pixels8 load8(const uint32_t* p) {
    Pixels8 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void store8(uint32_t* p, const Pixels8& v) {
    std::memcpy(p, &v, sizeof v);
}

// One row of `n` pixels, eight at a time: `eight(i)` computes pixels i..i+7 from what they
// hold now, `one(i)` does a single pixel. A row whose length is not a multiple of eight ends
// with its last eight pixels, overlapping the ones before: they are computed first, before
// anything in the row is written, so they come out as the loop makes them, and no load waits
// for a store it half overlaps.
template <class Eight, class One>
inline void row_by_8(uint32_t* d, int n, Eight eight, One one) {
    if (n < 8) {
        for (int i = 0; i < n; ++i) one(i);
        return;
    }
    const bool ragged = n % 8 != 0;
    const Pixels8 last = ragged ? eight(n - 8) : Pixels8{};
    for (int i = 0; i + 8 <= n; i += 8) store8(d + i, eight(i));
    if (ragged) store8(d + n - 8, last);
}

ROW_KERNEL void or_block(uint32_t* __restrict d, size_t ds, const uint32_t* __restrict s, size_t ss,
                         int n, int rows) {
    for (int y = 0; y < rows; ++y, d += ds, s += ss) {
        row_by_8(
            d, n, [&](int i) { return load8(d + i) | load8(s + i); }, [&](int i) { d[i] |= s[i]; });
    }
}

ROW_KERNEL void and_block(uint32_t* __restrict d, size_t ds, const uint32_t* __restrict s,
                          size_t ss, int n, int rows) {
    for (int y = 0; y < rows; ++y, d += ds, s += ss) {
        row_by_8(
            d, n, [&](int i) { return load8(d + i) & load8(s + i); }, [&](int i) { d[i] &= s[i]; });
    }
}

// Pictures whose rows lie in the program's resources never change: each is converted to
// 32-bit pixels the first time it is drawn and kept, with the header and colours it was
// converted with, so that later draws are plain 32-bit row operations. The store is fixed
// (nothing is allocated while the program runs); a picture that does not fit is drawn from
// its 4-bit or 8-bit rows as before.
constexpr int KEPT_PICTURES = 256;  // pictures kept
constexpr int KEPT_SLOTS = 512;     // records (open addressing by `bits`), a power of two
constexpr size_t KEPT_PIXELS = size_t(1) << 19;  // 2 MiB of pixels for all of them
constexpr int KEPT_TABLE = 16;                   // colours kept in the record itself
// What a draw reads of a kept picture fills two cache lines: the key, the header and the
// first colours. A longer colour table keeps the rest in the store, in front of the pixels.
struct alignas(64) KeptPicture {
    const void* bits;                // the rows' address in the resource: the key
    const win::BITMAPINFO* info;     // where the header was last checked (dib_layout)
    uint32_t* pixels;                // width x rows, rows from the top
    win::BITMAPINFOHEADER header;    // the header it was converted with
    win::RGBQUAD table[KEPT_TABLE];  // the first colours it was converted with
};
static_assert(sizeof(KeptPicture) == 128, "a kept picture's record is two cache lines");
struct alignas(64) KeptStore {
    KeptPicture pictures[KEPT_SLOTS];  // found by hashing `bits`; null `bits`: free
    int count = 0;
    size_t used = 0;          // pixels of `store` handed out
    uint64_t generation = 0;  // the resource table's generation they came from
    alignas(64) uint32_t store[KEPT_PIXELS];
};
KeptStore kept;

// Rows and colour table entries of a picture whose header dib_layout accepted.
int rows_of(const win::BITMAPINFOHEADER& h) {
    return h.biHeight > 0 ? h.biHeight : -h.biHeight;
}
// Pixels from one kept row to the next: the rows are packed.
size_t stride_of(const win::BITMAPINFOHEADER& h) {
    return size_t(h.biWidth);
}
int colours_of(const win::BITMAPINFOHEADER& h) {
    const win::DWORD entries = win::DWORD(1) << h.biBitCount;
    return h.biClrUsed == 0 || h.biClrUsed > entries ? int(entries) : int(h.biClrUsed);
}

void frame_log_forget();  // the log of repeated frames (below) holds kept pixels' addresses

void forget_kept_now() {
    frame_log_forget();
    kept.count = 0;
    kept.used = 0;
    for (KeptPicture& k : kept.pictures) k.bits = nullptr;
    kept.generation = resource_generation();
}

unsigned kept_slot_of(const void* bits) {
    return unsigned((uint64_t(uintptr_t(bits)) * 0x9E3779B97F4A7C15ull) >> 40) & (KEPT_SLOTS - 1);
}

// The kept picture's header and colour table equal `h` and `table`.
bool same_picture(const KeptPicture& k, const win::BITMAPINFOHEADER& h, const win::RGBQUAD* table) {
    if (std::memcmp(&k.header, &h, sizeof h) != 0) return false;
    const int colours = colours_of(h);
    if (colours == KEPT_TABLE) return std::memcmp(k.table, table, sizeof k.table) == 0;
    if (colours < KEPT_TABLE)
        return std::memcmp(k.table, table, size_t(colours) * sizeof(win::RGBQUAD)) == 0;
    const auto* rest = reinterpret_cast<const win::RGBQUAD*>(k.pixels) - (colours - KEPT_TABLE);
    return std::memcmp(k.table, table, sizeof k.table) == 0 &&
           std::memcmp(rest, table + KEPT_TABLE,
                       size_t(colours - KEPT_TABLE) * sizeof(win::RGBQUAD)) == 0;
}

// Where the hash walk for `bits` starts; the store is emptied first when the resources it
// was converted from are gone.
unsigned first_kept_slot(const void* bits) {
    if (kept.generation != resource_generation()) {
        finish_blits();  // what the log holds back reads the store
        forget_kept_now();
    }
    return kept_slot_of(bits);
}

// The kept picture drawn before from these rows with this header at `info`, its header and
// colour table unchanged: what dib_layout found for them then holds now, so the header is not
// checked again. Null otherwise.
KeptPicture* kept_for(const void* bits, const win::BITMAPINFO* info) {
    for (unsigned slot = first_kept_slot(bits); kept.pictures[slot].bits;
         slot = (slot + 1) & (KEPT_SLOTS - 1)) {
        KeptPicture& k = kept.pictures[slot];
        if (k.bits == bits && k.info == info &&
            same_picture(k, info->bmiHeader,
                         reinterpret_cast<const win::RGBQUAD*>(
                             reinterpret_cast<const uint8_t*>(info) + k.header.biSize))) {
            return &k;
        }
    }
    return nullptr;
}

// The kept picture of `bits` with the header and colour table that dib_layout has just checked
// at `info`, or null with the free slot where it belongs in `free_slot`.
KeptPicture* find_kept(const void* bits, const win::BITMAPINFO* info, const DibLayout& dib,
                       unsigned* free_slot) {
    unsigned slot = first_kept_slot(bits);
    for (; kept.pictures[slot].bits; slot = (slot + 1) & (KEPT_SLOTS - 1)) {
        KeptPicture& k = kept.pictures[slot];
        if (k.bits == bits && same_picture(k, info->bmiHeader, dib.colour_table)) {
            k.info = info;
            return &k;
        }
    }
    *free_slot = slot;
    return nullptr;
}

// Converts and keeps a picture that find_kept did not have (`slot` is the free slot it
// found); null when the store is full. Out of line: it runs once per picture.
[[gnu::noinline]] const KeptPicture* keep_picture(const void* bits, const win::BITMAPINFO* info,
                                                  const DibLayout& dib, const uint32_t* pal,
                                                  const uint64_t* pairs, unsigned slot) {
    const win::BITMAPINFOHEADER& h = info->bmiHeader;
    const size_t extra = dib.colours > KEPT_TABLE ? size_t(dib.colours - KEPT_TABLE) : 0;
    const size_t stride = stride_of(h);
    const size_t size = stride * size_t(dib.height);
    // The colours past the record's, right in front of the rows.
    const size_t at = kept.used + extra;
    if (kept.count == KEPT_PICTURES || 2 * (kept.count + 1) > KEPT_SLOTS || at > KEPT_PIXELS ||
        size > KEPT_PIXELS - at) {
        return nullptr;
    }
    KeptPicture& k = kept.pictures[slot];
    k.bits = bits;
    k.info = info;
    k.header = h;
    const int first = dib.colours < KEPT_TABLE ? dib.colours : KEPT_TABLE;
    std::memcpy(k.table, dib.colour_table, size_t(first) * sizeof(win::RGBQUAD));
    k.pixels = kept.store + at;
    if (extra > 0) {  // the rest, in front of the pixels
        std::memcpy(k.pixels - extra, dib.colour_table + KEPT_TABLE, extra * sizeof(win::RGBQUAD));
    }
    const auto* base = static_cast<const uint8_t*>(bits);
    for (int y = 0; y < dib.height; ++y) {
        const uint8_t* line = base + size_t(h.biHeight > 0 ? dib.height - 1 - y : y) * dib.stride;
        uint32_t* d = k.pixels + size_t(y) * stride;
        if (h.biBitCount == 4) {
            row4<ROP_COPY>(d, line, 0, h.biWidth, pairs);
        } else {
            row8<ROP_COPY>(d, line, 0, h.biWidth, pal);
        }
    }
    kept.used = at + size;
    ++kept.count;
    return &k;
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
// Worked in 64 bits: coordinates anywhere in the int range neither wrap nor draw.
[[gnu::always_inline]] inline bool clip_blit(const DrawTarget& t, int dx, int dy, int w, int h,
                                             int sx, int sy, int src_w, int src_h, win::RECT* area,
                                             int* src_x, int* src_y) {
    int64_t x = dx, y = dy, width = w, height = h, from_x = sx, from_y = sy;
    // Inside the source first.
    if (from_x < 0) {
        x -= from_x;
        width += from_x;
        from_x = 0;
    }
    if (from_y < 0) {
        y -= from_y;
        height += from_y;
        from_y = 0;
    }
    width = std::min<int64_t>(width, src_w - from_x);
    height = std::min<int64_t>(height, src_h - from_y);
    if (width <= 0 || height <= 0) return false;
    const int64_t left = x + t.origin_x, top = y + t.origin_y;
    const int64_t l = std::max<int64_t>(left, t.clip.left), tp = std::max<int64_t>(top, t.clip.top);
    const int64_t r = std::min<int64_t>(left + width, t.clip.right);
    const int64_t b = std::min<int64_t>(top + height, t.clip.bottom);
    if (r <= l || b <= tp) return false;
    *area = {int(l), int(tp), int(r), int(b)};  // inside the clip: ints
    *src_x = int(from_x + (l - left));          // inside the source: ints
    *src_y = int(from_y + (tp - top));
    return true;
}

// The latest copy of a bitmap into a window, with the serials of both just after it.
struct LastCopy {
    const win::BitmapRec* bitmap = nullptr;
    win::HWND top = nullptr;
    win::RECT area{0, 0, 0, 0};  // surface pixels
    int fx = 0, fy = 0;          // the source's pixel for the area's top-left corner
    uint64_t bitmap_serial = 0, surface_serial = 0;
};
LastCopy last_copy;

// Draws `area` (surface pixels) of a kept picture whose pixel for the area's top-left corner
// is `first`, its rows `width` pixels apart: the whole block at once, or run by run through a clip
// region.
void draw_kept(Rop r, const DrawTarget& t, const win::RECT& area, const uint32_t* first,
               int width) {
    auto block = [&](uint32_t* d, const uint32_t* s, int n, int rows) {
        switch (r) {
            case ROP_COPY:
                copy_block(d, size_t(t.stride), s, size_t(width), n, rows);
                break;
            case ROP_PAINT:
                or_block(d, size_t(t.stride), s, size_t(width), n, rows);
                break;
            case ROP_AND:
                and_block(d, size_t(t.stride), s, size_t(width), n, rows);
                break;
        }
    };
    uint32_t* corner = t.pixels + size_t(area.top) * size_t(t.stride) + size_t(area.left);
    if (!t.region) {
        block(corner, first, area.right - area.left, area.bottom - area.top);
        return;
    }
    for_each_run(t, area, [&](int y, int x0, int x1) {
        const size_t row = size_t(y - area.top), col = size_t(x0 - area.left);
        block(corner + row * size_t(t.stride) + col, first + row * size_t(width) + col, x1 - x0, 1);
    });
}

// Draws a kept picture with raster operation `r`.
void blit_kept(Rop r, const DrawTarget& t, const win::RECT& area, const uint32_t* first,
               int width) {
    draw_kept(r, t, area, first, width);
    mark_drawn(t);
}

// A StretchDIBits call's arguments, as a logged operation remembers them.
struct LoggedCall {
    const void* bits;
    const win::BITMAPINFO* info;
    int dx, dy, w, h, sx, sy;
    win::DWORD rop, unused;  // `unused` 0: no padding, so that calls compare as bytes
};
static_assert(sizeof(LoggedCall) == 2 * sizeof(void*) + 6 * sizeof(int) + 2 * sizeof(win::DWORD),
              "a logged call has no padding");

// ---- Repeated frames ------------------------------------------------------------------------
// A frame is composed in a memory DC (the back buffer) from kept pictures, through clips, and
// then copied out; most steps compose the picture that the DC already holds. Each operation
// here sets a pixel to S, D | S or D & S with S fixed: bit by bit that keeps, sets or clears
// it, any chain of them again keeps, sets or clears, and doing a chain twice does what doing
// it once did. So a frame that repeats, operation for operation on the same kept pixels and
// clips, the frame that made what the DC holds (nothing else having drawn into it since) leaves
// every pixel as it is: its operations need not be drawn. They are logged and held back while
// they repeat the frame before; at the first that differs, those held back are drawn and the
// rest as they come; at the read that ends the frame, a frame that repeated all of the one
// before is dropped. Anything else that draws into the DC (log_unlogged) makes its frame one
// that no later frame may skip against.
constexpr int LOG_OPS = 512;  // operations of one frame followed; a longer frame is drawn
constexpr int LOG_CLIPS = 8;  // clip changes of one frame followed
struct LoggedOp {
    const uint32_t* first;  // the kept pixel for the area's top-left corner; null: a clip
    win::RECT area;         // surface pixels
    int width;              // kept pixels from one row to the next; a clip: its copy, -1 none
    int rop;                // Rop
    // The call as it was made and the kept picture it drew: the same call again, with the
    // header and the colours at `info` still those of the picture, draws the same, as long as
    // the DC and its clips are the same and the resources too (all of which end or reset the
    // log when they change).
    LoggedCall call;
    const KeptPicture* kept;
};
struct FrameRecord {
    LoggedOp ops[LOG_OPS];
    int count = 0;
    win::RegionRec clips[LOG_CLIPS];  // copies of the clips selected (kept capacity: no
    int clip_count = 0;               // allocation once they have grown)
};
struct FrameLog {
    const win::DcRec* dc = nullptr;  // the memory DC followed, or none
    DrawTarget base;                 // where it draws, without a clip region
    FrameRecord frames[2];
    FrameRecord* now = &frames[0];     // this frame
    FrameRecord* before = &frames[1];  // the one before
    bool deferring = false;    // every operation of this frame so far repeats the one before
                               // and is held back
    bool pure = true;          // only logged operations drew into the DC this frame
    bool full = false;         // this frame had more than the log holds
    bool before_made = false;  // the frame before made what the DC holds (it was pure)
};
FrameLog frame_log;

bool same_region(const win::RegionRec& a, const win::RegionRec& b) {
    return a.top == b.top && a.rows == b.rows && a.is_rect == b.is_rect &&
           std::memcmp(&a.bounds, &b.bounds, sizeof a.bounds) == 0 && a.row_first == b.row_first &&
           a.spans == b.spans;
}

void copy_region(win::RegionRec* to, const win::RegionRec& from) {
    to->top = from.top;
    to->rows = from.rows;
    to->bounds = from.bounds;
    to->is_rect = from.is_rect;
    to->row_first = from.row_first;  // into the storage it has: no allocation once grown
    to->spans = from.spans;
}

// `op` (a clip: `clip`, null for none) does what `b`, the frame before's, did.
bool same_op(const LoggedOp& op, const win::RegionRec* clip, const LoggedOp& b,
             const FrameRecord& before) {
    if (op.first != b.first) return false;
    if (op.first) {
        return op.rop == b.rop && op.width == b.width && op.area.left == b.area.left &&
               op.area.top == b.area.top && op.area.right == b.area.right &&
               op.area.bottom == b.area.bottom;
    }
    if (!clip || b.width < 0) return !clip && b.width < 0;
    return same_region(*clip, before.clips[b.width]);
}

// Draws the first `n` operations of this frame, held back until now.
void draw_logged(int n) {
    const FrameRecord& f = *frame_log.now;
    DrawTarget t = frame_log.base;
    for (int i = 0; i < n; ++i) {
        const LoggedOp& op = f.ops[i];
        if (!op.first) {
            const bool shaped = op.width >= 0 && !f.clips[op.width].is_rect;
            t.region = shaped ? &f.clips[op.width] : nullptr;
            continue;
        }
        if (op.area.left < op.area.right) blit_kept(Rop(op.rop), t, op.area, op.first, op.width);
    }
}

void frame_log_forget() {
    frame_log.deferring = false;  // whoever resets the store has drawn what was held back
    frame_log.dc = nullptr;
}

// While a frame repeats the one before, its operations are that frame's first ones and are
// not written down; they are, from the frame before, when it stops repeating (then they are
// drawn).
void catch_up() {
    FrameLog& l = frame_log;
    FrameRecord& f = *l.now;
    // Nothing held back yet: the frame may still repeat the one before.
    if (!l.deferring || f.count == 0) return;
    l.deferring = false;
    const FrameRecord& b = *l.before;
    std::memcpy(f.ops, b.ops, size_t(f.count) * sizeof(LoggedOp));
    for (int i = 0; i < f.clip_count; ++i) copy_region(&f.clips[i], b.clips[i]);
    draw_logged(f.count);
}

// Logs `op` (a clip: `clip`, null for none) as this frame's next; true when it is held back.
bool log_op(LoggedOp op, const win::RegionRec* clip) {
    FrameLog& l = frame_log;
    FrameRecord& f = *l.now;
    if (l.full || f.count == LOG_OPS || (!op.first && clip && f.clip_count == LOG_CLIPS)) {
        catch_up();
        l.full = true;
        return false;
    }
    const FrameRecord& b = *l.before;
    const int n = f.count;
    if (l.deferring) {
        if (n < b.count && same_op(op, clip, b.ops[n], b)) {
            f.count = n + 1;
            if (clip) ++f.clip_count;  // its copy is the one of the frame before
            return true;
        }
        catch_up();  // it differs: what was held back is drawn, then this as it comes
    }
    if (!op.first) {
        op.width = -1;
        if (clip) {
            copy_region(&f.clips[f.clip_count], *clip);
            // The other frame's copy at this place is made from this one later: room for it
            // now, while frames still differ (at start), rather than while the game runs.
            win::RegionRec& twin = l.before->clips[f.clip_count];
            twin.row_first.reserve(clip->row_first.size());
            twin.spans.reserve(clip->spans.size());
            op.width = f.clip_count++;
        }
    }
    f.ops[n] = op;
    f.count = n + 1;
    return false;
}

// The clip a frame starts with, as its first operation.
void log_start(const win::DcRec* dc) {
    if (frame_log.now->count == 0)
        log_op(LoggedOp{nullptr, {}, 0, 0, {}, nullptr}, dc->clipped ? &dc->clip : nullptr);
}

// Logs a kept picture's blit into the memory DC `dc` (its target `t`); true when held back.
bool log_draw(const win::DcRec* dc, const DrawTarget& t, Rop r, const win::RECT& area,
              const uint32_t* first, int width, const LoggedCall& call, const KeptPicture* k) {
    FrameLog& l = frame_log;
    if (dc != l.dc) {  // follow this DC from here
        catch_up();
        l.dc = dc;
        l.base = t;
        l.base.region = nullptr;
        l.now->count = l.now->clip_count = 0;
        l.deferring = l.before_made = l.full = false;
        l.pure = true;
    }
    log_start(dc);
    return log_op(LoggedOp{first, area, width, int(r), call, k}, nullptr);
}

// A call that repeats, argument for argument, the constant one the frame before made at this
// point: held back without looking at its picture or the DC again.
// True when the `N` bytes at `a` and `b` are equal: word by word, inline (N a multiple of 8).
template <size_t N>
inline bool same_bytes(const void* a, const void* b) {
    static_assert(N % 8 == 0);
    uint64_t diff = 0;
    for (size_t i = 0; i < N; i += 8) {
        uint64_t x, y;
        std::memcpy(&x, static_cast<const uint8_t*>(a) + i, 8);
        std::memcpy(&y, static_cast<const uint8_t*>(b) + i, 8);
        diff |= x ^ y;
    }
    return diff == 0;
}

bool log_repeats(const win::DcRec* dc, const LoggedCall& call) {
    FrameLog& l = frame_log;
    if (!l.deferring || dc != l.dc || kept.generation != resource_generation()) return false;
    FrameRecord& f = *l.now;
    if (f.count == 0) {  // the frame's first call: its start clip first
        log_start(dc);
        if (!l.deferring) return false;
    }
    const int n = f.count;
    const FrameRecord& b = *l.before;
    if (n >= b.count) return false;
    const LoggedOp& before = b.ops[n];
    const KeptPicture* k = before.kept;
    if (!k || !same_bytes<sizeof call>(&before.call, &call)) return false;
    // The header, then (only once it is the same, which says how long the table is) a full
    // 4-bit colour table right behind it, as the sheet's pictures have them, compare inline;
    // others the long way.
    if (k->header.biSize == sizeof(win::BITMAPINFOHEADER) && colours_of(k->header) == KEPT_TABLE) {
        if (!same_bytes<sizeof k->header>(&k->header, call.info) ||
            !same_bytes<sizeof k->table>(
                k->table, reinterpret_cast<const uint8_t*>(call.info) + sizeof k->header))
            return false;
    } else if (!same_picture(*k, call.info->bmiHeader,
                             reinterpret_cast<const win::RGBQUAD*>(
                                 reinterpret_cast<const uint8_t*>(call.info) + k->header.biSize))) {
        return false;
    }
    f.count = n + 1;
    return true;
}

}  // namespace

void log_clip(const win::DcRec* dc, const win::RegionRec* region) {
    if (dc != frame_log.dc) return;
    log_start(dc);
    log_op(LoggedOp{nullptr, {}, 0, 0, {}, nullptr}, region);
}

void log_unlogged(const win::DcRec* dc) {
    if (dc != frame_log.dc) return;
    catch_up();
    frame_log.pure = false;
}

void log_read(const win::DcRec* dc) {
    FrameLog& l = frame_log;
    if (dc != l.dc) return;
    FrameRecord& f = *l.now;
    const bool repeated =
        l.pure && !l.full && (f.count == 0 || (l.deferring && f.count == l.before->count));
    if (!repeated) {
        catch_up();
        l.before_made = l.pure && !l.full;
        std::swap(l.now, l.before);  // this frame is the one before the next
    }
    // A repeated frame is dropped: the one before it stays the one that made the pixels.
    FrameRecord& next = *l.now;
    next.count = next.clip_count = 0;
    l.pure = true;
    l.full = false;
    l.deferring = l.before_made;
}

void log_forget(const win::DcRec* dc) {
    if (dc != frame_log.dc) return;
    catch_up();
    frame_log.dc = nullptr;
}

void forget_kept_pictures() {
    finish_blits();
    forget_kept_now();
}

void finish_blits() {
    catch_up();
}

bool dib_layout(const win::BITMAPINFO* info, const void* bits, DibLayout* out) {
    const auto* header = reinterpret_cast<const uint8_t*>(info);
    const uint8_t* start;
    size_t size;
    const bool info_held = memory_holding(header, &start, &size);
    size_t room = info_held ? size - size_t(header - start) : SIZE_MAX;  // bytes from `info` on
    if (room < sizeof(win::BITMAPINFOHEADER)) return false;
    const win::BITMAPINFOHEADER& h = info->bmiHeader;
    const int bpp = h.biBitCount;
    if ((bpp != 4 && bpp != 8) || h.biCompression != win::BI_RGB || h.biWidth <= 0 ||
        h.biHeight == 0 || h.biHeight == INT32_MIN || h.biSize < sizeof(win::BITMAPINFOHEADER) ||
        h.biSize > MAX_INFO_HEADER) {
        return false;
    }
    const int entries = 1 << bpp;
    // A count above what the depth can index is taken as a full table, as a count of 0 is.
    const int colours =
        h.biClrUsed == 0 || h.biClrUsed > win::DWORD(entries) ? entries : int(h.biClrUsed);
    if (room < h.biSize + size_t(colours) * sizeof(win::RGBQUAD)) return false;
    const int height = h.biHeight > 0 ? h.biHeight : -h.biHeight;
    const uint64_t stride = (uint64_t(h.biWidth) * uint64_t(bpp) + 31) / 32 * 4;
    const uint64_t image_bytes = stride * uint64_t(height);
    if (image_bytes > MAX_IMAGE_BYTES) return false;
    out->constant = false;
    if (bits && resource_holding(bits, &start, &size)) {
        out->constant = true;  // a resource: read-only for the life of the process
    } else if (!bits || !memory_holding(bits, &start, &size)) {
        start = nullptr;
    }
    if (start && size - size_t(static_cast<const uint8_t*>(bits) - start) < image_bytes) {
        return false;  // the rows run past the resource or section that holds them
    }
    out->height = height;
    out->stride = size_t(stride);
    out->image_bytes = size_t(image_bytes);
    out->colour_table = reinterpret_cast<const win::RGBQUAD*>(header + h.biSize);
    out->colours = colours;
    return true;
}

}  // namespace platform

namespace win {

using platform::DrawTarget;

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop) {
    platform::Rop r;
    if (!platform::rop_of(rop, &r) || !platform::dc_live(source)) return FALSE;
    if (!source->window) platform::log_read(source);  // its pixels are read: a frame ends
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
    if (r == platform::ROP_COPY && !src8 && src_base != t.pixels && t.top_level) {
        // Into a window: the bitmap copied here last, unchanged since, into a surface that
        // nothing changed since, is there already.
        const win::BitmapRec* bitmap = source->window ? nullptr : source->bitmap;
        platform::LastCopy& last = platform::last_copy;
        if (bitmap && !t.region && last.bitmap == bitmap && last.top == t.top_level &&
            last.bitmap_serial == bitmap->serial &&
            last.surface_serial == t.top_level->surface_serial && last.fx == fx && last.fy == fy &&
            std::memcmp(&last.area, &area, sizeof area) == 0) {
            return TRUE;
        }
        // Else only runs that differ from what it holds are copied, and only they are marked
        // for the next present, so a frame identical to the one on the screen is not
        // presented again.
        win::RECT changed{area.right, area.bottom, area.left, area.top};  // none yet
        platform::for_each_run(t, area, [&](int yy, int x0, int x1) {
            const uint32_t* s =
                src32 + size_t(fy + (yy - area.top)) * src_stride + (fx + (x0 - area.left));
            uint32_t* d = t.pixels + size_t(yy) * t.stride + x0;
            const size_t bytes = size_t(x1 - x0) * sizeof(uint32_t);
            if (std::memcmp(d, s, bytes) == 0) return;
            std::memcpy(d, s, bytes);
            changed = {std::min<int>(changed.left, x0), std::min<int>(changed.top, yy),
                       std::max<int>(changed.right, x1), std::max<int>(changed.bottom, yy + 1)};
        });
        if (changed.left < changed.right) platform::mark_surface(t.top_level, changed);
        last = {bitmap,
                t.top_level,
                area,
                fx,
                fy,
                bitmap ? bitmap->serial : 0,
                t.top_level->surface_serial};
        return TRUE;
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
                auto& tmp = platform::scratch_row;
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
namespace {

// StretchDIBits past the call that repeats the frame before (out of line: the repeated call
// returns without setting up what drawing needs).
[[gnu::noinline]] int stretch_drawn(HDC dest, int dx, int dy, int dw, int dh, int sx, int sy,
                                    int sh, const void* bits, const BITMAPINFO* info,
                                    platform::Rop r, const platform::LoggedCall& call) {
    // A picture kept from an earlier draw with the same header skips the header's check.
    const platform::KeptPicture* k = platform::kept_for(bits, info);
    platform::DibLayout dib;
    if (!k && !platform::dib_layout(info, bits, &dib)) return 0;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    const int bpp = h.biBitCount;
    DrawTarget t;
    if (!platform::draw_target(dest, &t, false)) return 0;  // what the log holds back stays
    const int w = h.biWidth;
    const int ht = k ? platform::rows_of(k->header) : dib.height;
    const bool bottom_up = h.biHeight > 0;
    // Top-down row of the source's top. Outside the int range the source rectangle holds no
    // row of the picture: nothing to draw.
    const int64_t top_row = bottom_up ? int64_t(ht) - sy - sh : int64_t(sy);
    if (top_row < INT32_MIN || top_row > INT32_MAX) return dh;
    win::RECT area;
    int fx, fy;
    if (!platform::clip_blit(t, dx, dy, dw, dh, sx, int(top_row), w, ht, &area, &fx, &fy)) {
        // Nothing lands in the DC. A kept picture's call is logged all the same, as drawing
        // nothing, so that the same call in the next frame is held back without these checks.
        if (k && !t.top_level) platform::log_draw(dest, t, r, {}, k->pixels, 0, call, k);
        return dh;
    }

    uint32_t pal[256];
    const uint64_t* pairs = nullptr;
    if (!k) {
        unsigned slot = 0;
        if (dib.constant) k = platform::find_kept(bits, info, dib, &slot);
        if (!k) {
            // The palette as 32-bit pixels, once per call.
            platform::palette_of(dib.colour_table, dib.colours, 1 << bpp, pal);
            if (bpp == 4) pairs = platform::pairs_for(pal);
            if (dib.constant) k = platform::keep_picture(bits, info, dib, pal, pairs, slot);
        }
    }
    if (k) {
        const size_t stride = platform::stride_of(k->header);
        const uint32_t* first = k->pixels + size_t(fy) * stride + size_t(fx);
        if (!t.top_level && platform::log_draw(dest, t, r, area, first, int(stride), call, k))
            return dh;
        platform::blit_kept(r, t, area, first, int(stride));
        return dh;
    }
    const size_t stride = dib.stride;
    platform::log_unlogged(dest);
    platform::finish_blits();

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

}  // namespace

int StretchDIBits(HDC dest, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh,
                  const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
    platform::Rop r;
    if (!bits || !info || usage != DIB_RGB_COLORS || !platform::rop_of(rop, &r)) return 0;
    if (dw != sw || dh != sh || dw <= 0 || dh <= 0) return 0;  // 1:1 only, no mirroring
    const platform::LoggedCall call{bits, info, dx, dy, dw, dh, sx, sy, rop, 0};
    if (platform::log_repeats(dest, call)) return dh;
    return stretch_drawn(dest, dx, dy, dw, dh, sx, sy, sh, bits, info, r, call);
}

}  // namespace win
