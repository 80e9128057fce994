// Basic types, handles and helpers of our stand-in for the Windows services.
//
// The program is written against the Windows names in namespace `win`; these declarations,
// handle types and values are our own. Values that users or files see keep their Windows
// meaning (virtual-key codes, raster operations, sound flags); message numbers and style bits
// are ours. Everything here is used from the program's one thread.
#pragma once

#ifdef _WIN32
#include "platform/win/system.h"  // the Windows build: the system's own names
#else

#include <cstddef>
#include <cstdint>

// The calling convention of the procedures the system calls back (window, dialog and hook
// procedures): the system's own on 32-bit Windows; our layer calls them as any function.
#ifndef CALLBACK
#define CALLBACK
#endif

namespace win {

using BOOL = int;
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using LONG = int32_t;
using UINT = unsigned int;
using SHORT = int16_t;
using INT_PTR = intptr_t;
using UINT_PTR = uintptr_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using LPCSTR = const char*;
using LPSTR = char*;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

// Handles: pointers to our own records, opaque to the program.
struct WindowRec;
struct DcRec;
struct ModuleRec;
struct MenuRec;
struct HookRec;
struct ResourceRec;
struct IconRec;
struct CursorRec;
struct BitmapRec;
struct RegionRec;

using HWND = WindowRec*;
using HDC = DcRec*;
using HINSTANCE = ModuleRec*;
using HMODULE = ModuleRec*;
using HMENU = MenuRec*;
using HHOOK = HookRec*;
using HRSRC = ResourceRec*;
using HGLOBAL = const void*;
using HICON = IconRec*;
using HCURSOR = CursorRec*;
using HBRUSH = void*;
using HBITMAP = BitmapRec*;
using HRGN = RegionRec*;
using HGDIOBJ = void*;  // any GDI object: a bitmap or a region
using HANDLE = void*;   // a file

inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(intptr_t(-1));

struct POINT {
    LONG x;
    LONG y;
};

struct RECT {
    LONG left;
    LONG top;
    LONG right;   // one past the last column
    LONG bottom;  // one past the last row
};

// Word packing of message parameters.
constexpr WORD LOWORD(uintptr_t v) {
    return WORD(v & 0xFFFF);
}
constexpr WORD HIWORD(uintptr_t v) {
    return WORD((v >> 16) & 0xFFFF);
}
constexpr LPARAM MAKELPARAM(int lo, int hi) {
    return LPARAM(DWORD((WORD(lo)) | (DWORD(WORD(hi)) << 16)));
}
constexpr WPARAM MAKEWPARAM(int lo, int hi) {
    return WPARAM(DWORD((WORD(lo)) | (DWORD(WORD(hi)) << 16)));
}
// Signed 16-bit coordinates, for screen positions left of or above the first monitor.
constexpr int GET_X_LPARAM(LPARAM lp) {
    return int(SHORT(LOWORD(uintptr_t(lp))));
}
constexpr int GET_Y_LPARAM(LPARAM lp) {
    return int(SHORT(HIWORD(uintptr_t(lp))));
}

// Resources named by an integer id travel in a name pointer.
inline LPCSTR MAKEINTRESOURCEA(int id) {
    return reinterpret_cast<LPCSTR>(uintptr_t(WORD(id)));
}
inline bool IS_INTRESOURCE(LPCSTR p) {
    return (reinterpret_cast<uintptr_t>(p) >> 16) == 0;
}

}  // namespace win

#endif  // _WIN32
