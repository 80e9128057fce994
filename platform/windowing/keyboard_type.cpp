// GetKeyboardType on Linux: an enhanced 101/102-key keyboard of the standard subtype, unless a
// test has set another subtype.
#include "platform/own/keyboard_type.h"

#include "platform/win/win_user.h"

namespace {

constexpr int KEYBOARD_ENHANCED = 4;        // type: IBM enhanced (101/102-key) keyboard
constexpr int KEYBOARD_FUNCTION_KEYS = 12;  // F1..F12

int keyboard_subtype = 0;  // 0 standard; 0x0Dxx an NEC PC-98 keyboard

}  // namespace

namespace platform {

void set_keyboard_subtype(int subtype) {
    keyboard_subtype = subtype;
}

}  // namespace platform

namespace win {

int GetKeyboardType(int which) {
    switch (which) {
        case 0:
            return KEYBOARD_ENHANCED;
        case 1:
            return keyboard_subtype;
        case 2:
            return KEYBOARD_FUNCTION_KEYS;
        default:
            return 0;
    }
}

}  // namespace win
