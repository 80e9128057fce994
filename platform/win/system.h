// The Windows build: the names of win/ come from the system's own <windows.h>.
//
// Included by every header of win/ when _WIN32 is defined, instead of our declarations; our
// layer is not built there. The program writes win::NAME: types and functions are the
// system's own, brought into namespace win; the constants and the small helpers that the
// system gives as macros are taken as constants and functions of the same names, and the
// macros are then undefined, since a macro cannot be named with a namespace. So everything of
// the system's headers is included here first, before any macro is undefined.
//
// A name the program starts to use must be added here (the Windows build fails until it is):
// to the usings when the system declares it, else to the taken constants.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX  // std::min and std::max stay usable
#endif
// <windows.h> first: the others need its declarations.
// clang-format off
#include <windows.h>
#include <mmsystem.h>
#include <shellapi.h>
#include <windowsx.h>
// clang-format on

namespace win {

// Declared by the system: types, structures and functions.

using ::BeginPaint;
using ::BitBlt;
using ::BITMAPINFO;
using ::BITMAPINFOHEADER;
using ::BOOL;
using ::CallNextHookEx;
using ::ClientToScreen;
using ::CloseHandle;
using ::CreateCompatibleBitmap;
using ::CreateCompatibleDC;
using ::CreateDIBSection;
using ::CreateFileA;
using ::CreatePolygonRgn;
using ::CREATESTRUCTA;
using ::CreateWindowExA;
using ::DefWindowProcA;
using ::DeleteDC;
using ::DeleteFileA;
using ::DeleteObject;
using ::DestroyMenu;
using ::DialogBoxParamA;
using ::DispatchMessageA;
using ::DLGPROC;
using ::DragAcceptFiles;
using ::DWORD;
using ::EnableWindow;
using ::EndDialog;
using ::EndPaint;
using ::FindClose;
using ::FindFirstFileA;
using ::FindNextFileA;
using ::FindResourceA;
using ::FlushFileBuffers;
using ::GetAsyncKeyState;
using ::GetCapture;
using ::GetClientRect;
using ::GetCurrentProcessId;
using ::GetCursorPos;
using ::GetDC;
using ::GetDlgItem;
using ::GetKeyboardType;
using ::GetMessageA;
using ::GetModuleFileNameA;
using ::GetModuleHandleA;
using ::GetParent;
using ::GetSubMenu;
using ::GetUpdateRect;
using ::GetWindowRect;
using ::GetWindowThreadProcessId;
using ::HANDLE;
using ::HBITMAP;
using ::HDC;
using ::HGLOBAL;
using ::HHOOK;
using ::HINSTANCE;
using ::HMENU;
using ::HMODULE;
using ::HRGN;
using ::HRSRC;
using ::HWND;
using ::INT_PTR;
using ::InvalidateRect;
using ::LoadCursorA;
using ::LoadIconA;
using ::LoadMenuA;
using ::LoadResource;
using ::LoadStringA;
using ::LockResource;
using ::LONG;
using ::LPARAM;
using ::LPSTR;
using ::LRESULT;
using ::MessageBoxA;
using ::MoveFileExA;
using ::MoveWindow;
using ::MSG;
using ::MsgWaitForMultipleObjects;
using ::PAINTSTRUCT;
using ::PeekMessageA;
using ::POINT;
using ::PostMessageA;
using ::PostQuitMessage;
using ::ReadFile;
using ::RECT;
using ::RegisterClassExA;
using ::ReleaseCapture;
using ::ReleaseDC;
using ::RGBQUAD;
using ::ScreenToClient;
using ::SelectClipRgn;
using ::SelectObject;
using ::SendMessageA;
using ::SetBkMode;
using ::SetCapture;
using ::SetDlgItemTextA;
using ::SetEndOfFile;
using ::SetFilePointer;
using ::SetWindowLongA;
using ::SetWindowPos;
using ::SetWindowRgn;
using ::SetWindowsHookExA;
using ::ShellExecuteA;
using ::ShowCursor;
using ::ShowWindow;
using ::SizeofResource;
using ::sndPlaySoundA;
using ::StretchDIBits;
using ::timeGetTime;
using ::TrackPopupMenu;
using ::TranslateMessage;
using ::UINT;
using ::UnhookWindowsHookEx;
using ::UnregisterClassA;
using ::WIN32_FIND_DATAA;
using ::WNDCLASSEXA;
using ::WPARAM;
using ::WriteFile;

// Taken from the system's macros before they are undefined below.
namespace taken {
// The two uses of the parameter expand differently. Next to ## it stays as written, so BI_RGB
// gives the name BI_RGB_, while after the equals sign it is expanded first and gives the system's
// value. The final underscore makes a different token, which the system's macro cannot touch. The
// type is auto, so each constant keeps the signedness and width its macro had. The semicolon is
// part of the macro, so the list below has none.
#define VORNIK_TAKE(name) inline constexpr auto name##_ = name;
// Each line here needs its macro still defined, so the list must stay above the #undef block. A
// new constant needs three entries: one here, an #undef, and a definition in the second win block.
VORNIK_TAKE(BI_RGB)
VORNIK_TAKE(BM_GETCHECK)
VORNIK_TAKE(BM_SETCHECK)
VORNIK_TAKE(BST_CHECKED)
VORNIK_TAKE(BST_UNCHECKED)
VORNIK_TAKE(CREATE_NEW)
VORNIK_TAKE(CS_OWNDC)
VORNIK_TAKE(CW_USEDEFAULT)
VORNIK_TAKE(DIB_RGB_COLORS)
VORNIK_TAKE(FALSE)
VORNIK_TAKE(FILE_ATTRIBUTE_DIRECTORY)
VORNIK_TAKE(FILE_ATTRIBUTE_NORMAL)
VORNIK_TAKE(FILE_BEGIN)
VORNIK_TAKE(FILE_END)
VORNIK_TAKE(FILE_SHARE_READ)
VORNIK_TAKE(FILE_SHARE_WRITE)
VORNIK_TAKE(GENERIC_READ)
VORNIK_TAKE(GENERIC_WRITE)
VORNIK_TAKE(GWL_EXSTYLE)
VORNIK_TAKE(GWL_STYLE)
VORNIK_TAKE(IDOK)
VORNIK_TAKE(INFINITE)
VORNIK_TAKE(INVALID_SET_FILE_POINTER)
VORNIK_TAKE(MAX_PATH)
VORNIK_TAKE(MB_ICONEXCLAMATION)
VORNIK_TAKE(MB_ICONHAND)
VORNIK_TAKE(MB_OK)
VORNIK_TAKE(MB_SETFOREGROUND)
VORNIK_TAKE(MK_LBUTTON)
VORNIK_TAKE(MOVEFILE_REPLACE_EXISTING)
VORNIK_TAKE(MOVEFILE_WRITE_THROUGH)
VORNIK_TAKE(OPEN_EXISTING)
VORNIK_TAKE(PM_NOREMOVE)
VORNIK_TAKE(QS_ALLINPUT)
VORNIK_TAKE(SE_ERR_ACCESSDENIED)
VORNIK_TAKE(SE_ERR_NOASSOC)
VORNIK_TAKE(SND_ASYNC)
VORNIK_TAKE(SND_LOOP)
VORNIK_TAKE(SND_MEMORY)
VORNIK_TAKE(SND_NODEFAULT)
VORNIK_TAKE(SND_NOSTOP)
VORNIK_TAKE(SND_SYNC)
VORNIK_TAKE(SRCAND)
VORNIK_TAKE(SRCCOPY)
VORNIK_TAKE(SRCPAINT)
VORNIK_TAKE(SWP_NOSIZE)
VORNIK_TAKE(SWP_NOZORDER)
VORNIK_TAKE(SWP_SHOWWINDOW)
VORNIK_TAKE(SW_SHOW)
VORNIK_TAKE(SW_SHOWNORMAL)
VORNIK_TAKE(TPM_RIGHTBUTTON)
VORNIK_TAKE(TRANSPARENT)
VORNIK_TAKE(TRUE)
VORNIK_TAKE(VK_ESCAPE)
VORNIK_TAKE(WA_ACTIVE)
VORNIK_TAKE(WA_CLICKACTIVE)
VORNIK_TAKE(WA_INACTIVE)
VORNIK_TAKE(WH_KEYBOARD)
VORNIK_TAKE(WINDING)
VORNIK_TAKE(WM_ACTIVATE)
VORNIK_TAKE(WM_ACTIVATEAPP)
VORNIK_TAKE(WM_CLOSE)
VORNIK_TAKE(WM_COMMAND)
VORNIK_TAKE(WM_CONTEXTMENU)
VORNIK_TAKE(WM_CREATE)
VORNIK_TAKE(WM_DESTROY)
VORNIK_TAKE(WM_INITDIALOG)
VORNIK_TAKE(WM_KEYDOWN)
VORNIK_TAKE(WM_LBUTTONDOWN)
VORNIK_TAKE(WM_LBUTTONUP)
VORNIK_TAKE(WM_MOUSEMOVE)
VORNIK_TAKE(WM_PAINT)
VORNIK_TAKE(WM_SIZE)
VORNIK_TAKE(WS_CHILD)
VORNIK_TAKE(WS_VISIBLE)
#undef VORNIK_TAKE
// Handles given by a cast: constants, though not constant expressions.
inline const auto HWND_TOPMOST_ = HWND_TOPMOST;
// The system builds this from a resource number cast to a string pointer, so it cannot be
// constexpr. Whether the pointer is to narrow or wide characters follows UNICODE, and LoadCursorA
// takes the narrow kind.
inline const auto IDC_ARROW_ = IDC_ARROW;
inline const auto IDI_APPLICATION_ = IDI_APPLICATION;
// An all-ones value cast to a handle, which is why it stands here and not in the constexpr list.
inline const auto INVALID_HANDLE_VALUE_ = INVALID_HANDLE_VALUE;
// The helpers: functions of the same names (a name in parentheses is not expanded).
inline WORD(LOWORD)(DWORD_PTR v) {
    // Here the name is followed directly by a parenthesis, so the macro is expanded and does the
    // work. This holds only while the macro is defined: below the #undef block the same line would
    // be the function calling itself without end. The other helpers are built the same way. For
    // 0x00030007 the result is 7.
    return LOWORD(v);
}
inline WORD(HIWORD)(DWORD_PTR v) {
    // For 0x00030007 the result is 3. The result is an unsigned 16-bit value, so a negative half
    // comes out as a large positive number.
    return HIWORD(v);
}
inline LPARAM(MAKELPARAM)(int lo, int hi) {
    // Each argument is cut to 16 bits before packing: lo 7 and hi 3 give 0x00030007, and lo -5 is
    // stored as 0xFFFB.
    return MAKELPARAM(lo, hi);
}
inline int(GET_X_LPARAM)(LPARAM lp) {
    // Unlike LOWORD, this reads the low half as signed. A low half of 0xFFFB gives -5, where
    // LOWORD gives 65531. Mouse positions need the signed form, since they can lie left of the
    // client area or of the main screen.
    return GET_X_LPARAM(lp);
}
inline int(GET_Y_LPARAM)(LPARAM lp) {
    // The high half, signed in the same way: 0xFFFE0000 gives -2.
    return GET_Y_LPARAM(lp);
}
inline LPSTR(MAKEINTRESOURCEA)(int id) {
    // The result is a number in the form of a pointer, to be passed to resource calls and never
    // read as text. Only the low 16 bits of the id survive, so 65537 would become 1.
    return MAKEINTRESOURCEA(id);
}
}  // namespace taken

}  // namespace win

#undef BI_RGB
#undef BM_GETCHECK
#undef BM_SETCHECK
#undef BST_CHECKED
#undef BST_UNCHECKED
#undef CREATE_NEW
#undef CS_OWNDC
#undef CW_USEDEFAULT
#undef DIB_RGB_COLORS
#undef FALSE
#undef FILE_ATTRIBUTE_DIRECTORY
#undef FILE_ATTRIBUTE_NORMAL
#undef FILE_BEGIN
#undef FILE_END
#undef FILE_SHARE_READ
#undef FILE_SHARE_WRITE
#undef GENERIC_READ
#undef GENERIC_WRITE
#undef GWL_EXSTYLE
#undef GWL_STYLE
#undef IDOK
#undef INFINITE
#undef INVALID_SET_FILE_POINTER
#undef MAX_PATH
#undef MB_ICONEXCLAMATION
#undef MB_ICONHAND
#undef MB_OK
#undef MB_SETFOREGROUND
#undef MK_LBUTTON
#undef MOVEFILE_REPLACE_EXISTING
#undef MOVEFILE_WRITE_THROUGH
#undef OPEN_EXISTING
#undef PM_NOREMOVE
#undef QS_ALLINPUT
#undef SE_ERR_ACCESSDENIED
#undef SE_ERR_NOASSOC
#undef SND_ASYNC
#undef SND_LOOP
#undef SND_MEMORY
#undef SND_NODEFAULT
#undef SND_NOSTOP
#undef SND_SYNC
#undef SRCAND
#undef SRCCOPY
#undef SRCPAINT
#undef SWP_NOSIZE
#undef SWP_NOZORDER
#undef SWP_SHOWWINDOW
#undef SW_SHOW
#undef SW_SHOWNORMAL
#undef TPM_RIGHTBUTTON
#undef TRANSPARENT
#undef TRUE
#undef VK_ESCAPE
#undef WA_ACTIVE
#undef WA_CLICKACTIVE
#undef WA_INACTIVE
#undef WH_KEYBOARD
#undef WINDING
#undef WM_ACTIVATE
#undef WM_ACTIVATEAPP
#undef WM_CLOSE
#undef WM_COMMAND
#undef WM_CONTEXTMENU
#undef WM_CREATE
#undef WM_DESTROY
#undef WM_INITDIALOG
#undef WM_KEYDOWN
#undef WM_LBUTTONDOWN
#undef WM_LBUTTONUP
#undef WM_MOUSEMOVE
#undef WM_PAINT
#undef WM_SIZE
#undef WS_CHILD
#undef WS_VISIBLE
#undef HWND_TOPMOST
#undef IDC_ARROW
#undef IDI_APPLICATION
#undef INVALID_HANDLE_VALUE
#undef GET_X_LPARAM
#undef GET_Y_LPARAM
#undef HIWORD
#undef LOWORD
#undef MAKEINTRESOURCEA
#undef MAKELPARAM

namespace win {

// The plain names come back as real constants, possible only now that the macros are gone. If a
// name were missing from the #undef block, the preprocessor would replace it here with its value
// and the definition would not compile.
inline constexpr auto BI_RGB = taken::BI_RGB_;
inline constexpr auto BM_GETCHECK = taken::BM_GETCHECK_;
inline constexpr auto BM_SETCHECK = taken::BM_SETCHECK_;
inline constexpr auto BST_CHECKED = taken::BST_CHECKED_;
inline constexpr auto BST_UNCHECKED = taken::BST_UNCHECKED_;
inline constexpr auto CREATE_NEW = taken::CREATE_NEW_;
inline constexpr auto CS_OWNDC = taken::CS_OWNDC_;
inline constexpr auto CW_USEDEFAULT = taken::CW_USEDEFAULT_;
inline constexpr auto DIB_RGB_COLORS = taken::DIB_RGB_COLORS_;
inline constexpr auto FALSE = taken::FALSE_;
// One bit of a set: test it with &, since a folder's entry may carry other attribute bits too.
inline constexpr auto FILE_ATTRIBUTE_DIRECTORY = taken::FILE_ATTRIBUTE_DIRECTORY_;
inline constexpr auto FILE_ATTRIBUTE_NORMAL = taken::FILE_ATTRIBUTE_NORMAL_;
inline constexpr auto FILE_BEGIN = taken::FILE_BEGIN_;
inline constexpr auto FILE_END = taken::FILE_END_;
inline constexpr auto FILE_SHARE_READ = taken::FILE_SHARE_READ_;
inline constexpr auto FILE_SHARE_WRITE = taken::FILE_SHARE_WRITE_;
inline constexpr auto GENERIC_READ = taken::GENERIC_READ_;
inline constexpr auto GENERIC_WRITE = taken::GENERIC_WRITE_;
// The window-long indices are negative, and auto keeps them signed.
inline constexpr auto GWL_EXSTYLE = taken::GWL_EXSTYLE_;
inline constexpr auto GWL_STYLE = taken::GWL_STYLE_;
inline constexpr auto IDOK = taken::IDOK_;
inline constexpr auto INFINITE = taken::INFINITE_;
// All 32 bits set. It equals the low half of some valid positions in files of 4 GB and more, so it
// marks failure without doubt only for smaller files.
inline constexpr auto INVALID_SET_FILE_POINTER = taken::INVALID_SET_FILE_POINTER_;
// Being constexpr, it can serve as an array bound, as a path buffer needs.
inline constexpr auto MAX_PATH = taken::MAX_PATH_;
inline constexpr auto MB_ICONEXCLAMATION = taken::MB_ICONEXCLAMATION_;
inline constexpr auto MB_ICONHAND = taken::MB_ICONHAND_;
inline constexpr auto MB_OK = taken::MB_OK_;
inline constexpr auto MB_SETFOREGROUND = taken::MB_SETFOREGROUND_;
inline constexpr auto MK_LBUTTON = taken::MK_LBUTTON_;
inline constexpr auto MOVEFILE_REPLACE_EXISTING = taken::MOVEFILE_REPLACE_EXISTING_;
inline constexpr auto MOVEFILE_WRITE_THROUGH = taken::MOVEFILE_WRITE_THROUGH_;
inline constexpr auto OPEN_EXISTING = taken::OPEN_EXISTING_;
// This flag is zero, so it cannot be tested with &. A message peeked at with it stays in the queue
// and must still be taken out.
inline constexpr auto PM_NOREMOVE = taken::PM_NOREMOVE_;
inline constexpr auto QS_ALLINPUT = taken::QS_ALLINPUT_;
// ShellExecuteA returns its error codes as an HINSTANCE, so the result has to be cast to an
// integer before it is compared with these two.
inline constexpr auto SE_ERR_ACCESSDENIED = taken::SE_ERR_ACCESSDENIED_;
inline constexpr auto SE_ERR_NOASSOC = taken::SE_ERR_NOASSOC_;
// Together with SND_MEMORY the sound plays on after the call returns, so its bytes must stay in
// place until it ends or is stopped.
inline constexpr auto SND_ASYNC = taken::SND_ASYNC_;
// Works only together with SND_ASYNC.
inline constexpr auto SND_LOOP = taken::SND_LOOP_;
inline constexpr auto SND_MEMORY = taken::SND_MEMORY_;
inline constexpr auto SND_NODEFAULT = taken::SND_NODEFAULT_;
inline constexpr auto SND_NOSTOP = taken::SND_NOSTOP_;
// Zero as well: it is simply the absence of SND_ASYNC.
inline constexpr auto SND_SYNC = taken::SND_SYNC_;
// SRCAND and SRCPAINT combine source and target bits by AND and OR. Used in turn with a mask and a
// picture, they draw a shape with see-through surroundings.
inline constexpr auto SRCAND = taken::SRCAND_;
inline constexpr auto SRCCOPY = taken::SRCCOPY_;
inline constexpr auto SRCPAINT = taken::SRCPAINT_;
inline constexpr auto SWP_NOSIZE = taken::SWP_NOSIZE_;
inline constexpr auto SWP_NOZORDER = taken::SWP_NOZORDER_;
inline constexpr auto SWP_SHOWWINDOW = taken::SWP_SHOWWINDOW_;
inline constexpr auto SW_SHOW = taken::SW_SHOW_;
inline constexpr auto SW_SHOWNORMAL = taken::SW_SHOWNORMAL_;
inline constexpr auto TPM_RIGHTBUTTON = taken::TPM_RIGHTBUTTON_;
inline constexpr auto TRANSPARENT = taken::TRANSPARENT_;
// Compare results with FALSE rather than with this: a BOOL may be any nonzero value, and
// GetMessageA returns -1 on an error.
inline constexpr auto TRUE = taken::TRUE_;
inline constexpr auto VK_ESCAPE = taken::VK_ESCAPE_;
// The activation codes come in the low word of the WM_ACTIVATE wParam. The high word tells whether
// the window is minimized, so take LOWORD before comparing.
inline constexpr auto WA_ACTIVE = taken::WA_ACTIVE_;
inline constexpr auto WA_CLICKACTIVE = taken::WA_CLICKACTIVE_;
inline constexpr auto WA_INACTIVE = taken::WA_INACTIVE_;
inline constexpr auto WH_KEYBOARD = taken::WH_KEYBOARD_;
inline constexpr auto WINDING = taken::WINDING_;
// The message numbers must be constexpr, as here, to serve as case labels in a window procedure's
// switch.
inline constexpr auto WM_ACTIVATE = taken::WM_ACTIVATE_;
inline constexpr auto WM_ACTIVATEAPP = taken::WM_ACTIVATEAPP_;
inline constexpr auto WM_CLOSE = taken::WM_CLOSE_;
inline constexpr auto WM_COMMAND = taken::WM_COMMAND_;
inline constexpr auto WM_CONTEXTMENU = taken::WM_CONTEXTMENU_;
inline constexpr auto WM_CREATE = taken::WM_CREATE_;
inline constexpr auto WM_DESTROY = taken::WM_DESTROY_;
inline constexpr auto WM_INITDIALOG = taken::WM_INITDIALOG_;
inline constexpr auto WM_KEYDOWN = taken::WM_KEYDOWN_;
inline constexpr auto WM_LBUTTONDOWN = taken::WM_LBUTTONDOWN_;
inline constexpr auto WM_LBUTTONUP = taken::WM_LBUTTONUP_;
inline constexpr auto WM_MOUSEMOVE = taken::WM_MOUSEMOVE_;
inline constexpr auto WM_PAINT = taken::WM_PAINT_;
inline constexpr auto WM_SIZE = taken::WM_SIZE_;
inline constexpr auto WS_CHILD = taken::WS_CHILD_;
inline constexpr auto WS_VISIBLE = taken::WS_VISIBLE_;
// From here on the values are const only, so they cannot be case labels or template arguments.
// Each copies its taken twin, which must therefore be defined earlier in the header, as it is.
inline const auto HWND_TOPMOST = taken::HWND_TOPMOST_;
inline const auto IDC_ARROW = taken::IDC_ARROW_;
inline const auto IDI_APPLICATION = taken::IDI_APPLICATION_;
// CreateFileA and FindFirstFileA report failure with this value, not with null, so a null test on
// their result would miss the failure.
inline const auto INVALID_HANDLE_VALUE = taken::INVALID_HANDLE_VALUE_;
using taken::GET_X_LPARAM;
using taken::GET_Y_LPARAM;
using taken::HIWORD;
using taken::LOWORD;
using taken::MAKEINTRESOURCEA;
using taken::MAKELPARAM;

}  // namespace win
