// The headless backend's game pads: the state tests give them, read by the program.
#include "platform/own/pads.h"

#include "platform/backend.h"
#include "platform/headless/headless.h"

namespace {

// A slot with `attached` false is free, and a default-constructed one is the empty state that
// disconnecting and resetting put back.
struct TestPad {
    bool attached = false;
    int id = 0;
    uint32_t buttons = 0;
    int x = 0, y = 0;
};
TestPad pads[backend::PADS_MAX];
int reads = 0;

TestPad* find(int id) {
    for (TestPad& p : pads) {
        // Testing `attached` first keeps a free slot, whose id is 0, from passing for a connected
        // pad 0.
        if (p.attached && p.id == id) return &p;
    }
    return nullptr;
}

int clamp_axis(int v) {
    return v < -32768 ? -32768 : v > 32767 ? 32767 : v;
}

}  // namespace

namespace headless {

void pad_connect(int id) {
    // Connecting twice keeps the buttons and stick already set, and keeps ids unique among
    // attached slots.
    if (find(id)) return;
    // Takes the first free slot; with all PADS_MAX in use the call does nothing.
    for (TestPad& p : pads) {
        if (!p.attached) {
            p = TestPad{true, id, 0, 0, 0};
            return;
        }
    }
}

void pad_disconnect(int id) {
    if (TestPad* p = find(id)) *p = TestPad{};
}

void pad_buttons(int id, uint32_t buttons) {
    if (TestPad* p = find(id)) p->buttons = buttons;
}

void pad_press(int id, uint32_t bits) {
    if (TestPad* p = find(id)) p->buttons |= bits;
}

void pad_release(int id, uint32_t bits) {
    if (TestPad* p = find(id)) p->buttons &= ~bits;
}

void pad_stick(int id, int x, int y) {
    if (TestPad* p = find(id)) {
        // Held to the signed 16-bit range: 40000 is stored as 32767.
        p->x = clamp_axis(x);
        p->y = clamp_axis(y);
    }
}

int pad_reads() {
    return reads;
}

void pads_reset() {
    for (TestPad& p : pads) p = TestPad{};
    reads = 0;
    platform::pads_forget();  // the layer's memory of them too
}

}  // namespace headless

namespace backend {

// `out` needs room for PADS_MAX entries. They come packed in slot order, not connection order:
// connect 5 and 7, disconnect 5, connect 9, and the result is 9, 7.
int pads_read(PadReading* out) {
    ++reads;
    int n = 0;
    for (const TestPad& p : pads) {
        if (p.attached) out[n++] = PadReading{p.id, p.buttons, p.x, p.y};
    }
    return n;
}

}  // namespace backend
