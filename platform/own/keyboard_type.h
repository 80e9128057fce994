// The keyboard that GetKeyboardType reports, settable by tests.
//
// Callers: tests only, to make the program see an NEC PC-98 keyboard (subtypes 0x0D01 and up).
// Linux tells no keyboard subtype, so the program otherwise sees a standard keyboard.
#pragma once

namespace platform {

// The subtype GetKeyboardType(1) reports from now on; 0 is a standard keyboard.
void set_keyboard_subtype(int subtype);

}  // namespace platform
