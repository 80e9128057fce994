// Resources embedded in the executable, found by type and integer id or name.
//
// Callers: the frame window (skin), the sprite sheet, the sounds, the menu and the dialogs.
// The build embeds resources/vornik.rc as a table (see resources/); GetModuleHandleA(nullptr)
// is the program's module holding that table. A locked resource stays valid for the life of
// the process. Names and types compare without regard to case, as resource names do.
#pragma once

#include <cstddef>

#include "platform/win_types.h"

namespace win {

// Resource types given by number travel like integer names.
inline const LPCSTR RT_ICON = reinterpret_cast<LPCSTR>(uintptr_t(3));
inline const LPCSTR RT_MENU = reinterpret_cast<LPCSTR>(uintptr_t(4));
inline const LPCSTR RT_DIALOG = reinterpret_cast<LPCSTR>(uintptr_t(5));
inline const LPCSTR RT_RCDATA = reinterpret_cast<LPCSTR>(uintptr_t(10));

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
constexpr LONG DS_MODALFRAME = 0x80;
constexpr LONG DS_SETFONT = 0x40;

// What an icon resource (RT_ICON) locks to: straight 32-bit RGBA rows, top row first.
struct IconImage {
    int width, height;
    const uint8_t* rgba;
};

// One entry of the embedded table.
struct ResourceEntry {
    LPCSTR type;  // a string type ("BIN", "WAV", "VORNIK") or an RT_ number
    LPCSTR name;  // a string name ("HI-SCORE") or an integer id
    const void* data;
    DWORD size;
};

HMODULE GetModuleHandleA(LPCSTR module_name);  // null: the program's own module
// The absolute path of the program's file (symbolic links resolved), for `module` null or the
// program's own. Returns its length; when it does not fit in `size` bytes, the cut path and
// `size`; 0 when it cannot be known.
DWORD GetModuleFileNameA(HMODULE module, LPSTR name, DWORD size);
HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
void* LockResource(HGLOBAL loaded);
DWORD SizeofResource(HMODULE module, HRSRC resource);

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
uint64_t resource_generation();
// Lets a test run the program over another table (null restores the embedded one).
void set_module_resources(const win::ResourceEntry* table, int count);
}  // namespace platform
