// Translation of SDL key events to Windows virtual-key codes.
//
// Callers: the SDL backend's event code (events.cpp), for every SDL_KEYDOWN / SDL_KEYUP.
// Pure functions over the event's scancode (the key's place) and keycode (what the current
// layout prints on it, unshifted); no state, no SDL calls.
//
// What the codes mean is fixed by vornik.ini, which stores them: letters and digits by what
// they print, the punctuation by the character a Japanese keyboard prints (':' 186, ';' 187,
// ',' 188, '-' 189, '.' 190, '/' 191, '@' 192, '[' 219, '\' and yen 220, ']' 221, '^' 222,
// '_' and the ro key 226), the same character giving the same code on any layout.
#pragma once

#include <SDL2/SDL_keycode.h>
#include <SDL2/SDL_scancode.h>

namespace sdl_backend {

// The virtual-key code of one key, 0 when it has none. Left and right Shift, Ctrl and Alt
// both give 16, 17 and 18 (the merging of the two sides is the caller's).
int virtual_key(SDL_Scancode scancode, SDL_Keycode keycode);

}  // namespace sdl_backend
