// The browser backend's game pads: the Gamepad API through html5.h, read when the layer asks
// (the browser keeps the pads' state; nothing is read in between).
#include "platform/own/pads.h"

#include <emscripten/html5.h>

#include "platform/backend.h"

namespace {

// The Gamepad API's "standard" layout: buttons by index.
constexpr int STANDARD_SOUTH = 0, STANDARD_EAST = 1, STANDARD_BACK = 8, STANDARD_START = 9,
              STANDARD_UP = 12, STANDARD_DOWN = 13, STANDARD_LEFT = 14, STANDARD_RIGHT = 15;

int axis(double v) {
    const double scaled = v * 32767.0;
    return scaled < -32768.0 ? -32768 : scaled > 32767.0 ? 32767 : int(scaled);
}

}  // namespace

namespace backend {

int pads_read(PadReading* out) {
    if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return 0;
    const int count = emscripten_get_num_gamepads();
    int n = 0;
    for (int i = 0; i < count && n < PADS_MAX; ++i) {
        EmscriptenGamepadEvent g;
        if (emscripten_get_gamepad_status(i, &g) != EMSCRIPTEN_RESULT_SUCCESS || !g.connected)
            continue;
        auto held = [&](int b) { return b < g.numButtons && g.digitalButton[b]; };
        uint32_t buttons = 0;
        if (held(STANDARD_UP)) buttons |= platform::PAD_UP;
        if (held(STANDARD_DOWN)) buttons |= platform::PAD_DOWN;
        if (held(STANDARD_LEFT)) buttons |= platform::PAD_LEFT;
        if (held(STANDARD_RIGHT)) buttons |= platform::PAD_RIGHT;
        if (held(STANDARD_SOUTH)) buttons |= platform::PAD_SOUTH;
        if (held(STANDARD_EAST)) buttons |= platform::PAD_EAST;
        if (held(STANDARD_START)) buttons |= platform::PAD_START;
        if (held(STANDARD_BACK)) buttons |= platform::PAD_BACK;
        out[n++] = PadReading{g.index, buttons, g.numAxes > 0 ? axis(g.axis[0]) : 0,
                              g.numAxes > 1 ? axis(g.axis[1]) : 0};
    }
    return n;
}

}  // namespace backend
