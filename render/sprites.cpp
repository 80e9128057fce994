// The sprite sheet's slots, the drawing aids and transparent drawing.
#include "render/sprites.h"

#include <cstring>

SpriteSheet sprites;

namespace {

// Little-endian fields of a BMP image; the sheet's images need not be aligned for them.
int32_t read_i32(const uint8_t* p) {
    int32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

constexpr int BMP_PIXEL_OFFSET = 10;  // offset of the pixel rows, from the image's first byte
constexpr int BMP_INFO = 14;          // the info header with its palette
constexpr int BMP_WIDTH = 18;
constexpr int BMP_HEIGHT = 22;

// Corners of field_clip, in play-screen pixels: the ten visible rows of the field.
constexpr win::POINT FIELD_CLIP_CORNERS[4] = {{15, 65}, {155, 65}, {155, 245}, {15, 245}};

Sprite at(const uint8_t* sheet, int offset) {
    return Sprite{sheet + offset};
}

SpritePair pair_at(const uint8_t* sheet, const int (&offsets)[2], int step = 0) {
    return SpritePair{at(sheet, offsets[0] + step), at(sheet, offsets[1] + step)};
}

}  // namespace

bool load_sprites(win::HINSTANCE instance, win::HWND window) {
    sprites = SpriteSheet{};
    win::HRSRC found =
        win::FindResourceA(instance, win::MAKEINTRESOURCEA(SHEET_RESOURCE_ID), "BIN");
    win::HGLOBAL loaded = found ? win::LoadResource(instance, found) : nullptr;
    const auto* sheet = static_cast<const uint8_t*>(loaded ? win::LockResource(loaded) : nullptr);
    if (!sheet) {
        win::MessageBoxA(window, "couldn't read resource!!", "error",
                         win::MB_OK | win::MB_ICONEXCLAMATION);
        return false;
    }

    sprites.field_grid = at(sheet, SHEET_FIELD_GRID);
    sprites.backdrop = at(sheet, SHEET_BACKDROP);
    sprites.cursor_cell = pair_at(sheet, SHEET_CURSOR_CELL);
    sprites.start_banner = pair_at(sheet, SHEET_START_BANNER);
    sprites.panel_frame = pair_at(sheet, SHEET_PANEL_FRAME);
    for (int shape = 1; shape <= 4; ++shape)
        sprites.panel_shapes[shape] = pair_at(sheet, SHEET_PANEL_SHAPES[shape]);
    sprites.cover_tile = at(sheet, SHEET_COVER_TILE);
    for (int f = 0; f < 3; ++f) sprites.clear_frames[f] = pair_at(sheet, SHEET_CLEAR_FRAMES[f]);
    sprites.pause_banner = pair_at(sheet, SHEET_PAUSE_BANNER);
    sprites.continue_box = pair_at(sheet, SHEET_CONTINUE_BOX);
    sprites.gameover_banner = pair_at(sheet, SHEET_GAMEOVER_BANNER);
    sprites.menu_pointer = pair_at(sheet, SHEET_MENU_POINTER);
    for (int f = 0; f < 2; ++f) sprites.lamp_frames[f] = pair_at(sheet, SHEET_LAMP_FRAMES[f]);
    sprites.mouse_pointer = pair_at(sheet, SHEET_MOUSE_POINTER);
    for (int d = 0; d < 10; ++d)
        sprites.digits[d] = pair_at(sheet, SHEET_DIGITS, SHEET_DIGIT_STEP * d);

    sprites.field_clip = win::CreatePolygonRgn(FIELD_CLIP_CORNERS, 4, win::WINDING);
    if (!sprites.field_clip) return false;

    win::HDC window_dc = win::GetDC(window);
    sprites.back_buffer = win::CreateCompatibleDC(window_dc);
    sprites.back_bitmap =
        win::CreateCompatibleBitmap(window_dc, BACK_BUFFER_WIDTH, BACK_BUFFER_HEIGHT);
    win::SelectObject(sprites.back_buffer, sprites.back_bitmap);
    win::ReleaseDC(window, window_dc);
    return true;
}

void release_sprites() {
    if (sprites.back_buffer) {
        win::DeleteDC(sprites.back_buffer);
        sprites.back_buffer = nullptr;
    }
    if (sprites.field_clip) {
        win::DeleteObject(sprites.field_clip);
        sprites.field_clip = nullptr;
    }
    if (sprites.back_bitmap) {
        win::DeleteObject(sprites.back_bitmap);
        sprites.back_bitmap = nullptr;
    }
}

void draw_sprite(win::HDC dc, win::DWORD raster_op, Sprite sprite, int x, int y) {
    if (!sprite.image) return;
    int width = read_i32(sprite.image + BMP_WIDTH);
    int height = read_i32(sprite.image + BMP_HEIGHT);
    draw_sprite_part(dc, raster_op, sprite, x, y, 0, 0, width, height);
}

void draw_sprite_part(win::HDC dc, win::DWORD raster_op, Sprite sprite, int x, int y, int sx,
                      int sy, int width, int height) {
    if (!sprite.image) return;
    const uint8_t* image = sprite.image;
    int picture_height = read_i32(image + BMP_HEIGHT);
    // The images lie on 4-byte boundaries, so their info headers (at byte 14) do not: the blit
    // gets an aligned copy of the header and its 16 colours. The pixels are used in place.
    struct {
        win::BITMAPINFOHEADER header;
        win::RGBQUAD palette[16];
    } info;
    std::memcpy(&info, image + BMP_INFO, sizeof info);
    const uint8_t* bits = image + read_i32(image + BMP_PIXEL_OFFSET);
    // The rows are stored bottom-up: the blit's source y counts from the bottom row.
    int source_y = picture_height - sy - height;
    win::StretchDIBits(dc, x, y, width, height, sx, source_y, width, height, bits,
                       reinterpret_cast<const win::BITMAPINFO*>(&info), win::DIB_RGB_COLORS,
                       raster_op);
}

void draw_pair(win::HDC dc, const SpritePair& pair, int x, int y) {
    draw_sprite(dc, win::SRCPAINT, pair.black_backed, x, y);
    draw_sprite(dc, win::SRCAND, pair.white_backed, x, y);
}
