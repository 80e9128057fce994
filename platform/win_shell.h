// The shell: opening a web address, and the dropped-files switch.
#pragma once

#include "platform/win_types.h"

namespace win {

// Failures that ShellExecuteA returns (32 or less).
constexpr intptr_t SE_ERR_ACCESSDENIED = 5;  // refused: not a web address, or another verb
constexpr intptr_t SE_ERR_NOASSOC = 31;      // no handler could be started

// Opens http:// and https:// addresses, and the one file:// address of the program's own page
// (platform::allow_own_page), with the desktop's opener (xdg-open, no shell); anything else is
// refused. Returns a value above 32 on success, as the shell does, else one of the SE_ERR_
// values.
HINSTANCE ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                        int show);
void DragAcceptFiles(HWND window, BOOL accept);  // files are never dropped on us

}  // namespace win

namespace platform {
// Lets ShellExecuteA open `file_address`, a file:// address, besides web addresses: the
// program's own page, which app/ finds at start beside the program (never an address from
// outside input). Exactly that address, byte for byte; a later call replaces it, and null or
// "" allows none again. False, allowing none, for anything but a file:// address or one longer
// than 4095 bytes.
bool allow_own_page(const char* file_address);
}  // namespace platform
