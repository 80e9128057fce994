// The play screen: the 179 x 263 child window of the frame in which the whole game is shown.
//
// Callers: the entry registers play_screen_proc for the class "window area"; the frame window
// creates the window and sets screen_active and cursor_shown on (de)activation; the main loop
// invalidates the window after every game step, and its WM_PAINT composes a whole frame from
// the game record into the sheet's back buffer and copies it to the window in one blit.
// May call: the sprite sheet (render/sprites.h), the swap arc (render/swap_arc.h), the game
// record, its field geometry and mouse_to_cell (game/game.h), the danger loop (sound/sound.h)
// and the platform. The pictures come from the module given at the window's creation.
//
// Besides drawing, a paint has three effects others rely on: it hides the system cursor while
// the pointer is over the active play screen and shows it again when it leaves
// (cursor_shown), it starts and stops the looping danger sound, and it advances the danger
// lamp (game.danger_lamp, game.danger_lamp_ticks): the lamp blinks in paints, not in ticks.
#pragma once

#include <cstdint>

#include "platform/win/win.h"

// 1 from the frame window's activation to its deactivation, 0 at start (written by the frame).
extern int screen_active;
// 1 while this program has the system cursor shown, 1 at start (written here and by the frame).
extern int cursor_shown;

// Geometry in play-screen pixels (the field's own is the core's: game/game.h).
constexpr int SCREEN_WIDTH = 179;
constexpr int SCREEN_HEIGHT = 263;
constexpr int SCORE_RIGHT = 152;  // x just past the score's last digit
constexpr int SCORE_BOTTOM = 55;  // y just below the score's digits
constexpr int LAMP_X = 167;       // top-left corner of the danger lamp
constexpr int LAMP_Y = 50;

// The window procedure of the class "window area".
win::LRESULT CALLBACK play_screen_proc(win::HWND window, win::UINT message, win::WPARAM wparam,
                                       win::LPARAM lparam);

// Composes one frame from `game` in the back buffer and copies it to `dc`. Without a sheet
// (load_sprites failed) it paints a plain blank screen instead and draws from no slot.
void paint_play_screen(win::HWND window, win::HDC dc);

// Draws the non-negative `value` right-aligned with the digit pictures: `right` is the x just
// past the last digit, `bottom` the y just below the digits, `spacing` the extra pixels
// between digits. At most seven digits, units first; with `leading_zeros` always seven.
void draw_number(win::HDC dc, int right, int bottom, int32_t value, bool leading_zeros,
                 int spacing);

// Width in digits that the score popup reserves for `value`: 1..5 by magnitude below 100000,
// and 7 from 100000 up.
int digit_count(int32_t value);
