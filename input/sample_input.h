// Key sampling: once per tick the bound keys become the input words of the game record.
//
// Callers: play_tick() calls sample_input() at the start of every tick; seed_random() reads
// clock_ms() once at start-up. This room is the core's only window onto the machine's state:
// it calls the platform layer (GetAsyncKeyState, timeGetTime) and writes the game record.
#pragma once

#include <cstdint>

// Polls the seven bound keys once each and updates input_held, input_pressed and
// input_previous. A key counts as held when it is down now or was pressed since the previous
// poll, so a tap between two ticks is one press.
void sample_input();

// The millisecond clock (low 32 bits), for the random seed.
uint32_t clock_ms();
