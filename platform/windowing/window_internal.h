// The window layer's own records and the seams between its files.
//
// Callers: the layer's sources in platform/ (windows, messages, GDI, regions, dialogs, menus)
// and the backends' test controls. Never the program: it sees only the handles of
// win_types.h. Everything runs on the program's one thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/own/display_scale.h"
#include "platform/services/resource_table.h"
#include "platform/win/win_gdi.h"
#include "platform/win/win_user.h"

namespace win {

enum GdiKind : int { GDI_BITMAP = 1, GDI_REGION = 2 };

// A region: rows of pixel spans, in the coordinates of whoever holds it.
struct RegionRec {
    GdiKind kind = GDI_REGION;
    int top = 0;                     // first row
    int rows = 0;                    // row count; 0: the empty region
    RECT bounds{0, 0, 0, 0};         // smallest rectangle holding every span
    bool is_rect = false;            // the region is exactly `bounds`
    bool owned_by_window = false;    // given to a window by SetWindowRgn: not the program's
    std::vector<int32_t> row_first;  // rows + 1 indices into `spans` (pairs)
    std::vector<int32_t> spans;      // x0, x1 pairs, x1 one past the last pixel
};

// A bitmap: 32-bit pixels (compatible bitmaps) or 8-bit indices with a palette (DIB sections).
struct BitmapRec {
    GdiKind kind = GDI_BITMAP;
    int width = 0, height = 0;     // pixels
    int bits = 32;                 // 32 or 8 bits per pixel
    std::vector<uint32_t> pixels;  // 32-bit: 0xFFRRGGBB, rows from the top
    std::vector<uint8_t> indices;  // 8-bit: the DIB section's memory, as the program sees it
    int stride = 0;                // 8-bit: bytes per row (a multiple of 4)
    bool bottom_up = true;         // 8-bit: first stored row is the bottom one
    uint32_t palette[256] = {};    // 8-bit: index to 0xFFRRGGBB
    DcRec* selected_in = nullptr;  // the memory DC holding it, if any
    bool stock = false;            // the 1 x 1 bitmap a new memory DC starts with
    uint64_t serial = 0;           // 32-bit: changes whenever its pixels may have (next_serial)
};

struct DcRec {
    HWND window = nullptr;        // a window's DC, or null for a memory DC
    BitmapRec* bitmap = nullptr;  // memory DC: the selected bitmap
    RegionRec clip;               // the selected clip region (a copy), when `clipped`
    bool clipped = false;
    int bk_mode = OPAQUE;
    bool painting = false;        // between BeginPaint and EndPaint: `paint_rect` clips
    RECT paint_rect{0, 0, 0, 0};  // client coordinates
};

struct IconRec {
    const IconImage* image;  // null for the stock application icon
};

struct CursorRec {
    int shape;  // 0: the arrow
};

struct ClassRec {
    std::string name;  // compared without regard to case
    UINT style;        // CS_ bits
    WNDPROC proc;
    HICON icon, small_icon;
    HCURSOR cursor;
    HBRUSH background;
};

struct WindowRec {
    uint64_t serial = 0;  // creation number, to tell a reused address apart
    ClassRec* cls = nullptr;
    WNDPROC proc = nullptr;
    std::string text;              // code page 932
    LONG style = 0, ex_style = 0;  // WS_ and WS_EX_ bits
    LONG id = 0;                   // child id (the menu argument of a child)
    LONG user_data = 0;            // GWL_USERDATA
    HWND parent = nullptr;         // child windows only
    HWND owner = nullptr;          // top-level windows only
    std::vector<HWND> children;    // front (top of the Z order) first
    RECT rect{0, 0, 0, 0};         // in the parent's client coordinates; top-level: screen
    RegionRec* region = nullptr;   // window coordinates; null: the whole rectangle
    bool update = false;           // has a pending update region
    RECT update_rect{0, 0, 0, 0};  // its bounds, client coordinates
    bool erase = false;            // the update asks for the background to be erased
    DcRec* dc = nullptr;           // own DC (CS_OWNDC) or the window's cached one
    bool destroying = false;
    bool accept_files = false;
    uint64_t paints = 0;          // BeginPaint calls: tests and measurements count paints with it
    uint64_t surface_serial = 0;  // top-level: changes whenever its surface's pixels may have
    // Top-level windows only:
    std::vector<uint32_t> surface;     // 0xFFRRGGBB, rows from the top; empty while lent
    uint32_t* pixels = nullptr;        // where the surface's pixels are: surface.data(), or
                                       // the backend's own when `surface_lent`
    bool surface_lent = false;         // drawn straight into the backend's pixels
    int surface_w = 0, surface_h = 0;  // its size, pixels: the size of `rect`; rows of
                                       // `pixels` are surface_w apart
    bool surface_dirty = false;        // changed since the last present, where is not known:
                                       // the whole surface is presented next
    RECT dirty_rect{0, 0, 0, 0};       // bounds of what was drawn since the last present,
                                       // surface pixels; empty: nothing
    bool drawn_by_layer = false;       // a dialog, menu or message box: the layer paints it
    int surface_scale = 1;             // surface pixels per program pixel, each way: 1, or
                                       // the display scale for a window drawn by the layer
                                       // (its text is drawn at that size, sharp)
    backend::NativeWindow* native = nullptr;
    bool native_failed = false;  // the backend refused to make one
    bool native_shown = false;
};

}  // namespace win

namespace platform {

// ---- Windows (window.cpp) ------------------------------------------------------------------
// The classes of the layer's own top-level windows (dialogs/), which it draws at the display
// scale.
constexpr char DIALOG_CLASS[] = "#32770";
constexpr char MENU_CLASS[] = "#32768";
bool window_valid(win::HWND window);             // a live window
win::HWND top_level_of(win::HWND window);        // itself for a top-level window
bool window_visible(win::HWND window);           // it and all its parents have WS_VISIBLE
bool within(win::HWND window, win::HWND root);   // `window` is `root` or lies inside it
const std::vector<win::HWND>& all_top_levels();  // creation order
win::HWND window_of_native(backend::NativeWindow* native);
// The deepest visible, enabled window under `x`, `y` (`top`'s window coordinates), through
// regions and children; null outside `top`'s outline.
win::HWND hit_test(win::HWND top, int x, int y);
// Makes `top` the active window (`how`: WA_ACTIVE or WA_CLICKACTIVE), with WM_ACTIVATEAPP
// when the program had no active window.
void activate(win::HWND top, win::WORD how);
// WM_PARENTNOTIFY to each of the child's ancestors, the parent first.
void notify_parents(win::HWND child, win::WPARAM wparam, win::LPARAM lparam);
void deactivate_program();
win::HWND enabled_popup_of(win::HWND owner);  // its last shown, enabled owned window
void resize_surface(win::HWND top);           // after the size of a top-level window changed
// The part of a top-level window's rectangle outside its client area, each side's width: the
// fixed frame of a captioned window or of a dialog (WS_EX_DLGMODALFRAME), and the caption. The
// layer leaves frames and captions to the desktop and keeps only the client area, but the
// window rectangle (GetWindowRect, SetWindowPos, MoveWindow, CreateWindowExA) counts them as
// the system does, so that a box placed by that rectangle lands where the system's would.
win::RECT frame_margins(win::HWND top);
win::RECT frame_margins_of(win::LONG style, win::LONG ex_style);  // a top-level window's
// The desktop's work area in program pixels, whole pixels only; empty when the desktop has none.
win::RECT work_area();
// The surface's pixels back into the layer's own memory, when the backend lent them.
void take_back_surface(win::HWND top);
// Notes that `area` (surface pixels; clipped to the surface) of `top`'s surface changed: it
// is presented at the next turn of the message loop. mark_surface_all: the whole surface.
void mark_surface(win::HWND top, const win::RECT& area);
void mark_surface_all(win::HWND top);
void shape_native(win::HWND top);                 // gives the backend the window's outline
void desktop_moved(win::HWND top, int x, int y);  // the desktop moved the native window
void desktop_sized(win::HWND top, int width, int height);
void destroy_all_windows();
void unregister_all_classes();

// ---- Messages (message.cpp) ----------------------------------------------------------------
bool post(win::HWND window, win::UINT message, win::WPARAM wparam, win::LPARAM lparam);
void purge_messages(win::HWND window);  // drops what is queued for a window being destroyed
// Where the pointer was when the message taken last was made, while pointer input made after
// it still waits in the queue: what GetCursorPos answers then, so that a program that fell
// behind sees the pointer as it was for the input in hand. False when no such input waits.
bool cursor_for_taken(win::POINT* point);
void invalidate(win::HWND window, const win::RECT* rect, bool erase);  // rect: client coords
void validate(win::HWND window);
void reset_messages();

// ---- Native windows (native.cpp) -----------------------------------------------------------
// Brings the native windows up to date: made, shown or hidden, presented, focused. Called by
// the queue at each look, before it takes the backend's events.
void sync_natives();
// Makes the top-level window's backend window now, if it has none yet; false when the backend
// cannot (no display): then it never gets one.
bool make_native(win::HWND t);
void request_focus(win::HWND top);            // asks the backend for the focus at the next turn
void cancel_focus_request(win::HWND window);  // if it is for `window`; null: whichever

// ---- GDI objects (gdi.cpp); the blits that draw through them are in blit.cpp ----------------
// Where a DC draws: 32-bit pixels, the offset of logical (0, 0) in them, and the clip.
struct DrawTarget {
    uint32_t* pixels;              // 0xFFRRGGBB
    int stride;                    // pixels per row
    int origin_x, origin_y;        // where logical (0, 0) lies in `pixels`
    win::RECT clip;                // in `pixels` coordinates; empty: nothing draws
    const win::RegionRec* region;  // further clip in logical coordinates, or null
    win::HWND top_level;           // surface owner to mark as drawn, or null
    win::BitmapRec* bitmap;        // a memory DC's bitmap, to mark as drawn, or null
    int scale;                     // pixels per logical pixel, each way; `origin` and `clip`
                                   // are in pixels already
};
// False when the DC draws nowhere (invalid, a hidden window, an 8-bit bitmap), or, for the
// blits, only at scale 1: draw_target_scaled is for the layer's own drawing (draw.cpp),
// which draws each logical pixel as a scale x scale block and text at scale times its size.
// Both first draw what the log of repeated frames holds back (finish_blits), unless
// `finish_held` is false (StretchDIBits, which logs).
bool draw_target(win::HDC dc, DrawTarget* out, bool finish_held = true);
bool draw_target_scaled(win::HDC dc, DrawTarget* out, bool finish_held = true);
// Draws what the log of repeated frames holds back (blit.cpp). Whatever reads pixels, or
// changes a DC, a bitmap or a surface, calls it first.
void finish_blits();
void mark_drawn(const DrawTarget& target);
// A fresh number for BitmapRec::serial and WindowRec::surface_serial: never handed out twice.
uint64_t next_serial();
// Repeated frames (blit.cpp): the kept pictures drawn into one memory DC, and its clip
// changes, are logged from one read of its pixels to the next. While a frame repeats the
// operations of the frame before, in order, they are held back; when it ends as that one did,
// they are dropped, the DC's pixels being what they were. finish_blits draws what is held.
// The layer calls: log_clip before SelectClipRgn changes a DC's clip (valid: `region` or
// null); log_unlogged when anything else is about to draw into a DC; log_read when a DC's
// pixels are about to be read by a blit; log_forget when a DC goes or changes its bitmap.
void log_clip(const win::DcRec* dc, const win::RegionRec* region);
void log_unlogged(const win::DcRec* dc);
void log_read(const win::DcRec* dc);
void log_forget(const win::DcRec* dc);
// A device-independent picture's description, checked before anything reads it.
constexpr uint32_t MAX_INFO_HEADER = 124;        // bytes: the largest header version there is
constexpr uint64_t MAX_IMAGE_BYTES = INT32_MAX;  // pixel rows that a header's sizes can describe
struct DibLayout {
    int height;                        // rows: the header's height without its sign
    size_t stride;                     // bytes per row, a multiple of 4
    size_t image_bytes;                // stride x height
    const win::RGBQUAD* colour_table;  // right after the header
    int colours;                       // entries in it: the count used, at most 2^bpp
    bool constant;                     // the rows lie in a resource: they never change
};
// False for a picture no blit can draw: not 4 or 8 bits, compressed, a size out of range, or
// a header, colour table or (with `bits`) pixel rows reaching past the memory that holds them,
// where the layer knows that memory (a resource of the program, a DIB section). Memory of the
// caller's own is taken to hold what its header says.
bool dib_layout(const win::BITMAPINFO* info, const void* bits, DibLayout* out);
// The block the layer knows to hold `p`: a resource of the program's module or the memory
// of a live DIB section. False for memory it does not know.
bool memory_holding(const void* p, const uint8_t** start, size_t* size);
void forget_kept_pictures();                       // the blits' converted pictures (reset_gdi)
bool dc_live(const win::DcRec* dc);                // a DC not yet deleted
void intersect(win::RECT& a, const win::RECT& b);  // a becomes its overlap with b (none: empty)
void gdi_register(void* object);                   // a new bitmap or region
bool gdi_live(const void* object);                 // a bitmap or region not yet deleted
void gdi_unregister(const void* object);
win::DcRec* window_dc(win::HWND window);  // creates the window's DC on first use
void free_window_dc(win::HWND window);
void reset_gdi();

// ---- Regions (region.cpp) ------------------------------------------------------------------
bool region_contains(const win::RegionRec& region, int x, int y);
// Calls fn(x0, x1) for the spans of row `y` that meet [left, right).
template <class F>
void region_row_spans(const win::RegionRec& region, int y, int left, int right, F fn) {
    int r = y - region.top;
    if (r < 0 || r >= region.rows) return;
    for (int i = region.row_first[r]; i < region.row_first[r + 1]; ++i) {
        int a = region.spans[2 * i], b = region.spans[2 * i + 1];
        if (a < left) a = left;
        if (b > right) b = right;
        if (a < b) fn(a, b);
    }
}
// A byte per pixel of a width x height window, nonzero inside the region.
void region_mask(const win::RegionRec& region, int width, int height, std::vector<uint8_t>* mask);

// ---- The display scale (scale.cpp) ---------------------------------------------------------
// What the choice of platform/own/display_scale.h goes by.
struct ScaleFacts {
    int requested;             // request_display_scale's, 0: none
    const char* vornik_scale;  // $VORNIK_SCALE, or null
    const char* gdk_scale;     // $GDK_SCALE, or null
    int xft_dpi;               // the X resource, 0: unknown
    int screen_height;         // pixels, 0: unknown
    int window_height;         // the first window's, program pixels
};
int choose_display_scale(const ScaleFacts& facts);
int exact_scale(const char* text);    // "1".."4", else 0
int desktop_scale(const char* text);  // a whole number >= 1, at most the largest scale; else 0
// Chooses the scale once, from the environment and the backend, for a first window of
// `window_height` program pixels; later calls keep it.
void decide_display_scale(int window_height);
void reset_display_scale();  // undecided again, the request kept (tests)
int to_program(int screen);  // screen pixels to program pixels, rounded down
// `mask` (width x height bytes) with every byte as an n x n block.
void scale_mask(const std::vector<uint8_t>& mask, int width, int height, int n,
                std::vector<uint8_t>* out);
// A top-level window drawn by the layer takes the decided scale for its surface.
void fit_surface_scale(win::HWND top);

// ---- Keyboard hooks ------------------------------------------------------------------------
// Sees every key event of the program before any window does; returns true to swallow it.
// `key_flags` is the lParam a WM_KEYDOWN / WM_KEYUP for the event carries.
using KeyFilter = bool (*)(win::WPARAM virtual_key, win::LPARAM key_flags);
void set_key_filter(KeyFilter filter);  // null: none
KeyFilter key_filter();

// ---- Text ----------------------------------------------------------------------------------
std::string utf8_from_cp932(const char* text);  // unconvertible bytes become '?'

}  // namespace platform
