// KeyboardEvent to Windows virtual-key code.
//
// Keys whose meaning does not depend on the layout (function keys, arrows, the keypad,
// modifiers, locks, the Japanese conversion keys) go by their `code`, the key's place. Keys
// that print go by `keyCode`, which browsers derive from the layout the way the system does
// for its virtual keys (letters and digits as their capitals, punctuation in the 0xBA..0xE2
// range); where it says nothing useful (another script, an input method at work), they go by
// their place, with the code of the key at that place on a US keyboard.
#include <cstring>

#include "platform/web/web_internal.h"

namespace {

struct Named {
    const char* code;
    int vk;
};

// clang-format off
const Named BY_PLACE[] = {
    {"Backspace", 0x08}, {"Tab", 0x09}, {"NumpadClear", 0x0C}, {"Enter", 0x0D},
    {"NumpadEnter", 0x0D}, {"ShiftLeft", 0x10}, {"ShiftRight", 0x10}, {"ControlLeft", 0x11},
    {"ControlRight", 0x11}, {"AltLeft", 0x12}, {"AltRight", 0x12}, {"Pause", 0x13},
    {"CapsLock", 0x14}, {"KanaMode", 0x15}, {"Lang1", 0x15}, {"Lang2", 0x19},
    {"Escape", 0x1B}, {"Convert", 0x1C}, {"NonConvert", 0x1D}, {"Space", 0x20},
    {"PageUp", 0x21}, {"PageDown", 0x22}, {"End", 0x23}, {"Home", 0x24},
    {"ArrowLeft", 0x25}, {"ArrowUp", 0x26}, {"ArrowRight", 0x27}, {"ArrowDown", 0x28},
    {"PrintScreen", 0x2C}, {"Insert", 0x2D}, {"Delete", 0x2E}, {"Help", 0x2F},
    {"MetaLeft", 0x5B}, {"MetaRight", 0x5C}, {"ContextMenu", 0x5D},
    {"Numpad0", 0x60}, {"Numpad1", 0x61}, {"Numpad2", 0x62}, {"Numpad3", 0x63},
    {"Numpad4", 0x64}, {"Numpad5", 0x65}, {"Numpad6", 0x66}, {"Numpad7", 0x67},
    {"Numpad8", 0x68}, {"Numpad9", 0x69}, {"NumpadMultiply", 0x6A}, {"NumpadAdd", 0x6B},
    {"NumpadComma", 0x6C}, {"NumpadSubtract", 0x6D}, {"NumpadDecimal", 0x6E},
    {"NumpadDivide", 0x6F}, {"NumLock", 0x90}, {"ScrollLock", 0x91},
    {"NumpadEqual", 0x92},
};
// Printing keys by place, where keyCode does not tell.
const Named PRINTING_BY_PLACE[] = {
    {"Semicolon", 0xBA}, {"Equal", 0xBB}, {"Comma", 0xBC}, {"Minus", 0xBD}, {"Period", 0xBE},
    {"Slash", 0xBF}, {"Backquote", 0xC0}, {"BracketLeft", 0xDB}, {"Backslash", 0xDC},
    {"BracketRight", 0xDD}, {"Quote", 0xDE}, {"IntlBackslash", 0xE2}, {"IntlRo", 0xE2},
    {"IntlYen", 0xDC},
};
// clang-format on

int find(const Named* table, size_t n, const char* code) {
    for (size_t i = 0; i < n; ++i)
        if (std::strcmp(table[i].code, code) == 0) return table[i].vk;
    return 0;
}

bool printing_code(unsigned long k) {
    return (k >= '0' && k <= '9') || (k >= 'A' && k <= 'Z') || (k >= 0xBA && k <= 0xC0) ||
           (k >= 0xDB && k <= 0xDF) || k == 0xE2;
}

}  // namespace

namespace web_backend {

int virtual_key(const char* code, unsigned long key_code) {
    if (code[0] == 'F' && code[1] >= '1' && code[1] <= '9') {
        const int n = code[2] ? (code[1] - '0') * 10 + (code[2] - '0') : code[1] - '0';
        if (n >= 1 && n <= 24 && (!code[2] || !code[3])) return 0x70 + n - 1;
    }
    if (int vk = find(BY_PLACE, sizeof BY_PLACE / sizeof BY_PLACE[0], code)) return vk;
    if (printing_code(key_code)) return int(key_code);
    if (std::strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z' && !code[4])
        return code[3];
    if (std::strncmp(code, "Digit", 5) == 0 && code[5] >= '0' && code[5] <= '9' && !code[6])
        return code[5];
    if (int vk =
            find(PRINTING_BY_PLACE, sizeof PRINTING_BY_PLACE / sizeof PRINTING_BY_PLACE[0], code))
        return vk;
    // A key without a code the page knows (some browsers leave `code` empty): its keyCode, when
    // it is one the system would give.
    if (!code[0] && key_code > 0 && key_code < 0xFF) return int(key_code);
    return 0;
}

}  // namespace web_backend
