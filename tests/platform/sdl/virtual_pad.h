// A virtual game pad of SDL's, as the pad tests plug it in.
//
// Callers: the SDL backend's pad tests and the pad game program (tests/platform/sdl/), on any
// thread (SDL takes its joystick lock).
#pragma once

#include <SDL2/SDL.h>

// Attaches a pad that SDL maps as a game controller with every button and axis there is;
// its device index, -1 when SDL refuses.
inline int attach_virtual_pad(const char* name) {
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = name;
    return SDL_JoystickAttachVirtualEx(&desc);
}
