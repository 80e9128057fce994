// Key state per Windows virtual-key code, behind GetAsyncKeyState.
//
// Callers: the layer's message pump, for every key event a backend reports (message.cpp);
// activation, when the program loses the focus (window.cpp). GetAsyncKeyState reads it.
#pragma once

namespace platform {

// A key went down (`down`) or up. Auto-repeats are passed with `repeat` set: they do not
// count as new presses.
void key_event(int virtual_key, bool down, bool repeat);
// The program lost the keyboard focus: every key counts as up and no press is pending.
void keys_release_all();

}  // namespace platform
