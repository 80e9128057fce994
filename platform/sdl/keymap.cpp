// SDL scancode and keycode to Windows virtual-key code.
//
// Three steps: keys whose meaning does not depend on the layout (function, keypad, arrows,
// modifiers, locks, the Japanese conversion keys) go by scancode; keys that print go by the
// character the layout puts on them; a printing key whose character we do not know (another
// script, a national letter) goes by its place, with the code the key at that place has on a
// Japanese keyboard.
#include "platform/sdl/keymap.h"

namespace sdl_backend {
namespace {

// Windows virtual-key codes used here.
constexpr int VK_BACK = 8, VK_TAB = 9, VK_CLEAR = 12, VK_RETURN = 13, VK_SHIFT = 16,
              VK_CONTROL = 17, VK_MENU = 18, VK_PAUSE = 19, VK_CAPITAL = 20, VK_KANA = 21,
              VK_KANJI = 25, VK_ESCAPE = 27, VK_CONVERT = 28, VK_NONCONVERT = 29, VK_SPACE = 32,
              VK_PRIOR = 33, VK_NEXT = 34, VK_END = 35, VK_HOME = 36, VK_LEFT = 37, VK_UP = 38,
              VK_RIGHT = 39, VK_DOWN = 40, VK_SELECT = 41, VK_EXECUTE = 43, VK_SNAPSHOT = 44,
              VK_INSERT = 45, VK_DELETE = 46, VK_HELP = 47, VK_LWIN = 91, VK_RWIN = 92,
              VK_APPS = 93, VK_NUMPAD0 = 96, VK_MULTIPLY = 106, VK_ADD = 107, VK_SEPARATOR = 108,
              VK_SUBTRACT = 109, VK_DECIMAL = 110, VK_DIVIDE = 111, VK_F1 = 112, VK_F13 = 124,
              VK_NUMLOCK = 144, VK_SCROLL = 145, VK_OEM_NEC_EQUAL = 146;
// The punctuation codes, named by what a Japanese keyboard prints on the key.
constexpr int VK_COLON = 186, VK_SEMICOLON = 187, VK_COMMA = 188, VK_MINUS = 189, VK_PERIOD = 190,
              VK_SLASH = 191, VK_AT = 192, VK_OPEN_BRACKET = 219, VK_YEN = 220,
              VK_CLOSE_BRACKET = 221, VK_CARET = 222, VK_RO = 226;

// Keys that mean the same on every layout; 0: not one of them.
int by_scancode(SDL_Scancode sc) {
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return VK_F1 + (sc - SDL_SCANCODE_F1);
    if (sc >= SDL_SCANCODE_F13 && sc <= SDL_SCANCODE_F24) return VK_F13 + (sc - SDL_SCANCODE_F13);
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9)
        return VK_NUMPAD0 + 1 + (sc - SDL_SCANCODE_KP_1);
    switch (sc) {
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
        case SDL_SCANCODE_RETURN2:
            return VK_RETURN;
        case SDL_SCANCODE_ESCAPE:
            return VK_ESCAPE;
        case SDL_SCANCODE_BACKSPACE:
            return VK_BACK;
        case SDL_SCANCODE_TAB:
            return VK_TAB;
        case SDL_SCANCODE_SPACE:
            return VK_SPACE;
        case SDL_SCANCODE_CAPSLOCK:
            return VK_CAPITAL;
        case SDL_SCANCODE_PRINTSCREEN:
        case SDL_SCANCODE_SYSREQ:
            return VK_SNAPSHOT;
        case SDL_SCANCODE_SCROLLLOCK:
            return VK_SCROLL;
        case SDL_SCANCODE_PAUSE:
            return VK_PAUSE;
        case SDL_SCANCODE_INSERT:
            return VK_INSERT;
        case SDL_SCANCODE_HOME:
            return VK_HOME;
        case SDL_SCANCODE_PAGEUP:
            return VK_PRIOR;
        case SDL_SCANCODE_DELETE:
            return VK_DELETE;
        case SDL_SCANCODE_END:
            return VK_END;
        case SDL_SCANCODE_PAGEDOWN:
            return VK_NEXT;
        case SDL_SCANCODE_RIGHT:
            return VK_RIGHT;
        case SDL_SCANCODE_LEFT:
            return VK_LEFT;
        case SDL_SCANCODE_DOWN:
            return VK_DOWN;
        case SDL_SCANCODE_UP:
            return VK_UP;
        case SDL_SCANCODE_NUMLOCKCLEAR:
            return VK_NUMLOCK;
        case SDL_SCANCODE_CLEAR:
        case SDL_SCANCODE_KP_CLEAR:
            return VK_CLEAR;
        // The keypad by its digit, whatever Num Lock says: a game binds the key, not its
        // second meaning.
        case SDL_SCANCODE_KP_0:
            return VK_NUMPAD0;
        case SDL_SCANCODE_KP_DIVIDE:
            return VK_DIVIDE;
        case SDL_SCANCODE_KP_MULTIPLY:
            return VK_MULTIPLY;
        case SDL_SCANCODE_KP_MINUS:
            return VK_SUBTRACT;
        case SDL_SCANCODE_KP_PLUS:
            return VK_ADD;
        case SDL_SCANCODE_KP_PERIOD:
        case SDL_SCANCODE_KP_DECIMAL:
            return VK_DECIMAL;
        case SDL_SCANCODE_KP_COMMA:
            return VK_SEPARATOR;
        case SDL_SCANCODE_KP_EQUALS:
        case SDL_SCANCODE_KP_EQUALSAS400:
            return VK_OEM_NEC_EQUAL;
        case SDL_SCANCODE_APPLICATION:
        case SDL_SCANCODE_MENU:
            return VK_APPS;
        case SDL_SCANCODE_EXECUTE:
            return VK_EXECUTE;
        case SDL_SCANCODE_HELP:
            return VK_HELP;
        case SDL_SCANCODE_SELECT:
            return VK_SELECT;
        case SDL_SCANCODE_LSHIFT:
        case SDL_SCANCODE_RSHIFT:
            return VK_SHIFT;
        case SDL_SCANCODE_LCTRL:
        case SDL_SCANCODE_RCTRL:
            return VK_CONTROL;
        case SDL_SCANCODE_LALT:
        case SDL_SCANCODE_RALT:
        case SDL_SCANCODE_MODE:
            return VK_MENU;
        case SDL_SCANCODE_LGUI:
            return VK_LWIN;
        case SDL_SCANCODE_RGUI:
            return VK_RWIN;
        // Japanese conversion keys (and their Korean places, which Windows codes alike).
        case SDL_SCANCODE_INTERNATIONAL2:  // katakana / hiragana
        case SDL_SCANCODE_LANG1:           // hangul, kana on Apple keyboards
        case SDL_SCANCODE_LANG3:           // katakana
        case SDL_SCANCODE_LANG4:           // hiragana
            return VK_KANA;
        case SDL_SCANCODE_LANG2:  // hanja, eisu on Apple keyboards
        case SDL_SCANCODE_LANG5:  // zenkaku / hankaku
            return VK_KANJI;
        case SDL_SCANCODE_INTERNATIONAL4:
            return VK_CONVERT;  // henkan
        case SDL_SCANCODE_INTERNATIONAL5:
            return VK_NONCONVERT;  // muhenkan
        default:
            return 0;
    }
}

// A printing key by its character; 0 for a character without a code here.
int by_character(SDL_Keycode key) {
    if (key >= 'a' && key <= 'z') return 'A' + (key - 'a');
    if (key >= 'A' && key <= 'Z') return key;
    if (key >= '0' && key <= '9') return key;
    switch (key) {
        case ' ':
            return VK_SPACE;
        case ':':
            return VK_COLON;
        case ';':
            return VK_SEMICOLON;
        case ',':
            return VK_COMMA;
        case '-':
            return VK_MINUS;
        case '.':
            return VK_PERIOD;
        case '/':
            return VK_SLASH;
        case '@':
            return VK_AT;
        case '[':
            return VK_OPEN_BRACKET;
        case '\\':
        case 0xA5:
            return VK_YEN;  // backslash, or the yen sign itself
        case ']':
            return VK_CLOSE_BRACKET;
        case '^':
            return VK_CARET;
        case '_':
            return VK_RO;
        // US characters that a Japanese keyboard prints only shifted: '=' takes the one code
        // named "=", the quote and the backquote keep the codes a US keyboard gives them.
        case '=':
            return VK_OEM_NEC_EQUAL;
        case '\'':
            return VK_CARET;
        case '`':
            return VK_AT;
        default:
            return 0;
    }
}

// A printing key whose character has no code: by its place, as on a Japanese keyboard.
int by_place(SDL_Scancode sc, bool prints) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return 'A' + (sc - SDL_SCANCODE_A);
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return '1' + (sc - SDL_SCANCODE_1);
    switch (sc) {
        case SDL_SCANCODE_0:
            return '0';
        // The zenkaku / hankaku key sits there and prints nothing; a national character
        // there gets the backquote key's code.
        case SDL_SCANCODE_GRAVE:
            return prints ? VK_AT : VK_KANJI;
        case SDL_SCANCODE_MINUS:
            return VK_MINUS;
        case SDL_SCANCODE_EQUALS:
            return VK_CARET;
        case SDL_SCANCODE_LEFTBRACKET:
            return VK_AT;
        case SDL_SCANCODE_RIGHTBRACKET:
            return VK_OPEN_BRACKET;
        case SDL_SCANCODE_BACKSLASH:
        case SDL_SCANCODE_NONUSHASH:
            return VK_CLOSE_BRACKET;
        case SDL_SCANCODE_SEMICOLON:
            return VK_SEMICOLON;
        case SDL_SCANCODE_APOSTROPHE:
            return VK_COLON;
        case SDL_SCANCODE_COMMA:
            return VK_COMMA;
        case SDL_SCANCODE_PERIOD:
            return VK_PERIOD;
        case SDL_SCANCODE_SLASH:
            return VK_SLASH;
        case SDL_SCANCODE_NONUSBACKSLASH:
            return VK_RO;  // the 102nd key, Windows' OEM_102
        case SDL_SCANCODE_INTERNATIONAL1:
            return VK_RO;
        case SDL_SCANCODE_INTERNATIONAL3:
            return VK_YEN;
        default:
            return 0;
    }
}

}  // namespace

int virtual_key(SDL_Scancode scancode, SDL_Keycode keycode) {
    if (const int vk = by_scancode(scancode)) return vk;
    // The ro key prints a backslash on the Japanese layout, like the yen key: tell them apart.
    if (scancode == SDL_SCANCODE_INTERNATIONAL1 && (keycode == '\\' || keycode == '_'))
        return VK_RO;
    const bool prints = (keycode & SDLK_SCANCODE_MASK) == 0 && keycode > ' ';
    if (prints) {
        if (const int vk = by_character(keycode)) return vk;
    }
    return by_place(scancode, prints);
}

}  // namespace sdl_backend
