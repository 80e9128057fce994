// Screenshot and recording checks against the program's resources and renderer.
#include "tests/app/e2e/e2e_checks.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "app/app.h"
#include "game/game.h"
#include "platform/headless/headless.h"
#include "platform/win/win.h"
#include "render/play_screen.h"
#include "render/sprites.h"
#include "render/window_outline.h"

namespace e2e {
namespace {

// Looks an embedded resource up by type and integer id in the test process's own module. A missing
// one gives null and leaves `size` untouched, so a caller must give its variable a starting value.
const uint8_t* resource(const char* type, int id, uint32_t* size = nullptr) {
    win::HMODULE module = win::GetModuleHandleA(nullptr);
    win::HRSRC found = win::FindResourceA(module, win::MAKEINTRESOURCEA(id), type);
    if (!found) return nullptr;
    if (size) *size = win::SizeofResource(module, found);
    return static_cast<const uint8_t*>(win::LockResource(win::LoadResource(module, found)));
}

// Copied with memcpy because the fields read this way need not sit on a 4-byte boundary, as with
// the BMP fields at offsets 10, 18 and 22.
uint32_t read32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// A pixel of a BMP image (4 or 8 bits, bottom-up) as 0xRRGGBB.
uint32_t bmp_pixel(const uint8_t* image, int x, int y) {
    int width = int(read32(image + 18));
    int height = int(read32(image + 22));
    int bits = image[28];
    // BMP rows are padded to whole 4-byte words: 10 pixels at 4 bits are 40 bits, (40 + 31) / 32 =
    // 2 words, so 8 bytes.
    int stride = (width * bits + 31) / 32 * 4;
    // The last stored row is the top of the picture, so y = 0 reads row height - 1.
    const uint8_t* row = image + read32(image + 10) + size_t(height - 1 - y) * stride;
    // At 4 bits a byte holds two pixels, the left one in the high half: x = 4 is row[2] >> 4 and x
    // = 5 is row[2] & 15.
    int index = bits == 8 ? row[x] : (x % 2 ? row[x / 2] & 15 : row[x / 2] >> 4);
    // The palette follows the 14-byte file header and the 40-byte info header; its entries are
    // stored blue, green, red, unused.
    const uint8_t* entry = image + 54 + 4 * index;
    return (uint32_t(entry[2]) << 16) | (uint32_t(entry[1]) << 8) | entry[0];
}

// A place off the screenshot gives 0xFFFFFFFF, which no masked colour can equal, so a window
// partly off the screen counts as wrong there instead of reading outside the picture.
uint32_t at(const sdltest::Shot& shot, int x, int y) {
    if (x < 0 || y < 0 || x >= shot.width || y >= shot.height) return 0xFFFFFFFFu;
    return shot.at(x, y) & 0xFFFFFF;
}

// The window's outline, one byte per pixel (nonzero inside). Made afresh each time: the
// headless desktop's reset between checks takes the layer's objects with it.
std::vector<uint8_t> outline_mask() {
    std::vector<uint8_t> mask(size_t(SKIN_WIDTH) * SKIN_HEIGHT);
    win::HRGN region = win::CreatePolygonRgn(WINDOW_OUTLINE, WINDOW_OUTLINE_POINTS, win::WINDING);
    for (int y = 0; y < SKIN_HEIGHT; ++y)
        for (int x = 0; x < SKIN_WIDTH; ++x)
            mask[size_t(y) * SKIN_WIDTH + x] = win::PtInRegion(region, x, y) ? 1 : 0;
    win::DeleteObject(region);
    return mask;
}

bool in_play_screen(int x, int y) {
    return x >= SCREEN_X && x < SCREEN_X + SCREEN_WIDTH && y >= SCREEN_Y &&
           y < SCREEN_Y + SCREEN_HEIGHT;
}

// The play screen as the renderer paints the prepared `game`, on the headless desktop.
std::vector<uint32_t> render_play_screen() {
    // Starting and ending with a reset keeps windows and classes of one check out of the next.
    // Whatever the caller had on the headless desktop is lost.
    headless::reset();
    app_instance = win::GetModuleHandleA(nullptr);
    win::WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = play_screen_proc;
    wc.hInstance = app_instance;
    wc.lpszClassName = "window area";
    win::RegisterClassExA(&wc);
    win::HWND window =
        win::CreateWindowExA(0, "window area", "screen", win::WS_POPUP, 0, 0, SCREEN_WIDTH,
                             SCREEN_HEIGHT, nullptr, nullptr, app_instance, nullptr);
    win::ShowWindow(window, win::SW_SHOW);
    win::InvalidateRect(window, nullptr, win::FALSE);
    // Painting happens while the queued messages are dispatched, on this thread. PeekMessageA
    // returns false once the queue is empty, so the loop ends without a quit message.
    win::MSG msg;
    while (win::PeekMessageA(&msg, nullptr, 0, 0, win::PM_REMOVE)) win::DispatchMessageA(&msg);
    // The pixels are copied out before the reset below takes the window away.
    std::vector<uint32_t> pixels(size_t(SCREEN_WIDTH) * SCREEN_HEIGHT);
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x)
            pixels[size_t(y) * SCREEN_WIDTH + x] = headless::pixel(window, x, y) & 0xFFFFFF;
    headless::reset();
    return pixels;
}

// Whether every opaque pixel of `pair` shows at (x, y) of the play screen in the shot.
bool pair_shows(const sdltest::Shot& shot, int wx, int wy, const SpritePair& pair, int x, int y) {
    // The two images hold the same picture over different backgrounds. A pixel equal in both
    // belongs to the picture; one that differs, such as 0xFFFFFF against 0x000000, is background
    // and may show anything on the screen.
    const uint8_t* white = pair.white_backed.image;
    const uint8_t* black = pair.black_backed.image;
    if (!white || !black) return false;
    int opaque = 0, wrong = 0;
    for (int py = 0; py < int(read32(white + 22)); ++py) {
        for (int px = 0; px < int(read32(white + 18)); ++px) {
            uint32_t colour = bmp_pixel(white, px, py);
            if (colour != bmp_pixel(black, px, py)) continue;  // transparent
            ++opaque;
            wrong += at(shot, wx + SCREEN_X + x + px, wy + SCREEN_Y + y + py) != colour;
        }
    }
    // Without the test on `opaque`, a picture with no opaque pixel would count as shown
    // everywhere.
    return opaque > 0 && wrong == 0;
}

// The first digit's image serves as the mark that the shared `sprites` are loaded, so the checks
// can call this each time and load only once.
void ensure_sprites() {
    if (!sprites.digits[0].white_backed.image)
        load_sprites(win::GetModuleHandleA(nullptr), nullptr);
}

// The skin and what lies outside its outline: `outside(x, y)` is the colour expected there
// (screen pixels).
template <typename Outside>
// At a display scale of `n` each pixel of the picture is an n x n block of the screen's.
StartCheck check_skin(const sdltest::Shot& shot, int wx, int wy, Outside outside, int n = 1) {
    StartCheck c;
    const uint8_t* skin = resource("VORNIK", 101);
    if (!skin) {
        // -1 marks a missing skin resource, apart from any real count; check_start stops on it.
        c.skin_wrong = -1;
        return c;
    }
    const std::vector<uint8_t> outline = outline_mask();
    for (int y = 0; y < SKIN_HEIGHT * n; ++y) {
        for (int x = 0; x < SKIN_WIDTH * n; ++x) {
            // The shot is read in screen pixels, the skin and outline in picture pixels: at n = 2,
            // x = 6 and x = 7 both belong to px = 3.
            const int px = x / n, py = y / n;
            // The play screen changes with the game, so it is left to check_start.
            if (in_play_screen(px, py)) continue;
            uint32_t seen = at(shot, wx + x, wy + y);
            if (outline[size_t(py) * SKIN_WIDTH + px])
                c.skin_wrong += seen != bmp_pixel(skin, px, py);
            else
                c.outside_wrong += seen != outside(wx + x, wy + y);
        }
    }
    return c;
}

}  // namespace

StartCheck check_skin_over(const sdltest::Shot& shot, int wx, int wy,
                           const sdltest::Shot& desktop) {
    return check_skin(shot, wx, wy, [&](int x, int y) { return at(desktop, x, y); });
}

StartCheck check_skin_scaled(const sdltest::Shot& shot, int wx, int wy, uint32_t root, int n) {
    return check_skin(
        shot, wx, wy, [root](int, int) { return root; }, n);
}

StartCheck check_start(const sdltest::Shot& shot, int wx, int wy, uint32_t root) {
    StartCheck c = check_skin(shot, wx, wy, [root](int, int) { return root; });
    if (c.skin_wrong < 0) return c;
    // Overwrites the program's global `game`, which the renderer paints from; a state prepared by
    // the caller does not survive this check.
    game = GameState{};
    new_game_reset();  // GAME START over an empty field, score 0
    screen_active = 0;
    cursor_shown = 1;
    std::vector<uint32_t> expected = render_play_screen();
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x)
            c.screen_wrong += at(shot, wx + SCREEN_X + x, wy + SCREEN_Y + y) !=
                              expected[size_t(y) * SCREEN_WIDTH + x];
    return c;
}

// Places are relative to the play screen. "yes" and "no" are the same pointer picture at two
// heights, so they tell which answer is chosen. An unknown name gives false, just like a picture
// that is absent.
bool shows(const sdltest::Shot& shot, int wx, int wy, const std::string& what) {
    ensure_sprites();
    if (what == "start") return pair_shows(shot, wx, wy, sprites.start_banner, 18, 145);
    if (what == "continue") return pair_shows(shot, wx, wy, sprites.continue_box, 25, 115);
    if (what == "yes") return pair_shows(shot, wx, wy, sprites.menu_pointer, 40, 147);
    if (what == "no") return pair_shows(shot, wx, wy, sprites.menu_pointer, 40, 182);
    if (what == "gameover") return pair_shows(shot, wx, wy, sprites.gameover_banner, 24, 145);
    if (what == "pause") return pair_shows(shot, wx, wy, sprites.pause_banner, 52, 145);
    return false;
}

// Cells are 28 x 18 pixels from (15, 65), and the field may have risen by 0 to 17 pixels; 18 would
// be the row above. Row 9, column 2 is tried at x = 71, from y = 227 up to 210. The leftmost match
// wins.
int cursor_column(const sdltest::Shot& shot, int wx, int wy, int row) {
    ensure_sprites();
    for (int column = 0; column < 5; ++column)
        for (int scroll = 0; scroll < 18; ++scroll)
            if (pair_shows(shot, wx, wy, sprites.cursor_cell, 15 + 28 * column,
                           65 + 18 * row - scroll))
                return column;
    return -1;
}

bool shows_pointer(const sdltest::Shot& shot, int wx, int wy, int x, int y) {
    ensure_sprites();
    return pair_shows(shot, wx, wy, sprites.mouse_pointer, x, y);
}

// Reads seven places, 20 pixels apart, from the left: 0001250 gives 1250. One unreadable digit
// makes the whole result -1, never a partial number.
int read_score(const sdltest::Shot& shot, int wx, int wy) {
    ensure_sprites();
    int value = 0;
    for (int i = 0; i < 7; ++i) {
        int found = -1;
        for (int d = 0; d < 10 && found < 0; ++d)
            if (pair_shows(shot, wx, wy, sprites.digits[d], 17 + 20 * i, 40)) found = d;
        if (found < 0) return -1;
        value = value * 10 + found;
    }
    return value;
}

// Rows follow each other from the top, so (x, y) is at y * SCREEN_WIDTH + x; callers index it that
// way.
std::vector<uint32_t> play_screen(const sdltest::Shot& shot, int wx, int wy) {
    std::vector<uint32_t> pixels;
    pixels.reserve(size_t(SCREEN_WIDTH) * SCREEN_HEIGHT);
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x)
            pixels.push_back(at(shot, wx + SCREEN_X + x, wy + SCREEN_Y + y));
    return pixels;
}

bool write_window_png(const sdltest::Shot& shot, int wx, int wy, const std::string& path) {
    // An RGBA PAM of the window, transparent outside the outline, converted to PNG.
    std::string pam = path + ".pam.tmp";
    FILE* out = std::fopen(pam.c_str(), "wb");
    if (!out) return false;
    const std::vector<uint8_t> outline = outline_mask();
    std::fprintf(out, "P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n",
                 SKIN_WIDTH, SKIN_HEIGHT);
    for (int y = 0; y < SKIN_HEIGHT; ++y) {
        for (int x = 0; x < SKIN_WIDTH; ++x) {
            uint32_t p = at(shot, wx + x, wy + y);
            bool inside = outline[size_t(y) * SKIN_WIDTH + x] != 0;
            uint8_t rgba[4] = {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p),
                               uint8_t(inside ? 255 : 0)};
            // Clears the colour too, so the desktop behind the window does not stay in the file
            // under alpha 0.
            if (!inside) rgba[0] = rgba[1] = rgba[2] = 0;
            std::fwrite(rgba, 1, 4, out);
        }
    }
    // Buffered data may only reach the disk here, so a failed close must stop the conversion.
    if (std::fclose(out) != 0) return false;
    sdltest::Result r = sdltest::run({"convert", pam, "-strip", "png:" + path}, 20000);
    // The temporary picture goes whether or not the conversion worked.
    unlink(pam.c_str());
    return r.code == 0;
}

bool audio_holds(const std::string& raw_path, int id, std::string* detail) {
    uint32_t size = 0;
    const uint8_t* wav = resource("WAV", id, &size);
    if (!wav || size < 44) {
        *detail = "no such sound resource";
        return false;
    }
    const uint8_t* data = nullptr;
    uint32_t data_size = 0;
    // Walks the RIFF chunks after the 12-byte header. Each has an 8-byte head and is padded to an
    // even length, so a 5-byte chunk advances pos by 8 + 5 + 1 = 14.
    for (uint32_t pos = 12; pos + 8 <= size;) {
        uint32_t chunk = read32(wav + pos + 4);
        if (std::memcmp(wav + pos, "data", 4) == 0) {
            data = wav + pos + 8;
            data_size = chunk;
            break;
        }
        pos += 8 + chunk + (chunk & 1);
    }
    // At least one 16-bit sample is needed, since the search below reads sound[0].
    if (!data || data_size < 2) {
        *detail = "the sound has no samples";
        return false;
    }
    std::ifstream in(raw_path, std::ios::binary);
    std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Halving drops an odd last byte, such as a sample still being written when the file was read.
    std::vector<int16_t> recorded(raw.size() / 2);
    if (!recorded.empty()) std::memcpy(recorded.data(), raw.data(), recorded.size() * 2);
    std::vector<int16_t> sound(data_size / 2);
    std::memcpy(sound.data(), data, sound.size() * 2);
    size_t loud = 0;
    // The count in the message tells a silent recording from one that holds other sounds.
    for (int16_t s : recorded) loud += s != 0;
    char text[160];
    std::snprintf(text, sizeof text, "recorded %zu samples (%zu not silent); the sound has %zu",
                  recorded.size(), loud, sound.size());
    *detail = text;
    // Adding on the left avoids an unsigned wrap when the recording is shorter than the sound:
    // with 3 samples against 5, 0 + 5 <= 3 fails at once.
    for (size_t start = 0; start + sound.size() <= recorded.size(); ++start) {
        // Comparing the first sample spares a memcmp at most places.
        if (recorded[start] == sound[0] &&
            std::memcmp(&recorded[start], sound.data(), sound.size() * 2) == 0) {
            // The time counts 11025 samples to the second, so a match at sample 22050 reads 2.000
            // s.
            std::snprintf(text, sizeof text, "; found whole at %.3f s", double(start) / 11025.0);
            *detail += text;
            return true;
        }
    }
    return false;
}

}  // namespace e2e
