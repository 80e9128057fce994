// The SDL backend's game pads, through SDL's game-controller interface and its mapping
// database (SDL itself reads SDL_GAMECONTROLLERCONFIG and the file SDL_GAMECONTROLLERCONFIG_FILE
// names, when the subsystem starts).
//
// The pads are read only when the layer asks (once per game step): SDL's joystick and
// controller events stay off and SDL does not update the joysticks by itself. With those on,
// SDL 2.26 turns every wait for events into 1 ms polling while a joystick is present.
// Hot-plug is noticed at the reads: SDL_GameControllerUpdate runs SDL's device detection (on
// Linux a look at udev's or the kernel's news, a few system calls). With no pad open it runs
// at most once a second, so that a game without pads does not pay for it every step and a pad
// plugged in plays within a second; with one open it runs at every read, which must update the
// pad's state anyway. SDL's virtual pads count at once, without a detection.
#include "platform/sdl/sdl_internal.h"

namespace {

struct Pad {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID id = -1;
};
Pad pads[backend::PADS_MAX];  // open pads; controller null: a free place
bool started = false;
bool failed = false;                  // the subsystem could not start: no pads, ever
constexpr uint64_t DETECT_MS = 1000;  // with no pad open, between two device detections
uint64_t detected_at = 0;             // SDL_GetTicks64 at the latest detection
int detections = 0;                   // how many ran

bool start() {
    if (started) return true;
    if (failed) return false;
    // Before the subsystem starts: no update of the joysticks inside SDL's event pump.
    SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        failed = true;
        return false;
    }
    // Off: their state would make SDL poll. Turning them off also drops the device events
    // that the start queued.
    SDL_GameControllerEventState(SDL_IGNORE);
    SDL_JoystickEventState(SDL_IGNORE);
    started = true;
    return true;
}

bool is_open(SDL_JoystickID id) {
    for (const Pad& p : pads) {
        if (p.controller && p.id == id) return true;
    }
    return false;
}

// Lets go of the pads gone, takes the new ones that SDL can map.
void follow_hot_plug() {
    for (Pad& p : pads) {
        if (p.controller && !SDL_GameControllerGetAttached(p.controller)) {
            SDL_GameControllerClose(p.controller);
            p = Pad{};
        }
    }
    const int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index) {
        if (!SDL_IsGameController(index)) continue;
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
        if (id < 0 || is_open(id)) continue;
        Pad* free_place = nullptr;
        for (Pad& p : pads) {
            if (!p.controller) {
                free_place = &p;
                break;
            }
        }
        if (!free_place) return;
        if (SDL_GameController* c = SDL_GameControllerOpen(index)) {
            free_place->controller = c;
            free_place->id = id;
        }
    }
}

uint32_t buttons_of(SDL_GameController* c) {
    static const struct {
        SDL_GameControllerButton button;
        uint32_t bit;
    } BUTTONS[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, platform::PAD_UP},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, platform::PAD_DOWN},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, platform::PAD_LEFT},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, platform::PAD_RIGHT},
        {SDL_CONTROLLER_BUTTON_A, platform::PAD_SOUTH},
        {SDL_CONTROLLER_BUTTON_B, platform::PAD_EAST},
        {SDL_CONTROLLER_BUTTON_START, platform::PAD_START},
        {SDL_CONTROLLER_BUTTON_BACK, platform::PAD_BACK},
    };
    uint32_t bits = 0;
    for (const auto& b : BUTTONS) {
        if (SDL_GameControllerGetButton(c, b.button)) bits |= b.bit;
    }
    return bits;
}

}  // namespace

namespace backend {

int pads_read(PadReading* out) {
    if (!start()) return 0;
    bool open = false;
    for (const Pad& p : pads) open = open || p.controller != nullptr;
    const uint64_t now = SDL_GetTicks64();
    if (open || detections == 0 || now - detected_at >= DETECT_MS) {
        SDL_GameControllerUpdate();  // the joysticks' state, and SDL's look for new devices
        detected_at = now;
        ++detections;
    }
    follow_hot_plug();
    int n = 0;
    for (const Pad& p : pads) {
        if (!p.controller) continue;
        PadReading& r = out[n++];
        r.id = int(p.id);
        r.buttons = buttons_of(p.controller);
        r.stick_x = SDL_GameControllerGetAxis(p.controller, SDL_CONTROLLER_AXIS_LEFTX);
        r.stick_y = SDL_GameControllerGetAxis(p.controller, SDL_CONTROLLER_AXIS_LEFTY);
    }
    return n;
}

}  // namespace backend

namespace sdl_backend {

int pad_detections() {
    return detections;
}

}  // namespace sdl_backend
