// Key names, one table per range of codes; an empty entry means the code has no name.
#include "input/key_names.h"

#include "platform/win/win_user.h"

namespace {

constexpr int KEYBOARD_SUBTYPE_NEC = 0x0D00;  // NEC PC-98 subtypes have 0x0D in the high byte

const char* const DIGIT_NAMES[10] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};

const char* const LETTER_NAMES[26] = {"A", "B", "C", "D", "E", "F", "G", "H", "I",
                                      "J", "K", "L", "M", "N", "O", "P", "Q", "R",
                                      "S", "T", "U", "V", "W", "X", "Y", "Z"};

// Codes 8..47; the two differ only at 33 and 34. The arrows 37..40 are the two-byte code
// page 932 characters of the four directions.
// clang-format off
const char* const CONTROL_NAMES_STANDARD[40] = {
    "BACK",     "TAB",      nullptr,  nullptr,  "CLEAR",    "RETURN",   nullptr,  nullptr,
    "SHIFT",    "CONTROL",  "ALT",    "PAUSE",  "CAPS",     "KANA",     nullptr,  "JUNJA",
    "FINAL",    "KANJI",    nullptr,  "ESCAPE", "CONVERT",  "NCONVRT",  "ACCEPT", "MDCHG",
    "SPACE",    "PAGEUP",   "PAGEDOWN", "END",    "HOME",     "\x81\xA9", "\x81\xAA", "\x81\xA8",
    "\x81\xAB", "SELECT",   "PRINT",  "EXECUTE", "SNAPSHT", "INSERT",   "DELETE", "HELP",
};
const char* const CONTROL_NAMES_NEC[40] = {
    "BACK",     "TAB",      nullptr,  nullptr,  "CLEAR",    "RETURN",   nullptr,  nullptr,
    "SHIFT",    "CONTROL",  "ALT",    "PAUSE",  "CAPS",     "KANA",     nullptr,  "JUNJA",
    "FINAL",    "KANJI",    nullptr,  "ESCAPE", "CONVERT",  "NCONVRT",  "ACCEPT", "MDCHG",
    "SPACE",    "ROLLDOWN", "ROLLUP",   "END",    "HOME",     "\x81\xA9", "\x81\xAA", "\x81\xA8",
    "\x81\xAB", "SELECT",   "PRINT",  "EXECUTE", "SNAPSHT", "INSERT",   "DELETE", "HELP",
};
// clang-format on

// Codes 91..146: Windows keys, keypad, function keys, lock keys.
const char* const EXTENDED_NAMES[56] = {
    "LWIN",  "RWIN",  "APPS",  nullptr,   nullptr,  "NUM0",  "NUM1",  "NUM2",  "NUM3",  "NUM4",
    "NUM5",  "NUM6",  "NUM7",  "NUM8",    "NUM9",   "*",     "+",     ",",     "-",     ".",
    "/",     "F1",    "F2",    "F3",      "F4",     "F5",    "F6",    "F7",    "F8",    "F9",
    "F10",   "F11",   "F12",   "F13",     "F14",    "F15",   "F16",   "F17",   "F18",   "F19",
    "F20",   "F21",   "F22",   "F23",     "F24",    nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, "NUMLOCK", "SCROLL", "="};

// Codes 186..192 and 219..226: punctuation of the Japanese layout. 220 is the backslash byte,
// which Japanese fonts draw as the yen sign.
const char* const PUNCTUATION_NAMES_1[7] = {":", ";", ",", "-", ".", "/", "@"};
const char* const PUNCTUATION_NAMES_2[8] = {"[", "\\", "]", "^", "_", nullptr, nullptr, "_"};

}  // namespace

const char* key_name(int code) {
    if (code >= 48 && code <= 57) return DIGIT_NAMES[code - 48];
    if (code >= 65 && code <= 90) return LETTER_NAMES[code - 65];
    if (code >= 8 && code <= 47) {
        bool nec = win::GetKeyboardType(1) >= KEYBOARD_SUBTYPE_NEC;
        return (nec ? CONTROL_NAMES_NEC : CONTROL_NAMES_STANDARD)[code - 8];
    }
    if (code >= 91 && code <= 146) return EXTENDED_NAMES[code - 91];
    if (code >= 186 && code <= 192) return PUNCTUATION_NAMES_1[code - 186];
    if (code >= 219 && code <= 226) return PUNCTUATION_NAMES_2[code - 219];
    return nullptr;
}
