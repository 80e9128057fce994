// Key sampling: once per tick the bound keys become the input words of the game record.
//
// Callers: the main loop calls sample_input() just before every play_tick(); the menu calls
// forget_key_presses() whenever its popup menu or one of the boxes it opens has ended; the
// frame window calls press_device_button() and release_device_buttons() as the player presses
// and lets go of the device's drawn buttons in keyboard control. It
// calls the platform layer (GetAsyncKeyState, read_pads) and writes the input words of the
// game record.
#pragma once

#include <cstdint>

// Polls the seven bound keys once each and updates input_held, input_pressed and
// input_previous. A key counts as held when it is down now or was pressed since the previous
// poll, so a tap between two ticks is one press. The game pads are read once here and add
// their buttons as the keys' actions; a press shorter than a step may be missed.
void sample_input();

// Keys pressed while a menu or modal box was open belong to it: clears the "pressed since"
// latch of every key and enters the bound keys still down as already held (input_previous),
// so that none of them is a new press at the next sample.
void forget_key_presses();

// A drawn button of the device held down with the mouse: it counts as its action's key (an
// INPUT_ bit) held from now until release_device_buttons(), through the same sampling as the
// keys, so that a press shorter than a step is still one press.
void press_device_button(int32_t input_bit);
void release_device_buttons();
