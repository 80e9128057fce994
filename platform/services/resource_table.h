// The embedded resources as the layer keeps them: the table that the build generates from
// resources/vornik.rc (tools/rcembed), and what a menu, dialog or icon resource locks to.
//
// Callers: the layer's resource, menu, dialog and drawing code; the generated table's source;
// tests that build resources of their own.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win/win_resource.h"

namespace win {

// What a menu resource (RT_MENU) locks to: its items in order, popups bracketed.
enum MenuItemKind : int { MENU_ITEM, MENU_SEPARATOR, MENU_POPUP_BEGIN, MENU_POPUP_END };
struct MenuItemTemplate {
    MenuItemKind kind;
    LPCSTR text;  // code page 932; null for separators and popup ends
    int id;       // command id of an item
};
struct MenuTemplate {
    const MenuItemTemplate* items;
    int count;
};

// What a dialog resource (RT_DIALOG) locks to. Positions and sizes are dialog units.
enum DialogControlKind : int {
    CONTROL_PUSHBUTTON,
    CONTROL_DEFPUSHBUTTON,
    CONTROL_GROUPBOX,
    CONTROL_LTEXT,
    CONTROL_CTEXT,
    CONTROL_ICON,
    CONTROL_AUTORADIOBUTTON,
};
struct DialogControlTemplate {
    DialogControlKind kind;
    LPCSTR text;  // code page 932; for CONTROL_ICON the icon's resource name or id
    int id;       // -1 when the control has none
    int x, y, cx, cy;
    LONG style;  // WS_TABSTOP, WS_GROUP, ... on top of the kind's own
};
struct DialogTemplate {
    LONG style;  // WS_POPUP, WS_CAPTION, WS_SYSMENU, DS_ bits
    int x, y, cx, cy;
    LPCSTR caption;  // code page 932; null for none
    LPCSTR font;     // code page 932 face name
    int point_size;
    const DialogControlTemplate* controls;
    int control_count;
};

// What an icon resource (RT_ICON) locks to: straight 32-bit RGBA rows, top row first.
struct IconImage {
    int width, height;
    const uint8_t* rgba;
};

// Languages of resources, as the resource script's LANGUAGE statement names them: the primary
// language in the low ten bits, the sublanguage above.
constexpr WORD LANG_NEUTRAL = 0x00;
constexpr WORD LANG_ENGLISH = 0x09;
constexpr WORD LANG_JAPANESE = 0x11;
constexpr WORD PRIMARY_LANGUAGE_MASK = 0x3FF;

// One entry of the embedded table. A string table's strings are one entry each (type
// RT_STRING, name the string's id, data its code page 932 bytes and a 0, size without the 0),
// read through LoadStringA only.
struct ResourceEntry {
    LPCSTR type;  // a string type ("BIN", "WAV", "VORNIK") or an RT_ number
    LPCSTR name;  // a string name ("HI-SCORE") or an integer id
    const void* data;
    DWORD size;
    WORD language = LANG_NEUTRAL;  // primary language | sublanguage << 10
};

}  // namespace win

namespace platform {
// The program's embedded table, defined by the generated resource source. A program built
// without it (a unit test) has an empty table.
extern const win::ResourceEntry* const embedded_resources;
extern const int embedded_resource_count;
// The resource whose bytes hold `p` (or that ends right at `p`), if one does: its first byte
// and its size.
bool resource_holding(const void* p, const uint8_t** start, size_t* size);
// Changes whenever the table changes: what was learnt about resource bytes is stale then.
// Inline, as a blit that repeats the frame before asks for it at every call.
extern uint64_t resource_table_generation;  // counts the tables the module has had
inline uint64_t resource_generation() {
    return resource_table_generation;
}
// Lets a test run the program over another table (null restores the embedded one).
void set_module_resources(const win::ResourceEntry* table, int count);
}  // namespace platform
