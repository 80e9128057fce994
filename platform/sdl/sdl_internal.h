// The SDL backend's own records, shared by its window and event code.
//
// Callers: platform/sdl/*.cpp only, on the program's one thread. The window code
// (window.cpp) owns the records and the video start; the event code (events.cpp) reads them
// to find the window under the pointer and keeps them up to date from the desktop's events.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <vector>

#include "platform/backend.h"

struct _XDisplay;  // Xlib's Display, kept opaque outside the X11 helpers

namespace backend {

struct NativeWindow {
    SDL_Window* sdl = nullptr;         // the SDL window
    uint32_t sdl_id = 0;               // its SDL window id, as events name it
    unsigned long xwindow = 0;         // its X11 window, 0 when SDL does not run on X11
    int x = 0, y = 0;                  // client area's top-left corner, screen pixels
    int width = 0, height = 0;         // client size, pixels
    bool shown = false;                // mapped on the desktop
    bool presented = false;            // its surface holds a frame of the layer
    SDL_Surface* copied_to = nullptr;  // the window surface that holds that frame whole
    uint32_t* lent = nullptr;          // that surface's pixels, lent to the layer to draw into
    bool lend_over = false;            // SDL made the surface invalid: the layer gives it back
    bool no_activate = false;          // never given the keyboard focus (a popup menu)
    bool topmost = false;              // kept above every normal window
    uint64_t raised = 0;               // stacking order: higher is nearer the top
    std::vector<uint8_t> mask;         // the outline, width x height bytes; empty: the rectangle
    bool shaped = false;               // the X server clips the window's input to `mask`
    bool alpha = false;                // its surface has an alpha channel the desktop composes:
                                       // outside `mask` it is transparent
    unsigned long xframe = 0;          // the window manager's frame around it, watched; 0: none
    NativeWindow* owner = nullptr;     // the window this one belongs to
    void* layer_window = nullptr;      // the layer's handle
    int zoom = 1;                      // screen pixels per presented pixel, each way
    std::vector<uint32_t> zoomed_row;  // one row widened by `zoom`, for an unusual surface

    // Positions and sizes we asked for ourselves, so that their echoes from the desktop are
    // not reported as the desktop's moves.
    static constexpr int ECHOES = 8;
    struct Echo {
        int a = 0, b = 0;    // x, y or width, height
        uint64_t until = 0;  // ms: ignored after this
    };
    Echo moved[ECHOES];  // a ring of our own moves
    int moved_next = 0;
    Echo sized[ECHOES];  // a ring of our own sizes
    int sized_next = 0;
};

}  // namespace backend

namespace sdl_backend {

// Starts SDL's video (once) with the hints the backend relies on. False when there is no
// display; SDL's event queue works all the same.
bool video_start();
bool video_running();

// X11, when SDL runs on it: the display SDL opened (null otherwise).
_XDisplay* x_display();

// Our live native windows, by SDL id or X window.
backend::NativeWindow* window_by_id(uint32_t sdl_id);
backend::NativeWindow* window_by_xid(unsigned long xwindow);
// The shown window of ours at screen (x, y), where its outline is; null for none.
backend::NativeWindow* window_at(int x, int y);
uint64_t next_raise();  // a fresh stacking number

// Ours or the desktop's: true when (a, b) is a recent move or size we asked for.
bool echo_of_move(backend::NativeWindow* w, int x, int y);
bool echo_of_size(backend::NativeWindow* w, int width, int height);

// Shows the last presented frame again (after an exposure).
void repaint(backend::NativeWindow* w);

// How often the pads' reads have run SDL's device detection (for tests).
int pad_detections();

// Once SDL's X connection is known: pointer moves that X sends as XInput 2 events are read as core
// ones, and of the raw X events only those the backend reads are queued.
void pointer_events_start();

// The capture (asked for by the layer, held when the X server granted the grab).
void capture_window_gone(backend::NativeWindow* w);  // hidden or destroyed
void capture_retry();                                // a grab refused earlier, try again
void grab_again();  // after SDL may have released the grab behind our back
// The window holding the capture as the X server granted it, or null.
backend::NativeWindow* capture_holder();
// Ours with the keyboard focus, as the last focus event said; null for none.
backend::NativeWindow* focus_holder();
// Focus taken from a window that is going away: given back to its owner, when we had it.
void focus_window_gone(backend::NativeWindow* w);

// Reported to the layer before anything SDL has: what the backend itself found out (the
// real position after a refused move, the release of a drag the window manager took over).
void push_event(const backend::Event& e);
// The left button went down on one of our windows and has not come up since (X11).
bool left_button_held();
// The window manager took the pointer to move `w`: the button and the capture are no longer
// ours, and moves the program asks for `w` wait until the layer lets the capture go.
void pointer_taken_by_desktop(backend::NativeWindow* w);
bool drag_handed_over(backend::NativeWindow* w);
// Ours, or the desktop's moves: the window whose frame is `xframe`, or null.
backend::NativeWindow* window_by_frame(unsigned long xframe);
// The frame of `w` moved (or `w` was reparented): the layer learns where `w` really is.
void desktop_placed(backend::NativeWindow* w);

// ---- X11 SHAPE (shape.cpp) -------------------------------------------------------------
// Clips the X window to the nonzero bytes of `mask` (width x height, rows from the top):
// `input_only` false, for drawing and for pointer input alike; true, for pointer input only
// (a window with alpha draws its own transparent outside). False when it cannot (no X11, no
// SHAPE extension).
bool shape_set(_XDisplay* display, unsigned long xwindow, const uint8_t* mask, int width,
               int height, bool input_only);
// Back to the whole rectangle.
void shape_clear(_XDisplay* display, unsigned long xwindow, bool input_only);
bool shape_available(_XDisplay* display);

// ---- The X desktop (desktop_x11.cpp) ----------------------------------------------------
struct DesktopX11 {
    bool compositing = false;       // a compositing manager runs on the default screen
    unsigned long argb_visual = 0;  // a 32-bit TrueColor visual with alpha, 0 for none
    int xft_dpi = 0;                // the screen's Xft.dpi resource, 0 when unset
};
// Asks the X server of $DISPLAY over a short connection of its own, before SDL makes windows
// (SDL shows its own connection only through a window).
DesktopX11 probe_x11_desktop();
// Whether the window manager moves a window on request (_NET_WM_MOVERESIZE in _NET_SUPPORTED).
bool wm_moves_on_request(_XDisplay* display);
// Asks the window manager to move `xwindow` with the pointer, held down at (root_x, root_y),
// until the left button comes up. False when it does not offer that.
bool wm_move(_XDisplay* display, unsigned long xwindow, int root_x, int root_y);
// Where the X server has the window's top-left corner now, root pixels.
bool real_position(_XDisplay* display, unsigned long xwindow, int* x, int* y);
// Listens for the moves of `parent`, the frame a window manager put around one of ours.
// Returns `parent`, or 0 when it is the root or no longer there.
unsigned long watch_frame(_XDisplay* display, unsigned long parent);

}  // namespace sdl_backend
