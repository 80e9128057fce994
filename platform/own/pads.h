// Game pads: the buttons and directions of every attached pad, read when asked.
//
// Callers: the program's input sampling, once per game step (read_pads), and its main loop
// (last_pads); the layer's own modal loops (services/pad_polling.h). Knows no binding: what a
// button does is the program's affair, and the dialogs' and menus' own (the D-pad moves the
// focus or the highlight, the south button presses, the east one is Esc). Between reads
// nothing happens: no wakeup, no event.
#pragma once

#include <cstdint>

namespace platform {

constexpr uint32_t PAD_UP = 0x01;  // the D-pad, or the left stick pushed that way
constexpr uint32_t PAD_DOWN = 0x02;
constexpr uint32_t PAD_LEFT = 0x04;
constexpr uint32_t PAD_RIGHT = 0x08;
constexpr uint32_t PAD_SOUTH = 0x10;  // A on most pads
constexpr uint32_t PAD_EAST = 0x20;   // B on most pads
constexpr uint32_t PAD_START = 0x40;
constexpr uint32_t PAD_BACK = 0x80;  // Back, Select, View, Share: the small one left of centre

// The left stick counts as a direction once pushed past PAD_STICK_ON along it, more than
// along the other axis, and stops counting only below PAD_STICK_OFF: a stick resting near
// the centre, or wavering at the edge, gives no presses.
constexpr int PAD_STICK_ON = 16384;  // of 32767
constexpr int PAD_STICK_OFF = 8192;

// That rule for a stick at (`x`, `y`), -32768..32767 with y growing downwards, whose directions
// were `before` (PAD_ bits) at the previous read: the PAD_ direction bits it gives now. The one
// rule of every system's pads.
constexpr uint32_t pad_stick_bits(int x, int y, uint32_t before) {
    auto direction = [](int along, int across, bool held) {
        if (along <= 0) return false;
        if (held) return along >= PAD_STICK_OFF;
        return along >= PAD_STICK_ON && along >= (across < 0 ? -across : across);
    };
    return (direction(-y, x, before & PAD_UP) ? PAD_UP : 0) |
           (direction(y, x, before & PAD_DOWN) ? PAD_DOWN : 0) |
           (direction(-x, y, before & PAD_LEFT) ? PAD_LEFT : 0) |
           (direction(x, y, before & PAD_RIGHT) ? PAD_RIGHT : 0);
}

struct PadInput {
    uint32_t held;     // PAD_ bits held by any pad now
    uint32_t pressed;  // of those, the ones not held at the previous read
    bool attached;     // a pad was there at this read
};

// Reads every pad now. Pads connected since the previous read are taken in, pads gone are
// let go: what they held is held no more.
PadInput read_pads();
// What the latest read gave, without reading.
PadInput last_pads();

}  // namespace platform
