// The seam between the platform layer and a backend: the small native interface under it.
//
// Each backend implements the functions of namespace `backend`, one backend per folder: sdl/
// (the real one: SDL2, X11 SHAPE, SDL2_ttf), web/ (the browser's: emscripten's html5.h and a
// page of canvases) and headless/ (tests: virtual clock, injected input, frames and audio in
// memory). A program links exactly one. Only the layer calls them,
// from the program's one thread, except the audio render callback (see Audio).
//
// The end of this header declares the few functions of the layer that a backend may call.
// A backend includes this header, platform/own/ and platform/win/, and nothing else of the
// layer.
#pragma once

#include <cstdint>

#include "platform/own/pads.h"
#include "platform/win/win_types.h"

namespace backend {

// ---- Clock ---------------------------------------------------------------------------------
uint64_t ticks_ms();  // ms, never going back: since boot (sdl/), since the epoch (web/),
                      // virtual (headless/)

// ---- Audio ---------------------------------------------------------------------------------
// The layer's one-voice player fills `frames` mono 16-bit samples at AUDIO_RATE per call.
constexpr int AUDIO_RATE = 11025;
using AudioRender = void (*)(int16_t* out, int frames);
// Opens the audio stream once and starts pulling from `render`. Returns false when there is
// no device: the program then runs silently (the player still keeps its voice's timing).
bool audio_start(AudioRender render);
// Closes the stream and its device (no thread of ours runs for it any more); audio_start
// opens it again. A device that failed to open stays failed: it is not tried again.
void audio_stop();
// The render callback runs behind this lock; the player takes it to change its voice.
void audio_lock();
void audio_unlock();

// ---- Shell ---------------------------------------------------------------------------------
// Opens an address with the desktop's handler, with an argument vector and no shell.
bool open_address(const char* address);

// ---- Windows -------------------------------------------------------------------------------
// The layer keeps every window of the program: classes, children, styles, regions, update
// regions, messages, painting. A backend only shows the top-level ones: it gets a finished
// 32-bit surface, a shape mask and a few properties per native window, and reports what the
// desktop does (keys, pointer, focus, close requests, moves).
//
// Coordinates are screen pixels. A window's position and size are those of its client area:
// a caption and frame drawn by the desktop lie outside it and are not the layer's. At a
// display scale above 1 the layer's own pixels are larger than the screen's: the layer
// multiplies what it gives here and divides what it gets; only a present's pixels are the
// surface's own (see `zoom`).

struct NativeWindow;  // the backend's record of one native top-level window

struct NativeWindowDesc {
    int x, y;             // client area's top-left corner, screen pixels
    int width, height;    // client size, pixels (at least 1)
    const char* title;    // UTF-8; shown only with `caption`
    bool caption;         // true: decorated by the desktop (title bar, close box);
                          // false: no decoration at all (borderless)
    bool popup;           // a secondary window (dialog, box, menu): no taskbar entry,
                          // kept above `owner`
    bool no_activate;     // never takes the keyboard focus (a popup menu)
    bool topmost;         // above every normal window of the desktop
    NativeWindow* owner;  // the native window this one belongs to, or null
    void* layer_window;   // the layer's handle (a win::HWND), for test backends
    int zoom;             // each pixel of a present is shown as zoom x zoom screen pixels
                          // (nearest neighbour); 0 counts as 1
};

// Creates the window hidden, with the given properties; null when the desktop refuses (the
// layer then keeps the window without a native one: nothing shows, nothing is reported).
NativeWindow* window_create(const NativeWindowDesc& desc);
void window_destroy(NativeWindow* window);
void window_show(NativeWindow* window, bool shown);
void window_move(NativeWindow* window, int x, int y);
// The layer resizes only when the program changes the size; it gives the shape again after.
void window_resize(NativeWindow* window, int width, int height);
void window_set_topmost(NativeWindow* window, bool topmost);
void window_set_title(NativeWindow* window, const char* title);  // UTF-8
// The window's outline: `mask` holds width x height bytes, rows from the top, nonzero for a
// pixel that belongs to the window; null for the whole rectangle. Pointer input outside the
// outline must pass to whatever lies below. Given before the first show when the window has
// a region. Where the desktop cannot shape a window, it stays a borderless rectangle.
void window_set_shape(NativeWindow* window, const uint8_t* mask, int width, int height);
// The window's icon: straight RGBA bytes, rows from the top. May be ignored.
void window_set_icon(NativeWindow* window, const uint8_t* rgba, int width, int height);
// Asks the desktop to raise the window and give it the keyboard focus; the answer, if any,
// comes as EVENT_FOCUS.
void window_focus(NativeWindow* window);
// A part of a client area: pixels from (left, top) up to but not including (right, bottom).
struct Area {
    int left, top, right, bottom;  // client pixels
};
// Shows `pixels` (0xAARRGGBB, alpha ignored; `stride` pixels per row) as the window's whole
// client area, of which only `changed` differs from what the previous call gave (the layer
// passes the whole area on the first present and after a resize). `width`, `height` and
// `changed` count the surface's pixels: the window is `zoom` times as large. The backend copies at
// least `changed` and keeps the rest of what it shows; it may copy more whenever it lost its
// copy. The layer calls this after the program drew.
void window_present(NativeWindow* window, const uint32_t* pixels, int width, int height, int stride,
                    const Area& changed);
// Lending: where it can, the backend lets the layer draw a window's surface straight into the
// pixels it shows, so that a present copies nothing. window_lend returns those pixels
// (0xXXRRGGBB, width x height, rows one after the other), which hold the frame last presented,
// or null when the backend keeps a copy of its own (a zoom, another pixel format, an alpha
// channel it adds, another size, nothing presented whole yet). The layer asks only when
// everything it drew has been presented. While they are lent, the layer draws into them,
// presents from them (`pixels` is the lent pointer: only `changed` is sent to the screen) and
// asks again after each present: the same pointer keeps the lend; null asks for the pixels
// back (the backend must make new ones), and they stay readable until window_unlend, once the
// layer has copied them into memory of its own. Before window_resize the layer takes them
// back too; window_destroy ends a lend.
uint32_t* window_lend(NativeWindow* window, int width, int height);
void window_unlend(NativeWindow* window);

// ---- Pixel density ---------------------------------------------------------------------
// What the desktop tells about its screen, for the layer's choice of scale (asked once,
// before the first window): the X resource Xft.dpi, and the height of the screen the
// program's windows appear on, pixels. 0 for what is not known.
struct Density {
    int xft_dpi;
    int screen_height;
};
Density desktop_density();

// The part of the screen that windows may take, screen pixels: the desktop's work area
// (_NET_WORKAREA on X11: the screen without its panels), else the screen; width 0 when
// nothing is known. Asked when a window is first shown.
struct WorkArea {
    int x, y, width, height;
};
WorkArea desktop_work_area();

// ---- Events --------------------------------------------------------------------------------
enum EventKind : int {
    EVENT_NONE,
    EVENT_KEY,           // key, down, repeat
    EVENT_MOUSE_MOVE,    // window, x, y
    EVENT_MOUSE_BUTTON,  // window, x, y, button, down
    EVENT_FOCUS,         // window: the one that has the keyboard focus now, null for none of ours
    EVENT_CLOSE,         // window: its close box or the desktop's close request; null: the
                         // desktop asks the whole program to end
    EVENT_MOVED,         // window, x, y: the desktop moved it (a dragged title bar)
    EVENT_SIZED,         // window, width, height: the desktop resized it
};

constexpr int BUTTON_LEFT = 1;
constexpr int BUTTON_RIGHT = 2;
constexpr int BUTTON_MIDDLE = 3;

struct Event {
    EventKind kind;
    NativeWindow* window;  // see EventKind; for the mouse: the window under the pointer (only
                           // where its outline is), or null when none of ours is there
    int x, y;              // mouse: the pointer, screen pixels; moved: the new position
    int width, height;     // sized: the new client size
    int button;            // BUTTON_
    bool down;             // key or button went down (false: up)
    bool repeat;           // key: an auto-repeat of a held key
    int key;               // key: Windows virtual-key code
    bool held_known;       // mouse: `held` is filled in (not every desktop tells)
    int held;              // mouse: the buttons down just before the event, bit 1 << BUTTON_
};

// Takes the next event into `out`. `timeout_ms` 0: only what is already waiting; negative:
// wait without limit. Returns false when the time is up, or when the wait ended early
// without an event (the layer then looks at its own queue and at the clock again).
// The layer passes every key event to platform::key_event (keystate.h); backends do not.
bool next_event(Event* out, int timeout_ms);

// ---- Cursor and capture --------------------------------------------------------------------
void cursor_position(int* x, int* y);  // the pointer, screen pixels
void cursor_visible(bool visible);     // the desktop's pointer over our windows
// While a window holds the capture, pointer events keep coming wherever the pointer goes
// (with `window` as under the pointer, possibly null). Null releases.
void capture_mouse(NativeWindow* window);

// ---- Game pads -----------------------------------------------------------------------------
// The buttons are the PAD_ bits of platform/own/pads.h.
constexpr int PADS_MAX = 8;  // pads read at once; more are left alone
struct PadReading {
    int id;                // the pad's own number, the same for as long as it is attached
    uint32_t buttons;      // platform::PAD_ bits held now (the D-pad's directions too)
    int stick_x, stick_y;  // the left stick, -32768..32767; y grows downwards
};
// Reads every attached pad now, taking in pads connected and letting go of pads gone since
// the previous call, and fills `out` (up to PADS_MAX). Returns how many. Reads nothing in
// between calls: no wakeup, no event, no thread of ours (sdl/: SDL's joystick events stay off).
int pads_read(PadReading* out);

// ---- Text ----------------------------------------------------------------------------------
// The one face of the dialogs, menus and message boxes: a proportional sans with the Japanese
// characters (sdl/: the face fontconfig finds for "IPAPGothic", lang "ja"; web/: a subset of
// it made at build time, drawn by the page's canvas; headless/: a deterministic made-up face
// that tests can read back from a frame). `size` is the em in pixels; text is UTF-8 and one
// line.
int text_line_height(int size);              // pixels from one line's top to the next one's
int text_width(const char* utf8, int size);  // advance of the whole line, pixels
struct TextTarget {
    uint32_t* pixels;         // 0xFFRRGGBB, rows from the top
    int stride;               // pixels per row
    int clip_left, clip_top;  // the part of `pixels` that may change
    int clip_right, clip_bottom;
    void* layer_window;  // the layer's top-level window owning `pixels`, or null
};
// Draws `utf8` with its line box's top-left corner at (x, y) of the target, in `rgb`
// (0xRRGGBB) blended over what is there.
void text_draw(const TextTarget& target, int x, int y, const char* utf8, int size, uint32_t rgb);

}  // namespace backend

// ---- The layer, for backends ---------------------------------------------------------------
namespace platform {

// The connection to the display is gone (sdl/: the X server ended): runs the program's hook
// (own/display_lost.h) once, says so on standard error and ends the process with status 1.
[[noreturn]] void display_lost();

// For the test backend, which shows the layer's windows to tests by their handles:
// the native window of the top-level window holding `window`; null for a handle that is no
// live window, or a window without a native one.
backend::NativeWindow* native_window_of(win::HWND window);
// The offset of `window`'s client origin in its top-level window's surface.
void offset_in_top_level(win::HWND window, int* x, int* y);
// Everything back to the start: no windows, no classes, an empty queue.
void reset_window_system();
// Forgets every pad and the latest read of them.
void pads_forget();

}  // namespace platform
