// Key sampling over the asynchronous key state.
#include "input/sample_input.h"

#include "game/game.h"
#include "platform/win_user.h"

namespace {

// Down now (bit 15) or pressed since the previous query (bit 0).
bool key_held(int virtual_key) {
    const int state = static_cast<uint16_t>(win::GetAsyncKeyState(virtual_key));
    return (state & 0x8000) != 0 || (state & 0x0001) != 0;
}

}  // namespace

void sample_input() {
    // Each binding is queried exactly once per tick, in this order.
    const struct {
        int32_t key;
        int32_t bit;
    } bindings[] = {
        {game.key_up, INPUT_UP},       {game.key_down, INPUT_DOWN},     {game.key_left, INPUT_LEFT},
        {game.key_right, INPUT_RIGHT}, {game.key_rotate, INPUT_ROTATE}, {game.key_next, INPUT_NEXT},
        {game.key_pause, INPUT_PAUSE},
    };
    int32_t word = 0;
    for (const auto& b : bindings) {
        if (key_held(b.key)) word |= b.bit;
    }
    if (word != 0) {
        game.input_pressed = (word ^ game.input_previous) & word;
        game.input_held = word;
        game.input_previous = word;
    } else {
        game.input_held = 0;
        game.input_pressed = 0;
        game.input_previous = 0;
    }
}
