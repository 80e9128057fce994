// own/pads.h on Windows: the pads through XInput, whose library is loaded at the first read
// when the system has one (a system without it has no pads). The left stick's dead zone is
// the one of every build: PAD_STICK_ON to take a direction, PAD_STICK_OFF to let it go.
#include "platform/own/pads.h"

#include <windows.h>
#include <xinput.h>

namespace platform {

namespace {

using GetState = DWORD(WINAPI*)(DWORD, XINPUT_STATE*);

constexpr DWORD PADS_MAX = 4;  // XInput's user slots

struct PadsState {
    bool looked = false;           // the library was looked for
    GetState get_state = nullptr;  // its XInputGetState, null without one
    bool was_there[PADS_MAX] = {};
    uint32_t stick[PADS_MAX] = {};  // the stick's PAD_ directions at the latest read
    PadInput latest{};
};
PadsState state;

void look_for_library() {
    state.looked = true;
    static const char* const NAMES[] = {"xinput1_4.dll", "xinput1_3.dll", "xinput9_1_0.dll"};
    for (const char* name : NAMES) {
        if (HMODULE library = LoadLibraryA(name)) {
            state.get_state = reinterpret_cast<GetState>(
                reinterpret_cast<void*>(GetProcAddress(library, "XInputGetState")));
            if (state.get_state) return;
            FreeLibrary(library);
        }
    }
}

uint32_t button_bits(WORD buttons) {
    static const struct {
        WORD xinput;
        uint32_t pad;
    } MAP[] = {
        {XINPUT_GAMEPAD_DPAD_UP, PAD_UP},     {XINPUT_GAMEPAD_DPAD_DOWN, PAD_DOWN},
        {XINPUT_GAMEPAD_DPAD_LEFT, PAD_LEFT}, {XINPUT_GAMEPAD_DPAD_RIGHT, PAD_RIGHT},
        {XINPUT_GAMEPAD_A, PAD_SOUTH},        {XINPUT_GAMEPAD_B, PAD_EAST},
        {XINPUT_GAMEPAD_START, PAD_START},    {XINPUT_GAMEPAD_BACK, PAD_BACK},
    };
    uint32_t bits = 0;
    for (const auto& m : MAP)
        if (buttons & m.xinput) bits |= m.pad;
    return bits;
}

}  // namespace

PadInput read_pads() {
    if (!state.looked) look_for_library();
    uint32_t held = 0;
    bool attached = false;
    for (DWORD slot = 0; slot < PADS_MAX && state.get_state; ++slot) {
        XINPUT_STATE reading = {};
        const bool there = state.get_state(slot, &reading) == ERROR_SUCCESS;
        // A pad plugged in again starts from the centre.
        const uint32_t before = there && state.was_there[slot] ? state.stick[slot] : 0;
        state.was_there[slot] = there;
        state.stick[slot] = 0;
        if (!there) continue;
        attached = true;
        const XINPUT_GAMEPAD& pad = reading.Gamepad;
        state.stick[slot] = pad_stick_bits(pad.sThumbLX, -int(pad.sThumbLY), before);
        held |= button_bits(pad.wButtons) | state.stick[slot];
    }
    const uint32_t before = state.latest.held;
    state.latest = PadInput{held, held & ~before, attached};
    return state.latest;
}

PadInput last_pads() {
    return state.latest;
}

}  // namespace platform
