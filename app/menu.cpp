// The right-click menu of the frame window, its six commands and the two small boxes.
#include "app/menu.h"

#include <cstdio>

#include "app/app.h"
#include "app/session.h"
#include "app/sound_handover.h"
#include "app/web_page.h"
#include "game/game.h"
#include "input/key_custom.h"
#include "input/sample_input.h"
#include "platform/own/own_page.h"
#include "platform/own/page_hidden.h"
#include "render/play_screen.h"
#include "settings/settings.h"

namespace {

// In mouse control a right click here is the request for a row, not for the menu: the play
// screen and one more pixel to the right and below.
constexpr int NO_MENU_LEFT = SCREEN_X;
constexpr int NO_MENU_RIGHT = SCREEN_X + SCREEN_WIDTH;  // inclusive
constexpr int NO_MENU_TOP = SCREEN_Y;
constexpr int NO_MENU_BOTTOM = SCREEN_Y + SCREEN_HEIGHT;  // inclusive

// The game pad's Back asks for the menu as a right click here would: on the device's body
// under the play screen, midway between the cross pad and the buttons.
constexpr win::POINT PAD_MENU_POINT = {178, 470};
bool pad_menu_request = false;  // the WM_CONTEXTMENU being handled comes from the pad

// Runs a modal box; the keys pressed in it stay its own.
void run_box(win::HWND frame, const char* name, win::DLGPROC proc) {
    win::DialogBoxParamA(app_instance, name, frame, proc, 0);
    forget_key_presses();
}

// Opens the web page; when there is none, or the opener is missing or cannot start, says so
// with the address, on standard error and in a box (the opener's own later failures are out of
// sight).
void open_web_page(win::HWND frame) {
    if (web_page_address[0] == 0) {
        const char* reason = "The game's manual was not found beside the program.";
        std::fprintf(stderr, "vornik: cannot open the web page: %s\n", reason);
        win::MessageBoxA(frame, reason, "VORNIK", win::MB_OK | win::MB_ICONEXCLAMATION);
        forget_key_presses();
        return;
    }
    const intptr_t result = reinterpret_cast<intptr_t>(
        win::ShellExecuteA(frame, "open", web_page_address, nullptr, nullptr, win::SW_SHOWNORMAL));
    if (result > 32) return;
    char no_opener[128];
    std::snprintf(no_opener, sizeof no_opener, "No program to open it could be started (%s).",
                  platform::page_opener());
    const char* reason = result == win::SE_ERR_NOASSOC        ? no_opener
                         : result == win::SE_ERR_ACCESSDENIED ? "The address was refused."
                                                              : "It could not be opened.";
    std::fprintf(stderr, "vornik: cannot open the web page %s: %s\n", web_page_address, reason);
    char text[1024];
    std::snprintf(text, sizeof text, "The web page could not be opened:\n%s\n\n%s",
                  web_page_address, reason);
    win::MessageBoxA(frame, text, "VORNIK", win::MB_OK | win::MB_ICONEXCLAMATION);
    forget_key_presses();
}

}  // namespace

win::LRESULT frame_context_menu(win::HWND frame, win::WPARAM wparam, win::LPARAM lparam) {
    // A replay shows a recorded game: no menu, and no right click reaches the record.
    if (replaying()) return 0;
    win::HMENU menu = win::LoadMenuA(app_instance, win::MAKEINTRESOURCEA(MENU_RESOURCE_ID));
    if (!menu) {
        win::MessageBoxA(frame, "LoadMenu()", "error", win::MB_ICONEXCLAMATION);
        win::SendMessageA(frame, win::WM_CLOSE, 0, 0);
        return 0;
    }
    win::POINT cursor = PAD_MENU_POINT;
    if (!pad_menu_request) {
        win::GetCursorPos(&cursor);
        win::ScreenToClient(frame, &cursor);
    }
    const bool over_screen = cursor.x >= NO_MENU_LEFT && cursor.x <= NO_MENU_RIGHT &&
                             cursor.y >= NO_MENU_TOP && cursor.y <= NO_MENU_BOTTOM;
    if (!(game.mouse_mode && over_screen)) {
        // The click's screen position, signed: a screen left of or above the first one has
        // negative coordinates.
        win::TrackPopupMenu(win::GetSubMenu(menu, 0), win::TPM_RIGHTBUTTON,
                            win::GET_X_LPARAM(lparam), win::GET_Y_LPARAM(lparam), 0, frame,
                            nullptr);
        forget_key_presses();
    }
    win::DestroyMenu(menu);
    game.mouse_next = 1;
    return win::DefWindowProcA(frame, win::WM_CONTEXTMENU, wparam, lparam);
}

void frame_pad_menu(win::HWND frame) {
    win::POINT at = PAD_MENU_POINT;
    win::ClientToScreen(frame, &at);
    pad_menu_request = true;
    win::SendMessageA(frame, win::WM_CONTEXTMENU, win::WPARAM(frame), win::MAKELPARAM(at.x, at.y));
    pad_menu_request = false;
}

win::LRESULT frame_command(win::HWND frame, win::WPARAM wparam, win::LPARAM lparam) {
    switch (win::LOWORD(wparam)) {
        case CMD_EXIT:
            win::SendMessageA(frame, win::WM_CLOSE, 0, 0);
            break;
        case CMD_VERSION:
            run_box(frame, "ABOUT", about_dialog_proc);
            break;
        case CMD_HIGH_SCORE:
            run_box(frame, "HI-SCORE", high_score_dialog_proc);
            break;
        case CMD_PAUSE:
            set_pause((game.game_flags & FLAG_PAUSED) == 0);
            hand_over_sounds();  // the pause stops the sound now, not at the next step
            return 0;
        case CMD_KEY_CUSTOM:
            run_box(frame, "HELP", key_custom_dialog_proc);
            // Where the program may end unasked (a browser tab), the new keys are kept at once.
            if (platform::ends_unasked() && !replaying()) save_settings();
            break;
        case CMD_WEB:
            open_web_page(frame);
            break;
        default:
            break;
    }
    return win::DefWindowProcA(frame, win::WM_COMMAND, wparam, lparam);
}

win::INT_PTR CALLBACK high_score_dialog_proc(win::HWND dialog, win::UINT message,
                                             win::WPARAM wparam, win::LPARAM lparam) {
    (void)lparam;
    if (message == win::WM_INITDIALOG) {
        char text[32];  // "High Score:" and up to seven digits (the score's most) and a stop
        std::snprintf(text, sizeof text, "High Score:%7d.", int(game.high_score));
        win::SetDlgItemTextA(dialog, HIGH_SCORE_TEXT_ID, text);
        return win::FALSE;
    }
    return small_box_message(dialog, message, wparam);
}

win::INT_PTR CALLBACK about_dialog_proc(win::HWND dialog, win::UINT message, win::WPARAM wparam,
                                        win::LPARAM lparam) {
    (void)lparam;
    if (message == win::WM_INITDIALOG) return win::FALSE;
    return small_box_message(dialog, message, wparam);
}
