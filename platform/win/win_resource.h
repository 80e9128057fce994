// Resources embedded in the executable, found by type and integer id or name.
//
// Callers: the frame window (skin), the sprite sheet, the sounds, the menu and the dialogs.
// The build embeds resources/vornik.rc (see resources/); GetModuleHandleA(nullptr) is the
// program's module holding it. What a menu, dialog or icon resource locks to is the layer's
// affair (the program hands those to LoadMenuA, DialogBoxParamA and LoadIconA). A locked resource
// stays valid for the life of the process. Names and types compare without regard to case, as
// resource names do. A resource given in several languages is found in the user's: the first
// of LC_ALL, LC_MESSAGES and LANG that is set and not empty names it; one starting with "ja"
// is Japanese, any other (and none) English. Where the resource has no version in that
// language, its language-neutral one serves, else its English one, else its first.
#pragma once

#ifdef _WIN32
#include "platform/win/system.h"  // the Windows build: the system's own names
#else

#include <cstddef>

#include "platform/win/win_types.h"

namespace win {

// Resource types given by number travel like integer names.
inline const LPCSTR RT_ICON = reinterpret_cast<LPCSTR>(uintptr_t(3));
inline const LPCSTR RT_MENU = reinterpret_cast<LPCSTR>(uintptr_t(4));
inline const LPCSTR RT_DIALOG = reinterpret_cast<LPCSTR>(uintptr_t(5));
inline const LPCSTR RT_STRING = reinterpret_cast<LPCSTR>(uintptr_t(6));
inline const LPCSTR RT_RCDATA = reinterpret_cast<LPCSTR>(uintptr_t(10));

constexpr LONG DS_MODALFRAME = 0x80;
constexpr LONG DS_CENTER = 0x0800;  // centred on the work area, whatever the template's place
constexpr LONG DS_SETFONT = 0x40;

HMODULE GetModuleHandleA(LPCSTR module_name);  // null: the program's own module
// The absolute path of the program's file (symbolic links resolved), for `module` null or the
// program's own. Returns its length; when it does not fit in `size` bytes, the cut path and
// `size`; 0 when it cannot be known.
DWORD GetModuleFileNameA(HMODULE module, LPSTR name, DWORD size);
HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
void* LockResource(HGLOBAL loaded);
DWORD SizeofResource(HMODULE module, HRSRC resource);
// The string `id` of the module's string tables, in the language chosen as FindResourceA
// chooses, copied into `buffer` (at most size - 1 bytes, then a 0). Returns the bytes copied
// without the 0; 0 when there is no such string (the buffer then holds an empty string).
int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int size);

}  // namespace win

#endif  // _WIN32
