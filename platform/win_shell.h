// The shell: opening a web address, and the dropped-files switch.
#pragma once

#include "platform/win_types.h"

namespace win {

// Opens http:// and https:// addresses with the desktop's browser (xdg-open, no shell);
// anything else is refused. Returns a value above 32 on success, as the shell does.
HINSTANCE ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                        int show);
void DragAcceptFiles(HWND window, BOOL accept);  // files are never dropped on us

}  // namespace win
