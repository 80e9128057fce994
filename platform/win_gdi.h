// Device contexts, bitmaps, blits and regions of our Windows stand-in.
//
// Callers: the skinned frame window and the play-screen renderer. Device contexts draw into
// 32-bit surfaces: a window's own surface (a child draws into its top-level window's surface,
// offset and clipped to the child), or a bitmap selected into a memory context.
// Raster operations act bitwise on each colour channel.
#pragma once

#include "platform/win_types.h"

namespace win {

// Raster operations (Windows values).
constexpr DWORD SRCCOPY = 0x00CC0020;  // D = S
constexpr DWORD SRCPAINT = 0x00EE0086; // D = D | S
constexpr DWORD SRCAND = 0x008800C6;   // D = D & S

constexpr UINT DIB_RGB_COLORS = 0;
constexpr DWORD BI_RGB = 0;

constexpr int WINDING = 2;
constexpr int ALTERNATE = 1;

constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Region results.
constexpr int ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

#pragma pack(push, 2)
struct BITMAPFILEHEADER {
    WORD bfType;
    DWORD bfSize;
    WORD bfReserved1;
    WORD bfReserved2;
    DWORD bfOffBits;
};
#pragma pack(pop)

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;  // positive: bottom-up rows
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];  // the colour table follows the header
};

HDC CreateCompatibleDC(HDC dc);  // dc null: compatible with the screen
BOOL DeleteDC(HDC dc);
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// Only 8 bits per pixel, uncompressed; `bits` receives the pixel memory (bottom-up rows of
// width rounded up to 4 bytes).
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits,
                         HANDLE section, DWORD offset);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);  // a bitmap, or a region (selects a copy)
BOOL DeleteObject(HGDIOBJ object);
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy,
            DWORD rop);
// 1:1 only (destination and source sizes equal), 4 or 8 bits per pixel, bottom-up.
int StretchDIBits(HDC dest, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh,
                  const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
// A pixel belongs to the region when its centre lies inside the polygon.
HRGN CreatePolygonRgn(const POINT* points, int count, int fill_mode);
BOOL PtInRegion(HRGN region, int x, int y);
int SelectClipRgn(HDC dc, HRGN region);  // region null: no clipping; the dc keeps a copy
int SetBkMode(HDC dc, int mode);

}  // namespace win
