// The sprite sheet's slots, the drawing aids and transparent drawing.
#include "render/sprites.h"

#include <cstdint>
#include <cstring>

SpriteSheet sprites;

namespace {

// Little-endian fields of a BMP image; the sheet's images need not be aligned for them.
uint32_t read_u32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

constexpr int BMP_FILE_SIZE = 2;      // bfSize: the whole image's bytes
constexpr int BMP_PIXEL_OFFSET = 10;  // offset of the pixel rows, from the image's first byte
constexpr int BMP_INFO = 14;          // the info header with its palette
constexpr int BMP_MIN_BYTES = BMP_INFO + 40;
constexpr int SHEET_IMAGES = 3 + 2 * 27;  // three single pictures and 27 pairs

// What read_bmp made of each slot's image, by its place in sheet_offsets; filled by
// sheet_whole when the sheet is loaded.
BmpImage checked_images[SHEET_IMAGES];
int checked_offsets[SHEET_IMAGES];
int checked_count = 0;

// Draws the part of an image that read_bmp took.
void draw_bmp_part(win::HDC dc, win::DWORD raster_op, const BmpImage& bmp, int x, int y, int sx,
                   int sy, int width, int height) {
    // The rows are stored bottom-up: the blit's source y counts from the bottom row.
    const int64_t source_y = bmp.height > 0 ? int64_t(bmp.height) - sy - height : int64_t(sy);
    if (source_y < INT32_MIN || source_y > INT32_MAX) return;  // holds no row of the picture
    win::StretchDIBits(dc, x, y, width, height, sx, int(source_y), width, height, bmp.bits,
                       reinterpret_cast<const win::BITMAPINFO*>(&bmp.info), win::DIB_RGB_COLORS,
                       raster_op);
}

// Every image slot of the sheet, as offsets: what load_sprites checks before it uses one.
int sheet_offsets(int* out) {
    int n = 0;
    auto add_pair = [&](const int(&o)[2], int step) {
        out[n++] = o[0] + step;
        out[n++] = o[1] + step;
    };
    out[n++] = SHEET_FIELD_GRID;
    out[n++] = SHEET_BACKDROP;
    add_pair(SHEET_CURSOR_CELL, 0);
    add_pair(SHEET_START_BANNER, 0);
    add_pair(SHEET_PANEL_FRAME, 0);
    for (int shape = 1; shape <= 4; ++shape) add_pair(SHEET_PANEL_SHAPES[shape], 0);
    out[n++] = SHEET_COVER_TILE;
    for (const auto& frame : SHEET_CLEAR_FRAMES) add_pair(frame, 0);
    add_pair(SHEET_PAUSE_BANNER, 0);
    add_pair(SHEET_CONTINUE_BOX, 0);
    add_pair(SHEET_GAMEOVER_BANNER, 0);
    add_pair(SHEET_MENU_POINTER, 0);
    for (const auto& frame : SHEET_LAMP_FRAMES) add_pair(frame, 0);
    add_pair(SHEET_MOUSE_POINTER, 0);
    for (int d = 0; d < 10; ++d) add_pair(SHEET_DIGITS, SHEET_DIGIT_STEP * d);
    return n;
}

// True when every slot of the `size` bytes of `sheet` holds a 4-bit image read_bmp takes.
// Keeps each slot's checked image in checked_images then.
bool sheet_whole(const uint8_t* sheet, size_t size) {
    checked_count = 0;
    const int count = sheet_offsets(checked_offsets);
    for (int i = 0; i < count; ++i) {
        BmpImage& bmp = checked_images[i];
        const size_t at = size_t(checked_offsets[i]);
        if (at >= size || !read_bmp(sheet + at, size - at, &bmp)) return false;
        if (bmp.info.header.biBitCount != 4) return false;
    }
    checked_count = count;
    return true;
}

// Corners of field_clip, in play-screen pixels: the ten visible rows of the field.
constexpr win::POINT FIELD_CLIP_CORNERS[4] = {{15, 65}, {155, 65}, {155, 245}, {15, 245}};

// The slot at `offset`, with the image sheet_whole checked there.
Sprite at(const uint8_t* sheet, int offset) {
    for (int i = 0; i < checked_count; ++i)
        if (checked_offsets[i] == offset) return Sprite{sheet + offset, &checked_images[i]};
    return Sprite{sheet + offset};
}

// The checked image of `sprite`: the one kept from the load, or read_bmp's of it now into
// `scratch`. Null for an empty slot or an image that read_bmp refuses.
const BmpImage* checked(Sprite sprite, BmpImage* scratch) {
    if (sprite.checked) return sprite.checked;
    if (!sprite.image || !read_bmp(sprite.image, read_u32(sprite.image + BMP_FILE_SIZE), scratch))
        return nullptr;
    return scratch;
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
    const size_t sheet_size = found ? win::SizeofResource(instance, found) : 0;
    if (!sheet || !sheet_whole(sheet, sheet_size)) {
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

bool read_bmp(const uint8_t* image, size_t room, BmpImage* out) {
    if (image == nullptr || room < size_t(BMP_MIN_BYTES) || image[0] != 'B' || image[1] != 'M')
        return false;
    const uint32_t file_size = read_u32(image + BMP_FILE_SIZE);
    if (file_size < uint32_t(BMP_MIN_BYTES) || file_size > room) return false;
    const uint32_t header_size = read_u32(image + BMP_INFO);
    if (header_size < 40 || header_size > uint32_t(BMP_MAX_INFO_HEADER)) return false;
    win::BITMAPINFOHEADER header;
    std::memcpy(&header, image + BMP_INFO, sizeof header);
    const int bpp = header.biBitCount;
    if ((bpp != 4 && bpp != 8) || header.biCompression != win::BI_RGB || header.biWidth <= 0 ||
        header.biHeight == 0 || header.biHeight == INT32_MIN) {
        return false;
    }
    // A count above what the depth indexes stands for the full table, as 0 does.
    const uint32_t entries = 1u << bpp;
    const uint32_t colours =
        header.biClrUsed == 0 || header.biClrUsed > entries ? entries : header.biClrUsed;
    const uint64_t info_bytes = uint64_t(header_size) + uint64_t(colours) * 4;
    const uint64_t stride = (uint64_t(header.biWidth) * uint64_t(bpp) + 31) / 32 * 4;
    const uint64_t rows =
        header.biHeight > 0 ? uint64_t(header.biHeight) : uint64_t(-int64_t(header.biHeight));
    const uint64_t pixels = read_u32(image + BMP_PIXEL_OFFSET);
    if (pixels < BMP_INFO + info_bytes || pixels + stride * rows > file_size) return false;

    std::memcpy(&out->info, image + BMP_INFO, size_t(info_bytes));
    out->bits = image + pixels;
    out->width = header.biWidth;
    out->height = header.biHeight;
    return true;
}

void draw_sprite(win::HDC dc, win::DWORD raster_op, Sprite sprite, int x, int y) {
    BmpImage scratch;
    const BmpImage* bmp = checked(sprite, &scratch);
    if (!bmp) return;
    const int height = bmp->height > 0 ? bmp->height : -bmp->height;  // never INT32_MIN
    draw_bmp_part(dc, raster_op, *bmp, x, y, 0, 0, bmp->width, height);
}

void draw_sprite_part(win::HDC dc, win::DWORD raster_op, Sprite sprite, int x, int y, int sx,
                      int sy, int width, int height) {
    BmpImage scratch;
    const BmpImage* bmp = checked(sprite, &scratch);
    if (!bmp) return;
    draw_bmp_part(dc, raster_op, *bmp, x, y, sx, sy, width, height);
}

void draw_pair(win::HDC dc, const SpritePair& pair, int x, int y) {
    draw_sprite(dc, win::SRCPAINT, pair.black_backed, x, y);
    draw_sprite(dc, win::SRCAND, pair.white_backed, x, y);
}
