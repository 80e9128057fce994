// Key sampling: once per tick the bound keys become the input words of the game record.
//
// Callers: the main loop calls sample_input() just before every play_tick(); the menu calls
// forget_key_presses() whenever its popup menu or one of the boxes it opens has ended. It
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
