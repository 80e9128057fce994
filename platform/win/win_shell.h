// The shell: opening a web address, and the dropped-files switch.
#pragma once

#ifdef _WIN32
#include "platform/win/system.h"  // the Windows build: the system's own names
#else

#include "platform/win/win_types.h"

namespace win {

// Failures that ShellExecuteA returns (32 or less).
constexpr intptr_t SE_ERR_ACCESSDENIED = 5;  // refused: not a web address, or another verb
constexpr intptr_t SE_ERR_NOASSOC = 31;      // no handler could be started

// Opens http:// and https:// addresses, and the one file:// address of the program's own page
// (platform/own/own_page.h), with the desktop's opener (xdg-open, no shell); anything else is
// refused. Returns a value above 32 on success, as the shell does, else one of the SE_ERR_
// values.
HINSTANCE ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                        int show);
void DragAcceptFiles(HWND window, BOOL accept);  // files are never dropped on us

}  // namespace win

#endif  // _WIN32
