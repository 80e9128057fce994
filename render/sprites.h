// The sprite sheet: every picture of the play screen, drawn straight from the embedded sheet.
//
// Callers: the play screen's window procedure calls load_sprites() from its WM_CREATE and
// release_sprites() from its WM_DESTROY; the play-screen paint draws with draw_sprite() and
// draw_pair(). All on the program's one thread. Uses only the platform layer (resources and
// GDI). Nothing here allocates: the slots point into the locked resource, which lives as long
// as the process.
//
// Sheet format: resource "BIN" 102, complete 4-bit bottom-up BMP images laid end to end on
// 4-byte boundaries at the fixed offsets of SHEET_ below. A SpritePair is one picture stored
// twice, transparent pixels white in `white_backed` and black in `black_backed`; OR-ing the
// black-backed copy and then AND-ing the white-backed one leaves the background under the
// transparent pixels untouched.
#pragma once

#include <cstdint>

#include "platform/win/win.h"

struct BmpImage;

// One picture: the address of its BMP image's first byte inside the locked sheet. The image
// is a whole BMP file: the file size in its header (bfSize) bytes are readable from there.
// load_sprites keeps what read_bmp made of each slot's image, so a draw need not check the
// header again; a sprite without it (null) is checked when drawn.
struct Sprite {
    const uint8_t* image;               // null while the slot is empty
    const BmpImage* checked = nullptr;  // read_bmp's result for image, kept from the load
};

struct SpritePair {
    Sprite white_backed;  // transparent pixels white; drawn second, with SRCAND
    Sprite black_backed;  // transparent pixels black; drawn first, with SRCPAINT
};

struct SpriteSheet {
    Sprite field_grid;           // 140 x 198, the field's ground
    Sprite backdrop;             // 179 x 263, the whole play screen's background
    SpritePair cursor_cell;      // 28 x 18, one half of the two-cell cursor
    SpritePair start_banner;     // 135 x 20, GAME START
    SpritePair panel_frame;      // 29 x 19, outline behind lifted and swapping panels
    SpritePair panel_shapes[5];  // 29 x 19, by shape code 1..4; index 0 is never drawn
    Sprite cover_tile;           // 29 x 19, hides a cell of the incoming row
    SpritePair clear_frames[3];  // 29 x 19, the clear effect growing
    SpritePair pause_banner;     // 66 x 20, PAUSE
    SpritePair continue_box;     // 120 x 85, CONTINUE? YES NO
    SpritePair gameover_banner;  // 122 x 20, GAME OVER
    SpritePair menu_pointer;     // 20 x 16, marks the chosen answer
    SpritePair lamp_frames[2];   // 10 x 10 and 9 x 10, the danger lamp
    SpritePair mouse_pointer;    // 14 x 14, arrow whose tip is the top-left pixel
    SpritePair digits[10];       // 15 x 15, the digits 0..9

    win::HDC back_buffer;      // 179 x 263 off-screen surface; null when not made
    win::HBITMAP back_bitmap;  // the bitmap selected into back_buffer
    win::HRGN field_clip;      // the ten visible rows of the field, x 15..154, y 65..244
};

// The one sheet of the program.
extern SpriteSheet sprites;

// Byte offsets of the slots in the sheet; a pair's white-backed copy lies first.
constexpr int SHEET_FIELD_GRID = 0;
constexpr int SHEET_BACKDROP = 14376;
constexpr int SHEET_CURSOR_CELL[2] = {38692, 39100};
constexpr int SHEET_START_BANNER[2] = {39508, 40988};
constexpr int SHEET_PANEL_FRAME[2] = {42468, 42892};
constexpr int SHEET_PANEL_SHAPES[5][2] = {
    {0, 0}, {44164, 44588}, {43316, 43740}, {45860, 46284}, {45012, 45436}};  // by shape code
constexpr int SHEET_COVER_TILE = 46708;
constexpr int SHEET_CLEAR_FRAMES[3][2] = {{47132, 47556}, {47980, 48404}, {48828, 49252}};
constexpr int SHEET_PAUSE_BANNER[2] = {49676, 50516};
constexpr int SHEET_CONTINUE_BOX[2] = {51356, 56576};
constexpr int SHEET_GAMEOVER_BANNER[2] = {61796, 63196};
constexpr int SHEET_MENU_POINTER[2] = {64596, 64908};
constexpr int SHEET_LAMP_FRAMES[2][2] = {{65220, 65420}, {65620, 65820}};
constexpr int SHEET_MOUSE_POINTER[2] = {66020, 66252};
constexpr int SHEET_DIGITS[2] = {66484, 66724};  // digit d lies SHEET_DIGIT_STEP * d further
constexpr int SHEET_DIGIT_STEP = 480;

constexpr int SHEET_RESOURCE_ID = 102;  // resource "BIN" 102

// The off-screen surface and the field clip.
constexpr int BACK_BUFFER_WIDTH = 179;
constexpr int BACK_BUFFER_HEIGHT = 263;

// Finds and locks the sheet in `instance`, points every slot into it (with its checked
// image), makes field_clip and
// back_buffer (compatible with `window`'s device context). Returns true when all are ready.
// A missing sheet, or a damaged one (a slot's image that read_bmp refuses within the sheet,
// or one that is not 4-bit), shows "couldn't read resource!!" (owned by `window`) and leaves
// every slot empty; a failed clip region leaves back_buffer unmade. Called once per
// play-screen window.
bool load_sprites(win::HINSTANCE instance, win::HWND window);

// Deletes back_buffer's context, then field_clip, then back_buffer's bitmap, each only if it
// exists. The slots need no release.
void release_sprites();

// A BMP file image checked against the memory that holds it, and an aligned copy of its
// BITMAPINFO (the header and its colour table, which lie unaligned after the 14-byte file
// header) for the blits. The pixel rows stay in place.
constexpr int BMP_MAX_INFO_HEADER = 124;  // bytes: the largest info header there is
// The fields a draw reads come first: with the header and a 4-bit colour table they fill two
// cache lines.
struct alignas(64) BmpImage {
    const uint8_t* bits;  // the first pixel row in memory
    int width, height;    // pixels; height as the header has it (negative: top-down rows)
    struct {
        win::BITMAPINFOHEADER header;
        uint8_t rest[BMP_MAX_INFO_HEADER - 40 + 256 * 4];  // a longer header's fields, colours
    } info;  // as a BITMAPINFO: reinterpret_cast<const win::BITMAPINFO*>(&info)
};

// True when the `room` bytes at `image` hold a whole uncompressed 4- or 8-bit BMP image: "BM",
// a file size within `room`, an info header of 40 to BMP_MAX_INFO_HEADER bytes, a positive
// width and a nonzero height, and the colour table and pixel rows inside the file size. Fills
// `out` then; nothing outside the file size is read.
bool read_bmp(const uint8_t* image, size_t room, BmpImage* out);

// Draws `sprite` 1:1 with its top-left corner at (x, y) of `dc` with the raster operation
// `raster_op` (SRCCOPY, SRCPAINT or SRCAND). An empty slot, or an image that read_bmp
// refuses within its own file size, draws nothing.
void draw_sprite(win::HDC dc, win::DWORD raster_op, Sprite sprite, int x, int y);

// Draws the part (sx, sy, width, height) of `sprite`, counted from its top-left corner, 1:1 at
// (x, y). For a copy that only part of the picture survives. Refuses what draw_sprite does.
void draw_sprite_part(win::HDC dc, win::DWORD raster_op, Sprite sprite, int x, int y, int sx,
                      int sy, int width, int height);

// Draws a pair transparently: the black-backed copy with SRCPAINT, then the white-backed one
// with SRCAND, at the same place.
void draw_pair(win::HDC dc, const SpritePair& pair, int x, int y);
