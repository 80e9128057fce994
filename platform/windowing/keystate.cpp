// The asynchronous key state: per virtual-key code "down now" and a latch "pressed since the
// previous query", fed by the backend's key events.
#include "platform/windowing/keystate.h"

#include <cstdint>

#include "platform/win/win_user.h"

namespace {

constexpr int KEY_CODES = 256;
uint8_t key_down[KEY_CODES];     // 1 while the key is down
uint8_t key_latched[KEY_CODES];  // 1 when a press happened since the previous query

bool valid(int code) {
    return code >= 0 && code < KEY_CODES;
}

}  // namespace

namespace platform {

void key_event(int virtual_key, bool down, bool repeat) {
    if (!valid(virtual_key)) return;
    if (down) {
        if (!repeat) key_latched[virtual_key] = 1;  // auto-repeats are no new presses
        key_down[virtual_key] = 1;
    } else {
        key_down[virtual_key] = 0;
    }
}

void keys_release_all() {
    for (int i = 0; i < KEY_CODES; ++i) {
        key_down[i] = 0;
        key_latched[i] = 0;
    }
}

}  // namespace platform

namespace win {

SHORT GetAsyncKeyState(int virtual_key) {
    if (!valid(virtual_key)) return 0;
    unsigned state = key_down[virtual_key] ? 0x8000u : 0u;
    if (key_latched[virtual_key]) state |= 0x0001u;
    key_latched[virtual_key] = 0;  // the query consumes the press
    return static_cast<SHORT>(static_cast<uint16_t>(state));
}

SHORT GetKeyState(int virtual_key) {
    if (!valid(virtual_key)) return 0;
    return static_cast<SHORT>(static_cast<uint16_t>(key_down[virtual_key] ? 0x8000u : 0u));
}

}  // namespace win
