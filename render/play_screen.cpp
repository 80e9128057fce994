// The play screen's window procedure and its per-frame composition.
#include "render/play_screen.h"

#include "game/game.h"
#include "render/sprites.h"
#include "render/swap_arc.h"
#include "sound/sound.h"

int screen_active = 0;
int cursor_shown = 1;

namespace {

constexpr int SCORE_DIGIT_SPACING = 5;     // extra pixels between the score's digits
constexpr int DIGIT_SIZE = 15;             // digit pictures are 15 x 15
constexpr int LAMP_PERIOD = 8;             // paints in danger per lamp toggle
constexpr int POPUP_RISE_STEP = 7;         // popup_rise counts per pixel of lift
constexpr int INCOMING_GAP = FIELD_WIDTH;  // incoming panels trail their covers by the field width
constexpr int FRAME_LIFT = 4;              // a panel waiting behind a linked one floats up and left

// Where the pointer was found at the last paint that looked, in client pixels.
win::POINT pointer = {0, 0};

// A blank screen for a program without its sheet: a plain 4-bit picture of one colour.
struct BlankFace {
    win::BITMAPINFOHEADER header;
    win::RGBQUAD palette[16];
};
constexpr int BLANK_STRIDE = (SCREEN_WIDTH * 4 + 31) / 32 * 4;
const BlankFace BLANK_FACE = {
    {sizeof(win::BITMAPINFOHEADER), SCREEN_WIDTH, SCREEN_HEIGHT, 1, 4, win::BI_RGB,
     BLANK_STRIDE* SCREEN_HEIGHT, 0, 0, 0, 0},
    {{142, 163, 140, 0}},  // index 0: the unlit LCD green (blue, green, red)
};
const uint8_t BLANK_BITS[BLANK_STRIDE * SCREEN_HEIGHT] = {};

int cell_x(int col) {
    return FIELD_LEFT + CELL_WIDTH * col;
}
int cell_y(int row) {
    return FIELD_TOP + CELL_HEIGHT * row;
}
int shape_of(int32_t word) {
    return word & CELL_SHAPE;
}

// Step 1: hide the system cursor over the active play screen, show it elsewhere, so that
// every hide is matched by exactly one show.
void track_system_cursor(win::HWND window) {
    bool inside = false;
    if (screen_active == 1) {
        win::GetCursorPos(&pointer);
        win::ScreenToClient(window, &pointer);
        win::RECT client;
        win::GetClientRect(window, &client);
        inside = client.left <= pointer.x && pointer.x <= client.right && client.top <= pointer.y &&
                 pointer.y <= client.bottom;
    }
    if (inside && cursor_shown == 1) {
        win::ShowCursor(win::FALSE);
        cursor_shown = 0;
    } else if (!inside && cursor_shown == 0) {
        win::ShowCursor(win::TRUE);
        cursor_shown = 1;
    }
}

// Step 6: the two halves of the cursor, drawn under the panels. The top row's cursor does
// not follow the scroll.
void draw_cursor(win::HDC dc) {
    int scroll = game.cursor_row > 0 ? game.rise_scroll : 0;
    int x = cell_x(game.cursor_col);
    int y = cell_y(game.cursor_row) - scroll;
    draw_pair(dc, sprites.cursor_cell, x, y);
    draw_pair(dc, sprites.cursor_cell, x, y + CELL_HEIGHT);
}

// Step 7: rows 0..9 of the board, then the incoming row as row 10.
void draw_cells(win::HDC dc) {
    const Cell* cells = &game.board[0][0];  // the board is directly followed by `incoming`
    for (int row = 0; row <= FIELD_ROWS; ++row) {
        for (int col = 0; col < FIELD_COLS; ++col) {
            const Cell& cell =
                row < FIELD_ROWS ? cells[row * FIELD_COLS + col] : game.incoming[col];
            int x = cell_x(col);
            int y = cell_y(row) - game.rise_scroll;
            int shape = shape_of(cell.word);

            int waiting = shape_of(cell.pending);
            if (waiting != 0) {
                draw_pair(dc, sprites.panel_frame, x - FRAME_LIFT, y - FRAME_LIFT);
                draw_pair(dc, sprites.panel_shapes[waiting], x - FRAME_LIFT, y - FRAME_LIFT);
            }

            if (cell.word & CELL_INCOMING) {
                if (shape != 0)
                    draw_pair(dc, sprites.panel_shapes[shape], x + INCOMING_GAP - game.rise_slide,
                              y);
                draw_sprite(dc, win::SRCCOPY, sprites.cover_tile, x - game.rise_slide, y);
            } else if (shape != 0) {
                bool hidden = (cell.word & CELL_LINKED)
                                  ? (game.phase_ticks & 1) != 0
                                  : (cell.word & CELL_FRESH) && (game.rise_blink & 2);
                if (!hidden) draw_pair(dc, sprites.panel_shapes[shape], x, y);
            }

            if ((cell.word & CELL_LINKED) && col == game.clear_sweep_col)
                draw_pair(dc, sprites.clear_frames[game.clear_sprite], x, y);
        }
    }
}

// Step 8: the two carried panels on the swap arc, half a turn apart, about the point midway
// between the two cells' top-left corners.
void draw_swap(win::HDC dc) {
    if (game.swap_phase == 0) return;
    int cx = cell_x(game.swap_col);
    int cy = cell_y(game.swap_row) + CELL_HEIGHT / 2 - game.rise_scroll;
    const auto& a = swap_arc[game.swap_phase / 10];
    const auto& b = swap_arc[(game.swap_phase + 180) / 10];
    draw_pair(dc, sprites.panel_frame, cx + a.dx, cy + a.dy);
    draw_pair(dc, sprites.panel_frame, cx + b.dx, cy + b.dy);
    int upper = shape_of(game.swap_upper);
    int lower = shape_of(game.swap_lower);
    if (upper != 0) draw_pair(dc, sprites.panel_shapes[upper], cx + a.dx, cy + a.dy);
    if (lower != 0) draw_pair(dc, sprites.panel_shapes[lower], cx + b.dx, cy + b.dy);
}

// Step 11's danger test: panels in the two top rows, or carried by a swap there.
bool field_in_danger() {
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < FIELD_COLS; ++col)
            if (shape_of(game.board[row][col].word) != 0) return true;
    return game.swap_phase != 0 && game.swap_row <= 1 &&
           (game.swap_upper != 0 || game.swap_lower != 0);
}

// Steps 11 and 12: the danger lamp with its loop, then the score popup. Returns nothing; a
// frozen or hidden field shows neither.
void draw_lamp_and_popup(win::HDC dc) {
    constexpr int32_t NO_LAMP =
        FLAG_PAUSED | FLAG_INACTIVE | FLAG_BANNER_GAMEOVER | FLAG_CONTINUE_MENU | FLAG_TOPPED_OUT;
    if (game.game_flags & NO_LAMP) {
        stop_danger_loop();
        return;
    }
    if (field_in_danger()) {
        start_danger_loop();
        if (++game.danger_lamp_ticks >= LAMP_PERIOD) {
            game.danger_lamp_ticks = 0;
            game.danger_lamp ^= 1;
        }
        draw_pair(dc, sprites.lamp_frames[game.danger_lamp], LAMP_X, LAMP_Y);
    } else {
        stop_danger_loop();
        game.danger_lamp_ticks = 0;
        game.danger_lamp = 0;
    }

    if (game.game_flags & FLAG_POPUP) {
        int n = digit_count(game.popup_value);
        int width = n * DIGIT_SIZE;
        int right = n * DIGIT_SIZE / 2 + CELL_WIDTH * game.popup_col + CELL_WIDTH / 2;
        // Keep the number inside the field's 140 pixels.
        if ((right < FIELD_WIDTH ? right : FIELD_WIDTH) < width)
            right = width;
        else if (right > FIELD_WIDTH)
            right = FIELD_WIDTH;
        int bottom = cell_y(game.popup_row) + CELL_HEIGHT / 2 - game.popup_rise / POPUP_RISE_STEP;
        draw_number(dc, right + FIELD_LEFT, bottom, game.popup_value, false, 0);
    }
}

}  // namespace

win::LRESULT CALLBACK play_screen_proc(win::HWND window, win::UINT message, win::WPARAM wparam,
                                       win::LPARAM lparam) {
    switch (message) {
        case win::WM_CREATE:
            // The window lives on without its pictures; the paint then shows a blank screen.
            // The pictures are the resources of the module that made the window.
            load_sprites(reinterpret_cast<const win::CREATESTRUCTA*>(lparam)->hInstance, window);
            return 0;
        case win::WM_DESTROY:
            release_sprites();
            return 0;
        case win::WM_SIZE:
            return 0;
        case win::WM_PAINT: {
            win::PAINTSTRUCT paint;
            win::HDC dc = win::BeginPaint(window, &paint);
            paint_play_screen(window, dc);
            win::EndPaint(window, &paint);
            return 0;
        }
        case win::WM_MOUSEMOVE:
            mouse_to_cell(win::LOWORD(uintptr_t(lparam)), win::HIWORD(uintptr_t(lparam)));
            return 0;
        case win::WM_LBUTTONUP:
            game.mouse_clicked = 1;
            return 0;
        default:
            return win::DefWindowProcA(window, message, wparam, lparam);
    }
}

void paint_play_screen(win::HWND window, win::HDC dc) {
    track_system_cursor(window);

    win::HDC back = sprites.back_buffer;
    if (!back) {
        win::StretchDIBits(dc, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT,
                           BLANK_BITS, reinterpret_cast<const win::BITMAPINFO*>(&BLANK_FACE),
                           win::DIB_RGB_COLORS, win::SRCCOPY);
        return;
    }

    draw_sprite(back, win::SRCCOPY, sprites.backdrop, 0, 0);
    win::SelectClipRgn(back, sprites.field_clip);
    draw_sprite(back, win::SRCCOPY, sprites.field_grid, FIELD_LEFT, FIELD_TOP);

    int32_t flags = game.game_flags;
    if (flags & FLAG_BANNER_GAMEOVER) {
        draw_pair(back, sprites.gameover_banner, 24, 145);
    } else if (flags & FLAG_PAUSED) {
        draw_pair(back, sprites.pause_banner, 52, 145);
    } else if (flags & FLAG_BANNER_START) {
        draw_pair(back, sprites.start_banner, 18, 145);
    } else if (flags & FLAG_CONTINUE_MENU) {
        draw_pair(back, sprites.continue_box, 25, 115);
        draw_pair(back, sprites.menu_pointer, 40, game.continue_choice == 0 ? 147 : 182);
    } else if (flags & FLAG_INACTIVE) {
        // The field shows as the empty grid while the window is inactive.
    } else {
        draw_cursor(back);
        draw_cells(back);
        draw_swap(back);
    }

    win::SelectClipRgn(back, nullptr);
    draw_number(back, SCORE_RIGHT, SCORE_BOTTOM, game.score, true, SCORE_DIGIT_SPACING);
    draw_lamp_and_popup(back);

    if (cursor_shown == 0 && game.mouse_mode == 1)
        draw_pair(back, sprites.mouse_pointer, pointer.x, pointer.y);

    win::BitBlt(dc, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, back, 0, 0, win::SRCCOPY);
}

void draw_number(win::HDC dc, int right, int bottom, int32_t value, bool leading_zeros,
                 int spacing) {
    for (int i = 0; i < 7; ++i) {
        const SpritePair& digit = sprites.digits[value % 10];
        int x = right - i * (DIGIT_SIZE + spacing) - DIGIT_SIZE;
        draw_sprite(dc, win::SRCPAINT, digit.black_backed, x, bottom - DIGIT_SIZE);
        draw_sprite(dc, win::SRCAND, digit.white_backed, x, bottom - DIGIT_SIZE);
        value /= 10;
        if (value == 0 && !leading_zeros) break;
    }
}

int digit_count(int32_t value) {
    if (value < 10) return 1;
    if (value < 100) return 2;
    if (value < 1000) return 3;
    if (value < 10000) return 4;
    if (value < 100000) return 5;
    return 7;
}
