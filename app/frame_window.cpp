// The skinned frame window: no caption, no border, shaped by the device's outline, its face
// the skin picture, dragged by the left button, and telling the game about activation.
#include <cstring>

#include "app/app.h"
#include "app/menu.h"
#include "app/session.h"
#include "game/game.h"
#include "input/sample_input.h"
#include "platform/own/page_hidden.h"
#include "render/device_buttons.h"
#include "render/play_screen.h"
#include "render/sprites.h"
#include "render/window_outline.h"
#include "settings/settings.h"

namespace {

constexpr int SKIN_RESOURCE_ID = 101;  // resource "VORNIK" 101: a whole 8-bit BMP file
constexpr win::LONG FRAME_STYLE = 3;   // none of the standard style bits: no caption, no border

const uint8_t* skin_image = nullptr;  // the locked skin resource, valid for the process
win::HBITMAP skin_bitmap = nullptr;   // DIB section holding a copy of the skin's pixels
win::HDC skin_dc = nullptr;           // memory DC with skin_bitmap selected
int dragging = 0;                     // 1 while a left-button drag of the window runs
int drag_anchor_x = 0;                // client position of the press that began the drag
int drag_anchor_y = 0;
int pressed_button = -1;  // the drawn button held with the left button, or -1

// The drawn buttons' pressed pictures, painted over the skin while a button is held; none
// when the resource is missing or damaged (the buttons act all the same).
BmpImage pressed_pictures;
win::HBITMAP pressed_bitmap = nullptr;
win::HDC pressed_dc = nullptr;

// The skin as read_bmp took it: the size, the aligned BITMAPINFO for the DIB section and the
// pixels' place in the resource.
BmpImage skin;
int skin_width() {
    return skin.width;
}
int skin_height() {
    return skin.height;
}

// True when the `size` bytes at `image` hold a skin the window can use: an 8-bit bottom-up
// picture whose rows are exactly its width (a multiple of 4), read_bmp's checks included.
bool read_skin(const uint8_t* image, size_t size) {
    return read_bmp(image, size, &skin) && skin.info.header.biBitCount == 8 && skin.height > 0 &&
           skin.width % 4 == 0;
}

// The pressed pictures into a DIB section of their own, when the resource is what
// device_buttons.h says it is.
void load_pressed_pictures(win::HDC dc) {
    win::HRSRC found =
        win::FindResourceA(app_instance, win::MAKEINTRESOURCEA(PRESSED_RESOURCE_ID), "VORNIK");
    win::HGLOBAL loaded = found ? win::LoadResource(app_instance, found) : nullptr;
    const auto* image = static_cast<const uint8_t*>(loaded ? win::LockResource(loaded) : nullptr);
    if (!image || !read_bmp(image, win::SizeofResource(app_instance, found), &pressed_pictures) ||
        pressed_pictures.info.header.biBitCount != 8 || pressed_pictures.width != PRESSED_WIDTH ||
        pressed_pictures.height != PRESSED_HEIGHT)
        return;
    void* pixels = nullptr;
    pressed_bitmap =
        win::CreateDIBSection(dc, reinterpret_cast<const win::BITMAPINFO*>(&pressed_pictures.info),
                              win::DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (!pixels) return;
    std::memcpy(pixels, pressed_pictures.bits, size_t(PRESSED_WIDTH) * size_t(PRESSED_HEIGHT));
    pressed_dc = win::CreateCompatibleDC(dc);
    win::SelectObject(pressed_dc, pressed_bitmap);
}

// A left press on a drawn button: shown pressed, and its action starts. In keyboard control
// each is its key's action, held until the button is let go; in mouse control SWAP is a left
// click on the field and NEXT a right click on the play screen, and the D-pad does nothing.
void press_button(win::HWND window, int button) {
    win::SetCapture(window);
    pressed_button = button;
    if (game.mouse_mode == 1) {
        if (button == DEVICE_SWAP) game.mouse_clicked = 1;
        if (button == DEVICE_NEXT) game.mouse_next = 1;
    } else {
        constexpr int32_t ACTIONS[DEVICE_BUTTON_COUNT] = {INPUT_UP,    INPUT_DOWN,   INPUT_LEFT,
                                                          INPUT_RIGHT, INPUT_ROTATE, INPUT_NEXT};
        press_device_button(ACTIONS[button]);
    }
    win::InvalidateRect(window, nullptr, win::FALSE);
}

void let_go_of_button(win::HWND window) {
    if (pressed_button < 0) return;
    pressed_button = -1;
    release_device_buttons();
    win::InvalidateRect(window, nullptr, win::FALSE);
}

// WM_CREATE: strip the style, make the play screen, shape the window, copy the skin into a
// DIB section and show both windows. A missing skin or outline closes the window again.
void create_frame(win::HWND window) {
    win::SetWindowLongA(window, win::GWL_STYLE, FRAME_STYLE);
    win::SetWindowLongA(window, win::GWL_EXSTYLE, 0);

    screen_window = win::CreateWindowExA(0, "window area", "screen", win::WS_CHILD, 0, 0, 0, 0,
                                         window, nullptr, app_instance, nullptr);

    win::HRSRC found =
        win::FindResourceA(app_instance, win::MAKEINTRESOURCEA(SKIN_RESOURCE_ID), "VORNIK");
    win::HGLOBAL loaded = found ? win::LoadResource(app_instance, found) : nullptr;
    skin_image = static_cast<const uint8_t*>(loaded ? win::LockResource(loaded) : nullptr);
    // A damaged skin is no skin: the window closes as when it is missing.
    if (skin_image && !read_skin(skin_image, win::SizeofResource(app_instance, found))) {
        skin_image = nullptr;
    }
    if (!skin_image) {
        win::SendMessageA(window, win::WM_CLOSE, 0, 0);
        return;
    }

    win::HRGN skin_region =
        win::CreatePolygonRgn(WINDOW_OUTLINE, WINDOW_OUTLINE_POINTS, win::WINDING);
    if (!skin_region) {
        win::SendMessageA(window, win::WM_CLOSE, 0, 0);
        return;
    }
    if (!win::SetWindowRgn(window, skin_region, win::TRUE)) {
        win::DeleteObject(skin_region);  // still ours when the window did not take it
        win::SendMessageA(window, win::WM_CLOSE, 0, 0);
        return;
    }

    win::HDC dc = win::GetDC(window);
    win::SetBkMode(dc, win::TRANSPARENT);
    void* pixels = nullptr;
    skin_bitmap = win::CreateDIBSection(dc, reinterpret_cast<const win::BITMAPINFO*>(&skin.info),
                                        win::DIB_RGB_COLORS, &pixels, nullptr, 0);
    skin_dc = win::CreateCompatibleDC(dc);
    if (pixels) {
        // Width is a multiple of 4, so the rows are exactly width bytes each.
        std::memcpy(pixels, skin.bits, size_t(skin_width()) * size_t(skin_height()));
    }
    win::SelectObject(skin_dc, skin_bitmap);
    load_pressed_pictures(dc);
    win::ReleaseDC(window, dc);

    win::ShowWindow(window, win::SW_SHOW);
    win::ShowWindow(screen_window, win::SW_SHOW);
}

// WM_SIZE: whatever size was asked for, the window keeps the picture's size and its top-left
// corner, and the play screen its place.
void restore_size(win::HWND window) {
    if (!skin_image) return;
    win::RECT rect;
    win::GetWindowRect(window, &rect);
    if (rect.right - rect.left != skin_width() || rect.bottom - rect.top != skin_height())
        win::MoveWindow(window, rect.left, rect.top, skin_width(), skin_height(), win::TRUE);
    win::MoveWindow(screen_window, SCREEN_X, SCREEN_Y, SCREEN_WIDTH, SCREEN_HEIGHT, win::TRUE);
}

void paint_skin(win::HWND window) {
    if (skin_dc) {
        win::HDC dc = win::GetDC(window);
        win::BitBlt(dc, 0, 0, skin_width(), skin_height(), skin_dc, 0, 0, win::SRCCOPY);
        if (pressed_button >= 0 && pressed_dc) {
            const DeviceButtonPlace& p = DEVICE_BUTTONS[pressed_button];
            win::BitBlt(dc, p.x, p.y, p.width, p.height, pressed_dc, 0, p.picture_top,
                        win::SRCCOPY);
        }
        win::ReleaseDC(window, dc);
    }
    win::InvalidateRect(screen_window, nullptr, win::TRUE);
}

void deactivate(win::HWND window) {
    if (win::GetCapture() == window) win::ReleaseCapture();
    dragging = 0;
    let_go_of_button(window);
    game.game_flags |= FLAG_INACTIVE;
    win::InvalidateRect(window, nullptr, win::FALSE);
    screen_active = 0;
    if (cursor_shown == 0) {
        win::ShowCursor(win::TRUE);
        cursor_shown = 1;
    }
}

void activate(win::HWND window) {
    game.game_flags &= ~FLAG_INACTIVE;
    win::InvalidateRect(window, nullptr, win::FALSE);
    screen_active = 1;
}

}  // namespace

win::LRESULT CALLBACK frame_window_proc(win::HWND window, win::UINT message, win::WPARAM wparam,
                                        win::LPARAM lparam) {
    switch (message) {
        case win::WM_CREATE:
            create_frame(window);
            return 0;

        case win::WM_SIZE:
            restore_size(window);
            return 0;

        case win::WM_ACTIVATE:
            switch (win::LOWORD(wparam)) {
                case win::WA_INACTIVE:
                    deactivate(window);
                    return 0;
                case win::WA_ACTIVE:
                case win::WA_CLICKACTIVE:
                    activate(window);
                    break;
            }
            return win::DefWindowProcA(window, message, wparam, lparam);

        case win::WM_ACTIVATEAPP:
            app_active = int(wparam);
            return 0;

        case win::WM_PAINT:
            paint_skin(window);
            return win::DefWindowProcA(window, message, wparam, lparam);

        case win::WM_LBUTTONDOWN:
            if (win::GetCapture() != window) {
                // A drawn button is pressed; anywhere else on the body a drag begins.
                const int button = device_button_at(win::LOWORD(uintptr_t(lparam)),
                                                    win::HIWORD(uintptr_t(lparam)));
                if (button >= 0) {
                    press_button(window, button);
                    return win::DefWindowProcA(window, message, wparam, lparam);
                }
                win::SetCapture(window);
                dragging = 1;
                drag_anchor_x = win::LOWORD(uintptr_t(lparam));
                drag_anchor_y = win::HIWORD(uintptr_t(lparam));
            }
            return win::DefWindowProcA(window, message, wparam, lparam);

        case win::WM_MOUSEMOVE:
            // Keeps the pressed point of the skin under the cursor; a move to (0, 0) is a move
            // like any other.
            if ((wparam & win::MK_LBUTTON) && dragging == 1) {
                win::POINT cursor;
                win::GetCursorPos(&cursor);
                win::SetWindowPos(window, nullptr, cursor.x - drag_anchor_x,
                                  cursor.y - drag_anchor_y, 0, 0,
                                  win::SWP_NOSIZE | win::SWP_NOZORDER);
            }
            return 0;

        case win::WM_LBUTTONUP:
            if (win::GetCapture() == window) win::ReleaseCapture();
            if (dragging == 1) dragging = 0;
            let_go_of_button(window);
            return 0;

        case win::WM_DESTROY:
            if (skin_dc) {
                win::DeleteDC(skin_dc);
                skin_dc = nullptr;
            }
            if (skin_bitmap) {
                win::DeleteObject(skin_bitmap);
                skin_bitmap = nullptr;
            }
            if (pressed_dc) {
                win::DeleteDC(pressed_dc);
                pressed_dc = nullptr;
            }
            if (pressed_bitmap) {
                win::DeleteObject(pressed_bitmap);
                pressed_bitmap = nullptr;
            }
            pressed_button = -1;
            win::PostQuitMessage(0);
            return 0;

        // ---- Popup menu seam -----------------------------------------------------------------
        // The right-click menu and its commands (app/menu.cpp).
        case win::WM_CONTEXTMENU:
            return frame_context_menu(window, wparam, lparam);

        // The page is hidden (a browser): it may be closed now without a word, so the
        // settings are saved as they stand.
        case platform::WM_PAGE_HIDDEN:
            if (!replaying()) save_settings();
            return 0;
        case win::WM_COMMAND:
            return frame_command(window, wparam, lparam);

        default:
            return win::DefWindowProcA(window, message, wparam, lparam);
    }
}
