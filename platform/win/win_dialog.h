// Modal dialog boxes from templates, popup menus, message boxes and thread keyboard hooks.
//
// Callers: the frame window's menu and the dialog procedures. Each of DialogBoxParamA,
// TrackPopupMenu and MessageBoxA runs its own modal loop on the program's thread and returns
// when the box or menu is closed; the main loop does not turn meanwhile.
#pragma once

#ifdef _WIN32
#include "platform/win/system.h"  // the Windows build: the system's own names
#else

#include "platform/win/win_user.h"

namespace win {

using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);
using HOOKPROC = LRESULT (*)(int, WPARAM, LPARAM);

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR template_name, HWND owner, DLGPROC proc,
                        LPARAM param);  // -1 when the box could not be made
BOOL EndDialog(HWND dialog, INT_PTR result);
HWND GetDlgItem(HWND dialog, int id);
BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
UINT GetDlgItemTextA(HWND dialog, int id, LPSTR text, int capacity);

HMENU LoadMenuA(HINSTANCE instance, LPCSTR name);
HMENU GetSubMenu(HMENU menu, int position);
BOOL DestroyMenu(HMENU menu);
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                    const RECT* reserved_rect);

constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_ICONHAND = 0x00000010;
constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
constexpr UINT MB_SETFOREGROUND = 0x00010000;
// A box of the layer in the dialogs' font: the caption, the icon of MB_ICONHAND or
// MB_ICONEXCLAMATION, the text, and an OK button (Enter, Esc or the close box close it too).
// Its owner is disabled while it is open. Returns IDOK, or 0 when it could not be shown.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
// The message boxes' icons, for icon controls.
inline const LPCSTR IDI_HAND = reinterpret_cast<LPCSTR>(uintptr_t(32513));
inline const LPCSTR IDI_EXCLAMATION = reinterpret_cast<LPCSTR>(uintptr_t(32515));

constexpr int WH_KEYBOARD = 2;
HHOOK SetWindowsHookExA(int id, HOOKPROC proc, HINSTANCE module, DWORD thread_id);
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wparam, LPARAM lparam);
BOOL UnhookWindowsHookEx(HHOOK hook);

}  // namespace win

#endif  // _WIN32
