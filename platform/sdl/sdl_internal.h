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
    bool no_activate = false;          // never given the keyboard focus (a popup menu)
    bool topmost = false;              // kept above every normal window
    uint64_t raised = 0;               // stacking order: higher is nearer the top
    std::vector<uint8_t> mask;         // the outline, width x height bytes; empty: the rectangle
    bool shaped = false;               // the X server clips the window to `mask`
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

// Once SDL's X connection is known: pointer moves that X sends as XInput 2 events are read as core
// ones.
void pointer_events_start();

// The capture (asked for by the layer, held when the X server granted the grab).
void capture_window_gone(backend::NativeWindow* w);  // hidden or destroyed
void capture_retry();                                // a grab refused earlier, try again
void grab_again();  // after SDL may have released the grab behind our back
// Ours with the keyboard focus, as the last focus event said; null for none.
backend::NativeWindow* focus_holder();
// Focus taken from a window that is going away: given back to its owner, when we had it.
void focus_window_gone(backend::NativeWindow* w);

// ---- X11 SHAPE (shape.cpp) -------------------------------------------------------------
// Clips the X window to the nonzero bytes of `mask` (width x height, rows from the top), for
// drawing and for pointer input alike. False when it cannot (no X11, no SHAPE extension).
bool shape_set(_XDisplay* display, unsigned long xwindow, const uint8_t* mask, int width,
               int height);
// Back to the whole rectangle.
void shape_clear(_XDisplay* display, unsigned long xwindow);
bool shape_available(_XDisplay* display);

}  // namespace sdl_backend
