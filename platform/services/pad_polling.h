// The pads inside the layer's own modal loops (dialogs, message boxes, menus), which read the
// pads every PAD_READ_MS while one is attached.
//
// Callers: those loops, when they found no message. Reads happen through read_pads
// (own/pads.h).
#pragma once

#include <cstdint>

#include "platform/own/pads.h"
#include "platform/win/win_types.h"

namespace platform {

constexpr win::DWORD PAD_READ_MS = 32;  // between reads in a modal loop, as a game step

// For a modal loop that found no message: when a pad was attached at the latest read and
// PAD_READ_MS have passed since it, reads again and returns the new presses; else 0.
uint32_t pads_poll();
// How long such a loop may wait for a message: `limit_ms` (INFINITE too), or less, so that
// the next read comes on time, while a pad is attached.
win::DWORD pads_wait_ms(win::DWORD limit_ms);

}  // namespace platform
