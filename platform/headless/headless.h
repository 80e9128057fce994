// The headless backend's controls, for tests.
//
// Callers: test programs that link platform_headless, from the test body or from scheduled
// actions (which run on the program's thread, inside its waits). Everything the program would
// get from a desktop is injected here: keys, pointer, focus, close requests; every frame the
// program presents is kept in memory.
//
// Time is virtual (headless_clock.h). It moves only when the program waits for messages
// (MsgWaitForMultipleObjects, GetMessage with an empty queue): the wait advances the clock to
// the earlier of its deadline and the next scheduled action, and runs the actions that are due.
// A wait without a deadline while nothing is scheduled is a stall: the stall handler runs (it
// may schedule more); if nothing is scheduled after it, the test ends with a message on
// standard error and abort().
//
// Injected events are queued as a desktop would queue them; the program sees them the next
// time it looks at its message queue. The desktop grants every focus request of the program
// (a newly shown window gets the focus), unless grant_focus(false).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/backend.h"
#include "platform/headless/headless_clock.h"  // now_ms(), advance_ms(), the recorded audio
#include "platform/win/win_types.h"

namespace headless {

// ---- Scripted time -------------------------------------------------------------------------
// Runs `action` when the virtual clock reaches `at_ms` (backend::ticks_ms() time). Actions due
// at the same time run in the order they were scheduled; an action in the past runs at the
// program's next look at its queue.
void schedule(uint64_t at_ms, std::function<void()> action);
void schedule_in(uint64_t delay_ms, std::function<void()> action);  // from now_ms()
int scheduled_count();                                              // actions not yet run
// Called when the program waits without a deadline and nothing is scheduled.
void on_stall(std::function<void()> handler);

// ---- Keyboard ------------------------------------------------------------------------------
void key_down(int virtual_key);
void key_repeat(int virtual_key);  // an auto-repeat of a held key
void key_up(int virtual_key);
void key_press(int virtual_key);  // down, then up

// ---- Pointer (screen pixels) ---------------------------------------------------------------
// The window under the pointer is found as on a desktop: the shown native windows from the
// top (topmost ones first, then the most recently raised), each only where its outline is.
// Each pointer event tells the buttons held before it, as a desktop's do.
void mouse_move(int x, int y);
void mouse_down(int button = backend::BUTTON_LEFT);
void mouse_up(int button = backend::BUTTON_LEFT);
void click(int x, int y, int button = backend::BUTTON_LEFT);  // move, down, up
// The button comes up where the program is not told (over another program's window while
// nothing of ours holds the pointer): only the next pointer events say it is up.
void mouse_up_unseen(int button = backend::BUTTON_LEFT);
int mouse_x();
int mouse_y();
bool cursor_visible();  // the desktop's pointer, as the program last set it

// ---- Focus and the desktop -----------------------------------------------------------------
void focus(win::HWND top_level);  // the desktop gives this window the keyboard focus
void focus_lost();                // another program takes the focus
void grant_focus(bool grant);     // whether focus requests of the program are granted
void close(win::HWND top_level);  // its close box; null: the desktop asks the program to end
void move(win::HWND top_level, int x, int y);  // the desktop moves the window

// ---- Game pads -----------------------------------------------------------------------------
// Pads as the program reads them (backend::pads_read): a pad's state changes at once, and the
// program sees it at its next read, as with a real pad. `id` is any number of the test's.
void pad_connect(int id);                    // plugged in, nothing held
void pad_disconnect(int id);                 // gone, whatever it held
void pad_buttons(int id, uint32_t buttons);  // backend::PAD_ bits held from now on
void pad_press(int id, uint32_t bits);       // these held too
void pad_release(int id, uint32_t bits);     // these no more
void pad_stick(int id, int x, int y);        // the left stick, -32768..32767 (y down)
int pad_reads();                             // how many times the program read the pads
void pads_reset();                           // every pad unplugged, the count at 0

// ---- The screen's pixel density ------------------------------------------------------------
// What the desktop tells the program about its screen (backend::desktop_density): the X
// resource Xft.dpi and the screen's height in pixels, 0 for unknown (the default).
void set_density(int xft_dpi, int screen_height);
// The desktop's work area, screen pixels (width 0, the default: not known, windows stay where
// the program puts them).
void set_work_area(int x, int y, int width, int height);

// ---- Frames --------------------------------------------------------------------------------
struct Frame {
    const uint32_t* pixels;  // 0xFFRRGGBB, rows from the top; null when never presented
    int width, height;       // screen pixels (the program's times the display scale)
    int presents;            // how many times the program presented this window
    win::RECT changed;       // the part the last present copied (screen pixels); the rest
                             // is kept from the presents before
};
// The last frame presented for a top-level window (a child: its top-level window's).
Frame last_frame(win::HWND window);
// Called after every present with the window presented and its frame as it now stands (null:
// no more calls); a test sees each frame the desktop showed, not only the last one.
using PresentWatch = void (*)(win::HWND top_level, const Frame& frame, void* data);
void watch_presents(PresentWatch watch, void* data);
// One pixel of the last frame, at client coordinates of `window` (a child too), in the
// program's pixels (at a display scale above 1: the top-left one of its block); 0 outside.
uint32_t pixel(win::HWND window, int x, int y);

// Lending (off by default, as a desktop whose pixels the layer cannot draw into): with it,
// a window's frame at zoom 1 becomes the layer's surface once presented, and presents copy
// nothing. take_frame_back asks the layer for it back, as when a desktop makes new pixels
// for a window: the frame then moves to new memory that holds nothing until the next present.
void lend_frames(bool lend);
void take_frame_back(win::HWND top_level);
bool frame_lent(win::HWND top_level);  // the layer draws into the frame now

// The top-level windows that have a native window (shown at least once, not destroyed), in
// creation order.
std::vector<win::HWND> top_level_windows();
bool is_shown(win::HWND top_level);  // its native window is shown
bool is_topmost(win::HWND top_level);
// The outline the program gave the native window: true where (x, y) (client coordinates,
// screen pixels) belongs to it.
bool in_shape(win::HWND top_level, int x, int y);

// ---- Between tests -------------------------------------------------------------------------
// Destroys every window, unregisters every class, empties the message queue and the injected
// events, forgets the scheduled actions and the stall handler, releases capture, resets the
// cursor's display count and the pointer, grants focus again, unplugs every pad, lends no
// frames. The clock never goes back: it moves on to its next multiple of 2^32 ms, where
// timeGetTime() reads 0 as at the start of a process.
void reset();

}  // namespace headless
