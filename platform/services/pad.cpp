// Game pads: the backend's readings turned into PAD_ bits, with the stick's dead zone.
#include "platform/backend.h"
#include "platform/services/pad_polling.h"
#include "platform/win/win_user.h"

namespace platform {
namespace {

struct StickState {
    int id = -1;        // the pad, -1: a free place
    uint32_t held = 0;  // the stick's PAD_ directions at the latest read
};

struct PadsState {
    StickState sticks[backend::PADS_MAX];
    PadInput latest{};
    uint64_t read_at = 0;  // backend ms of the latest read
};
PadsState state;

uint32_t stick_before(int id) {
    for (const StickState& s : state.sticks) {
        if (s.id == id) return s.held;
    }
    return 0;
}

}  // namespace

PadInput read_pads() {
    backend::PadReading readings[backend::PADS_MAX];
    const int n = backend::pads_read(readings);
    StickState sticks[backend::PADS_MAX];
    uint32_t held = 0;
    for (int i = 0; i < n; ++i) {
        const backend::PadReading& r = readings[i];
        sticks[i].id = r.id;
        sticks[i].held = pad_stick_bits(r.stick_x, r.stick_y, stick_before(r.id));
        held |= (r.buttons & (PAD_UP | PAD_DOWN | PAD_LEFT | PAD_RIGHT | PAD_SOUTH | PAD_EAST |
                              PAD_START | PAD_BACK)) |
                sticks[i].held;
    }
    // Pads gone leave with their sticks: a pad plugged in again starts from the centre.
    for (int i = 0; i < backend::PADS_MAX; ++i) state.sticks[i] = sticks[i];
    const uint32_t before = state.latest.held;
    state.latest = PadInput{held, held & ~before, n > 0};
    state.read_at = backend::ticks_ms();
    return state.latest;
}

PadInput last_pads() {
    return state.latest;
}

uint32_t pads_poll() {
    if (!state.latest.attached) return 0;
    if (backend::ticks_ms() - state.read_at < PAD_READ_MS) return 0;
    return read_pads().pressed;
}

win::DWORD pads_wait_ms(win::DWORD limit_ms) {
    if (!state.latest.attached) return limit_ms;
    const uint64_t since = backend::ticks_ms() - state.read_at;
    const win::DWORD until_read = since >= PAD_READ_MS ? 0 : win::DWORD(PAD_READ_MS - since);
    return until_read < limit_ms ? until_read : limit_ms;
}

void pads_forget() {
    state = PadsState{};
}

}  // namespace platform
