// Windows, messages, activation, mouse and keyboard of our Windows stand-in.
//
// Callers: the program's window procedures, its main loop and its modal loops, all on the
// one thread. SendMessage calls a window procedure at once; PostMessage queues. The queue
// hands out posted and input messages in order, WM_PAINT only when nothing else waits and a
// window has an update region, and WM_QUIT once the messages posted before it are gone.
// Implemented in platform/ over the backend of platform/backend.h.
#pragma once

#ifdef _WIN32
#include "platform/win/system.h"  // the Windows build: the system's own names
#else

#include "platform/win/win_types.h"

namespace win {

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

// ---- Messages (our own numbers) ------------------------------------------------------------
enum : UINT {
    WM_NULL = 0,
    WM_CREATE = 0x0100,
    WM_DESTROY,
    WM_SIZE,
    WM_PAINT,
    WM_CLOSE,
    WM_QUIT,
    WM_ACTIVATE,
    WM_ACTIVATEAPP,
    WM_SETFOCUS,
    WM_KILLFOCUS,
    WM_ERASEBKGND,
    WM_SETTEXT,
    WM_ENABLE,
    WM_CANCELMODE,  // to a window being disabled: end what it does with the mouse
    WM_SHOWWINDOW,  // wParam TRUE: about to be shown, FALSE: hidden
    // To the owner of a popup menu, as it runs (TrackPopupMenu), and of a modal box.
    WM_ENTERMENULOOP,    // wParam TRUE: a popup menu's
    WM_INITMENU,         // wParam the menu
    WM_INITMENUPOPUP,    // wParam the menu, lParam its place (0) and FALSE: not the window menu
    WM_MENUSELECT,       // wParam the item's id and MF_ flags (0xFFFF: closed), lParam the menu
    WM_UNINITMENUPOPUP,  // wParam the menu
    WM_EXITMENULOOP,     // wParam TRUE: a popup menu's
    WM_ENTERIDLE,        // wParam MSGF_DIALOGBOX or MSGF_MENU, lParam the box or the menu
    WM_KEYDOWN = 0x0200,
    WM_KEYUP,
    WM_CHAR,
    WM_SYSKEYDOWN,
    WM_SYSKEYUP,
    WM_MOUSEMOVE = 0x0300,
    WM_LBUTTONDOWN,
    WM_LBUTTONUP,
    WM_RBUTTONDOWN,
    WM_RBUTTONUP,
    WM_MBUTTONDOWN,
    WM_MBUTTONUP,
    WM_CAPTURECHANGED,
    WM_PARENTNOTIFY,  // to a child's ancestors: its creation, destruction, a button pressed on it
    WM_CONTEXTMENU = 0x0400,
    WM_COMMAND,
    WM_INITDIALOG,
    BM_GETCHECK = 0x0500,
    BM_SETCHECK,
    WM_USER = 0x1000,
};

// WM_MENUSELECT's flags (the high word of wParam) and WM_ENTERIDLE's wParam.
constexpr WORD MF_HILITE = 0x0080;
constexpr WORD MF_MOUSESELECT = 0x8000;
constexpr WPARAM MSGF_DIALOGBOX = 0;
constexpr WPARAM MSGF_MENU = 2;

// WM_ACTIVATE low word.
constexpr WORD WA_INACTIVE = 0;
constexpr WORD WA_ACTIVE = 1;
constexpr WORD WA_CLICKACTIVE = 2;

// Mouse message wParam bits.
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_MBUTTON = 0x0010;

// WM_SIZE wParam.
constexpr WPARAM SIZE_RESTORED = 0;

// Button check states.
constexpr WPARAM BST_UNCHECKED = 0;
constexpr WPARAM BST_CHECKED = 1;

// ---- Styles (our own bits; the low bits carry no meaning, so style 3 is "nothing") --------
constexpr LONG WS_OVERLAPPED = 0;
constexpr LONG WS_POPUP = LONG(0x80000000u);
constexpr LONG WS_CHILD = 0x40000000;
constexpr LONG WS_VISIBLE = 0x10000000;
constexpr LONG WS_DISABLED = 0x08000000;
constexpr LONG WS_CLIPCHILDREN = 0x02000000;  // invalidating the window leaves its children
constexpr LONG WS_CAPTION = 0x00C00000;
constexpr LONG WS_BORDER = 0x00800000;
constexpr LONG WS_SYSMENU = 0x00080000;
constexpr LONG WS_GROUP = 0x00020000;
constexpr LONG WS_TABSTOP = 0x00010000;

constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWL_ID = -12;        // a child's id
constexpr int GWL_USERDATA = -21;  // a value of the program's own

// Extended styles.
constexpr LONG WS_EX_DLGMODALFRAME = 0x00000001;   // a dialog's frame (DS_MODALFRAME)
constexpr LONG WS_EX_NOPARENTNOTIFY = 0x00000004;  // no WM_PARENTNOTIFY for this child
constexpr LONG WS_EX_TOPMOST = 0x00000008;
constexpr LONG WS_EX_ACCEPTFILES = 0x00000010;
constexpr LONG WS_EX_NOACTIVATE = 0x08000000;  // never activated (popup menus)

constexpr UINT CS_OWNDC = 0x0020;

constexpr int CW_USEDEFAULT = int(0x80000000u);

// ShowWindow.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_SHOWNA = 8;

// SetWindowPos.
inline const HWND HWND_TOP = nullptr;
inline const HWND HWND_BOTTOM = reinterpret_cast<HWND>(intptr_t(1));
inline const HWND HWND_TOPMOST = reinterpret_cast<HWND>(intptr_t(-1));
inline const HWND HWND_NOTOPMOST = reinterpret_cast<HWND>(intptr_t(-2));
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_SHOWWINDOW = 0x0040;  // shows, and activates unless SWP_NOACTIVATE
constexpr UINT SWP_HIDEWINDOW = 0x0080;

// GetWindow.
constexpr UINT GW_HWNDFIRST = 0;
constexpr UINT GW_HWNDLAST = 1;
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_HWNDPREV = 3;
constexpr UINT GW_OWNER = 4;
constexpr UINT GW_CHILD = 5;

// PeekMessage.
constexpr UINT PM_NOREMOVE = 0;
constexpr UINT PM_REMOVE = 1;

// MsgWaitForMultipleObjects.
constexpr DWORD QS_ALLINPUT = 0x04FF;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;
constexpr DWORD INFINITE = 0xFFFFFFFFu;

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

struct WNDCLASSEXA {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
    HICON hIconSm;
};

// WM_CREATE's lParam points to this.
struct CREATESTRUCTA {
    void* lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy, cx, y, x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
};

// ---- Classes and windows -------------------------------------------------------------------
// Fails (0) without cbSize == sizeof(WNDCLASSEXA), a procedure and a name, or when a class of
// that name (compared without regard to case) exists.
WORD RegisterClassExA(const WNDCLASSEXA* wc);
BOOL UnregisterClassA(LPCSTR class_name, HINSTANCE instance);  // fails while windows use it
// WM_CREATE, then WM_SIZE, then (WS_VISIBLE) ShowWindow. Null when the class is unknown, when
// WM_CREATE returns -1, or when the window was destroyed meanwhile. A parent without WS_CHILD
// makes an owned top-level window (owner: the parent's top-level window). CW_USEDEFAULT puts
// a top-level window at (64, 48) with the size 640 x 480. There is no non-client area: the
// window rectangle is the client rectangle (a caption is drawn by the desktop, outside).
HWND CreateWindowExA(DWORD ex_style, LPCSTR class_name, LPCSTR window_name, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     void* param);
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
BOOL IsWindowVisible(HWND window);  // it and its parents are shown
// SW_SHOW and SW_SHOWNORMAL activate a top-level window (when the program holds the focus; else
// the desktop is asked for it); SW_SHOWNOACTIVATE and SW_SHOWNA do not. Returns whether the
// window was shown before.
BOOL ShowWindow(HWND window, int command);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
// WM_SIZE only when the size changes. Only SWP_SHOWWINDOW activates.
BOOL SetWindowPos(HWND window, HWND insert_after, int x, int y, int cx, int cy, UINT flags);
BOOL GetWindowRect(HWND window, RECT* rect);  // screen coordinates
BOOL GetClientRect(HWND window, RECT* rect);  // (0, 0, width, height)
BOOL ScreenToClient(HWND window, POINT* point);
BOOL ClientToScreen(HWND window, POINT* point);
// GWL_STYLE, GWL_EXSTYLE, GWL_ID, GWL_USERDATA; returns the previous value. A new style takes
// effect for visibility (WS_VISIBLE) and enabling at once; WS_CHILD and the caption stay as the
// window was created (a native window is not re-decorated).
LONG SetWindowLongA(HWND window, int index, LONG value);
LONG GetWindowLongA(HWND window, int index);
HWND GetParent(HWND window);  // a child's parent; a WS_POPUP window's owner; else null
HWND GetWindow(HWND window, UINT relation);  // GW_: siblings in Z order, owner, first child
int GetDlgCtrlID(HWND window);
BOOL SetWindowTextA(HWND window, LPCSTR text);  // sends WM_SETTEXT (lParam: the text)
int GetWindowTextA(HWND window, LPSTR text, int capacity);
int GetWindowTextLengthA(HWND window);
HWND FindWindowA(LPCSTR class_name, LPCSTR window_name);  // top-level windows; null: any
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);
HWND SetFocus(HWND window);
HWND GetFocus();
HWND GetActiveWindow();
HWND SetActiveWindow(HWND window);
BOOL SetForegroundWindow(HWND window);
// WM_CLOSE: DestroyWindow. WM_PAINT: validates. WM_ACTIVATE (not WA_INACTIVE): SetFocus.
// WM_RBUTTONUP: sends WM_CONTEXTMENU (wParam the window, lParam the screen position, signed
// 16-bit words). WM_CONTEXTMENU of a child: passed to the parent. WM_SETTEXT: stores the text.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
HICON LoadIconA(HINSTANCE instance, LPCSTR name);  // instance null: the stock icons
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
inline const LPCSTR IDI_APPLICATION = reinterpret_cast<LPCSTR>(uintptr_t(32512));
inline const LPCSTR IDC_ARROW = reinterpret_cast<LPCSTR>(uintptr_t(32512));

// ---- Messages ------------------------------------------------------------------------------
LRESULT SendMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
BOOL PostMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
BOOL PeekMessageA(MSG* msg, HWND window, UINT first, UINT last, UINT remove);
BOOL GetMessageA(MSG* msg, HWND window, UINT first, UINT last);  // 0 for WM_QUIT
BOOL TranslateMessage(const MSG* msg);  // makes no character messages; TRUE for key messages
LRESULT DispatchMessageA(const MSG* msg);
void PostQuitMessage(int exit_code);
// Waits until a message is waiting or `milliseconds` pass; no handles are supported
// (count 0). Returns WAIT_OBJECT_0 when input arrived, WAIT_TIMEOUT otherwise.
DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL wait_all,
                                DWORD milliseconds, DWORD wake_mask);

// ---- Painting ------------------------------------------------------------------------------
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);  // rect null: everything
BOOL GetUpdateRect(HWND window, RECT* rect, BOOL erase);         // nonzero when pending
BOOL ValidateRect(HWND window, const RECT* rect);                // validates everything
BOOL UpdateWindow(HWND window);  // sends WM_PAINT at once when an update is pending
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
int SetWindowRgn(HWND window, HRGN region, BOOL redraw);  // the window owns the region after

// ---- Mouse ---------------------------------------------------------------------------------
HWND SetCapture(HWND window);  // WM_CAPTURECHANGED to the window losing the capture
BOOL ReleaseCapture();
HWND GetCapture();
BOOL GetCursorPos(POINT* point);
int ShowCursor(BOOL show);  // returns the new display count; shown while >= 0

// ---- Keyboard ------------------------------------------------------------------------------
// Bit 15: the key is down now; bit 0: pressed since the previous query (cleared by this call).
SHORT GetAsyncKeyState(int virtual_key);
// Bit 15: the key is down now. Leaves the "pressed since" bit of GetAsyncKeyState alone.
SHORT GetKeyState(int virtual_key);
int GetKeyboardType(int which);  // which 1: the subtype; 0 on a standard keyboard
DWORD GetCurrentThreadId();
DWORD GetWindowThreadProcessId(HWND window, DWORD* process_id);

// Virtual-key codes (Windows values: the settings file stores them).
constexpr int VK_BACK = 8, VK_TAB = 9, VK_CLEAR = 12, VK_RETURN = 13, VK_SHIFT = 16,
              VK_CONTROL = 17, VK_MENU = 18, VK_PAUSE = 19, VK_CAPITAL = 20, VK_KANA = 21,
              VK_KANJI = 25, VK_ESCAPE = 27, VK_CONVERT = 28, VK_NONCONVERT = 29, VK_SPACE = 32,
              VK_PRIOR = 33, VK_NEXT = 34, VK_END = 35, VK_HOME = 36, VK_LEFT = 37, VK_UP = 38,
              VK_RIGHT = 39, VK_DOWN = 40, VK_SNAPSHOT = 44, VK_INSERT = 45, VK_DELETE = 46,
              VK_LWIN = 91, VK_RWIN = 92, VK_APPS = 93, VK_NUMPAD0 = 96, VK_MULTIPLY = 106,
              VK_ADD = 107, VK_SEPARATOR = 108, VK_SUBTRACT = 109, VK_DECIMAL = 110,
              VK_DIVIDE = 111, VK_F1 = 112, VK_F24 = 135, VK_NUMLOCK = 144, VK_SCROLL = 145,
              VK_LSHIFT = 160, VK_RSHIFT = 161, VK_LCONTROL = 162, VK_RCONTROL = 163,
              VK_LMENU = 164, VK_RMENU = 165, VK_VOLUME_MUTE = 173, VK_OEM_1 = 186,
              VK_OEM_PLUS = 187, VK_OEM_COMMA = 188, VK_OEM_MINUS = 189, VK_OEM_PERIOD = 190,
              VK_OEM_2 = 191, VK_OEM_3 = 192, VK_OEM_4 = 219, VK_OEM_5 = 220, VK_OEM_6 = 221,
              VK_OEM_7 = 222, VK_OEM_102 = 226;

}  // namespace win

#endif  // _WIN32
