// Key sampling over the asynchronous key state.
#include "input/sample_input.h"

#include "game/game.h"
#include "platform/own/pads.h"
#include "platform/win/win_user.h"

namespace {

constexpr int KEY_CODES = 256;  // virtual-key codes that a key can have

int32_t device_held = 0;     // INPUT_ bits of the drawn buttons held now
int32_t device_pressed = 0;  // INPUT_ bits of the drawn buttons pressed since the last sample

// Down now (bit 15) or pressed since the previous query (bit 0).
bool key_held(int virtual_key) {
    const int state = static_cast<uint16_t>(win::GetAsyncKeyState(virtual_key));
    return (state & 0x8000) != 0 || (state & 0x0001) != 0;
}

struct Binding {
    int32_t key;  // virtual-key code
    int32_t bit;  // INPUT_ bit
};
constexpr int BINDINGS = 7;

// The seven bindings in the order they are queried.
void bindings(Binding (&out)[BINDINGS]) {
    out[0] = {game.key_up, INPUT_UP};
    out[1] = {game.key_down, INPUT_DOWN};
    out[2] = {game.key_left, INPUT_LEFT};
    out[3] = {game.key_right, INPUT_RIGHT};
    out[4] = {game.key_rotate, INPUT_ROTATE};
    out[5] = {game.key_next, INPUT_NEXT};
    out[6] = {game.key_pause, INPUT_PAUSE};
}

// The game pads' buttons as the actions the keys have: the D-pad and the left stick move, the
// south button swaps, the east one raises a row, Start pauses.
int32_t pad_actions(uint32_t pad) {
    const struct {
        uint32_t pad;
        int32_t bit;
    } PAD_ACTIONS[] = {
        {platform::PAD_UP, INPUT_UP},        {platform::PAD_DOWN, INPUT_DOWN},
        {platform::PAD_LEFT, INPUT_LEFT},    {platform::PAD_RIGHT, INPUT_RIGHT},
        {platform::PAD_SOUTH, INPUT_ROTATE}, {platform::PAD_EAST, INPUT_NEXT},
        {platform::PAD_START, INPUT_PAUSE},
    };
    int32_t word = 0;
    for (const auto& a : PAD_ACTIONS) {
        if (pad & a.pad) word |= a.bit;
    }
    return word;
}

}  // namespace

void sample_input() {
    // Each binding is queried exactly once per tick, in this order.
    Binding bound[BINDINGS];
    bindings(bound);
    int32_t word = 0;
    for (const Binding& b : bound) {
        if (key_held(b.key)) word |= b.bit;
    }
    // The pads are read here, once per step. A button held already at their previous read
    // (which may have been a menu's or a box's) is no new press.
    const platform::PadInput pads = platform::read_pads();
    word |= pad_actions(pads.held);
    // The drawn buttons as the keys: held now, or pressed and let go since the last sample.
    word |= device_held | device_pressed;
    device_pressed = 0;
    const int32_t pad_before = pad_actions(pads.held & ~pads.pressed);
    if (word != 0) {
        game.input_pressed = (word ^ (game.input_previous | pad_before)) & word;
        game.input_held = word;
        game.input_previous = word;
    } else {
        game.input_held = 0;
        game.input_pressed = 0;
        game.input_previous = 0;
    }
}

void forget_key_presses() {
    // One query of every key consumes every latch; what is down stays down.
    bool down[KEY_CODES];
    for (int code = 0; code < KEY_CODES; ++code)
        down[code] = (static_cast<uint16_t>(win::GetAsyncKeyState(code)) & 0x8000) != 0;
    Binding bound[BINDINGS];
    bindings(bound);
    int32_t held = 0;
    for (const Binding& b : bound) {
        if (b.key >= 0 && b.key < KEY_CODES && down[b.key]) held |= b.bit;
    }
    device_pressed = 0;
    game.input_previous = held | device_held;
}

void press_device_button(int32_t input_bit) {
    device_held |= input_bit;
    device_pressed |= input_bit;
}

void release_device_buttons() {
    device_held = 0;
}
