// The browser backend's own records, shared by its window, event and page code.
//
// Callers: platform/web/*.cpp only, on the program's one thread: the program's own calls and
// the page's event handlers, which run only while the program waits (the wait gives the
// browser its turn). The page (page/vornik.js) shows each native window as a canvas of its
// own over the page; this code keeps the windows' places and outlines, finds the window under
// the pointer and queues what the page reports.
//
// Screen pixels: the page is the desktop. Every pixel of the program is shown as a block of
// `page_zoom()` x `page_zoom()` device pixels (devicePixelRatio counted), the largest whole
// number with which the frame fits the page, so that the picture stays crisp. Screen
// coordinates count those blocks; the frame's first place is the middle of the page.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/backend.h"

namespace backend {

struct NativeWindow {
    int id = 0;                 // the page's canvas number
    int x = 0, y = 0;           // client area's top-left corner, screen pixels
    int width = 0, height = 0;  // client size, pixels
    bool shown = false;         // its canvas is shown
    bool popup = false;         // a menu or a box, kept above its owner
    bool no_activate = false;   // never given the keyboard focus (a popup menu)
    bool topmost = false;       // above every other window of ours
    uint64_t raised = 0;        // stacking order: higher is nearer the top
    std::vector<uint8_t> mask;  // the outline, width x height bytes; empty: the rectangle
    int zoom = 1;               // screen pixels per presented pixel, each way (--scale)
    NativeWindow* owner = nullptr;
    void* layer_window = nullptr;  // the layer's handle
};

}  // namespace backend

namespace web_backend {

// The shown window of ours at screen (x, y), where its outline is; null for none.
backend::NativeWindow* window_at(int x, int y);
bool is_live(const backend::NativeWindow* w);  // not destroyed
backend::NativeWindow* window_by_id(int id);   // by the page's canvas number; null: gone
// Ours with the keyboard focus, as the page last said; null for none.
backend::NativeWindow* focus_holder();
void set_focus_holder(backend::NativeWindow* w);
// The window that had the focus before the page lost it (given back when the page gets it
// again), or the last shown one that takes the focus.
backend::NativeWindow* focus_to_restore();
// The layer's handles of every live top-level window, for the page-hidden message.
int layer_windows(void** out, int capacity);

// Queues an event for the layer and wakes the wait.
void push_event(const backend::Event& e);

// KeyboardEvent.code (and keyCode where the code is not known) to a virtual-key code; 0 for
// a key the layer has no code for.
int virtual_key(const char* code, unsigned long key_code);

// The page's geometry, as the page last reported it.
int page_zoom();  // device pixels per program pixel, each way (1..)

}  // namespace web_backend
