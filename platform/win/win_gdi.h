// Device contexts, bitmaps, blits and regions of our Windows stand-in.
//
// Callers: the skinned frame window and the play-screen renderer. Device contexts draw into
// 32-bit surfaces: a window's own surface (a child draws into its top-level window's surface,
// offset and clipped to the child), or a bitmap selected into a memory context.
// Raster operations act bitwise on each colour channel. Pixels are 0xFFRRGGBB words.
//
// Supported and nothing more (anything else fails and draws nothing): the raster operations
// SRCCOPY, SRCPAINT and SRCAND; drawing into window DCs and into memory DCs holding a
// compatible (32-bit) bitmap; 8-bit DIB sections as blit sources only; StretchDIBits 1:1 from
// 4-bit and 8-bit uncompressed pictures. A window that is hidden, or whose parent is, draws
// nothing. BeginPaint's DC draws only inside the update rectangle it validated.
#pragma once

#ifdef _WIN32
#include "platform/win/system.h"  // the Windows build: the system's own names
#else

#include "platform/win/win_types.h"

namespace win {

// Raster operations (Windows values).
constexpr DWORD SRCCOPY = 0x00CC0020;   // D = S
constexpr DWORD SRCPAINT = 0x00EE0086;  // D = D | S
constexpr DWORD SRCAND = 0x008800C6;    // D = D & S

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

HDC CreateCompatibleDC(HDC dc);  // dc null: compatible with the screen; holds a 1 x 1 bitmap
BOOL DeleteDC(HDC dc);           // memory DCs only; the selected bitmap stays
// Always 32 bits per pixel (whatever `dc` holds), opaque black at first.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// Only 8 bits per pixel, uncompressed; `bits` receives the pixel memory (bottom-up rows of
// width rounded up to 4 bytes).
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset);
// A bitmap (memory DCs; one DC at a time; returns the previous one), or a region (selects a
// copy; returns the region's kind as SelectClipRgn does).
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);  // fails for a selected bitmap or a window's region
// From a memory DC (32-bit or 8-bit bitmap) or a window DC.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop);
// 1:1 only (destination and source sizes equal), 4 or 8 bits per pixel, bottom-up (top-down
// with a negative height); for a bottom-up picture (sx, sy) counts from its bottom-left
// corner. Returns the rows asked for (dh), 0 when refused.
int StretchDIBits(HDC dest, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh,
                  const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
// A pixel belongs to the region when its centre lies inside the polygon.
HRGN CreatePolygonRgn(const POINT* points, int count, int fill_mode);
BOOL PtInRegion(HRGN region, int x, int y);
int SelectClipRgn(HDC dc, HRGN region);  // region null: no clipping; the dc keeps a copy
int SetBkMode(HDC dc, int mode);

}  // namespace win

#endif  // _WIN32
