// The key customization dialog and its key capture box.
#include "input/key_custom.h"

#include <cstdint>

#include "game/game.h"
#include "input/key_names.h"

namespace {

// One bindable action: the button that sets it, its field of the game record and the label
// that shows its key's name.
struct KeyAction {
    int button;
    int32_t GameState::*binding;
    int label;
};

// In the order the labels are refreshed and the other actions' keys are compared.
constexpr KeyAction KEY_ACTIONS[] = {
    {1000, &GameState::key_up, 1012},     {1003, &GameState::key_down, 1010},
    {1002, &GameState::key_right, 1011},  {1001, &GameState::key_left, 1009},
    {1004, &GameState::key_rotate, 1013}, {1005, &GameState::key_next, 1014},
    {1006, &GameState::key_pause, 1015},
};
constexpr int FIRST_KEY_BUTTON = 1000;
constexpr int LAST_KEY_BUTTON = 1006;

// The string resources of the refusal of a key that another action has (its text and its
// caption), in the user's language.
constexpr win::UINT STRING_KEY_IN_USE_TEXT = 200;
constexpr win::UINT STRING_KEY_IN_USE_CAPTION = 201;
constexpr int STRING_BYTES = 128;  // longer than either text in either language

// A label keeps its text when its key has no name.
void refresh_labels(win::HWND dialog) {
    for (const KeyAction& a : KEY_ACTIONS) {
        const char* name = key_name(game.*a.binding);
        if (name) win::SetDlgItemTextA(dialog, a.label, name);
    }
}

// The fourteen key controls: the buttons, then the labels, each in refresh order.
void enable_key_controls(win::HWND dialog, bool enable) {
    for (const KeyAction& a : KEY_ACTIONS)
        win::EnableWindow(win::GetDlgItem(dialog, a.button), enable ? win::TRUE : win::FALSE);
    for (const KeyAction& a : KEY_ACTIONS)
        win::EnableWindow(win::GetDlgItem(dialog, a.label), enable ? win::TRUE : win::FALSE);
}

bool checked(win::HWND dialog, int id) {
    return win::SendMessageA(win::GetDlgItem(dialog, id), win::BM_GETCHECK, 0, 0) ==
           win::LRESULT(win::BST_CHECKED);
}

void set_check(win::HWND dialog, int id, bool on) {
    win::SendMessageA(win::GetDlgItem(dialog, id), win::BM_SETCHECK,
                      on ? win::BST_CHECKED : win::BST_UNCHECKED, 0);
}

void capture_key(win::HWND dialog, const KeyAction& action) {
    const win::INT_PTR key = win::DialogBoxParamA(win::GetModuleHandleA(nullptr), "KEYPLATE",
                                                  dialog, key_plate_dialog_proc, 0);
    // Esc; and a box that could not be made or could not hook the keyboard (0, -1) binds
    // nothing either.
    if (key == PLATE_CANCEL || key <= 0) return;
    for (const KeyAction& other : KEY_ACTIONS) {
        if (other.button != action.button && game.*other.binding == key) {
            char text[STRING_BYTES], caption[STRING_BYTES];
            const win::HINSTANCE module = win::GetModuleHandleA(nullptr);
            win::LoadStringA(module, STRING_KEY_IN_USE_TEXT, text, STRING_BYTES);
            win::LoadStringA(module, STRING_KEY_IN_USE_CAPTION, caption, STRING_BYTES);
            win::MessageBoxA(dialog, text, caption, win::MB_ICONHAND | win::MB_SETFOREGROUND);
            return;
        }
    }
    game.*action.binding = int32_t(key);
    refresh_labels(dialog);
}

bool refused(int code) {
    for (int k : REFUSED_KEYS) {
        if (k == code) return true;
    }
    return false;
}

}  // namespace

const int REFUSED_KEYS[REFUSED_KEY_COUNT] = {
    3,   18,  29,  91,  92,  93,  28,  44,  145, 144, 19,  25,  20, 21, 12,  // single keys
    112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123,              // F1 to F12
    124, 125, 126, 127, 128, 129, 130, 131, 132, 133, 134, 135,              // F13 to F24
};

win::HWND plate_window = nullptr;
win::HHOOK plate_hook = nullptr;

win::INT_PTR small_box_message(win::HWND dialog, win::UINT message, win::WPARAM wparam) {
    switch (message) {
        case win::WM_COMMAND:
            if (win::LOWORD(wparam) == win::IDOK) win::PostMessageA(dialog, win::WM_CLOSE, 0, 0);
            return win::FALSE;
        case win::WM_CLOSE:
        case win::WM_DESTROY:
            win::EndDialog(dialog, 0);
            return win::TRUE;
        default:
            return win::FALSE;
    }
}

win::INT_PTR CALLBACK key_custom_dialog_proc(win::HWND dialog, win::UINT message,
                                             win::WPARAM wparam, win::LPARAM lparam) {
    (void)lparam;
    switch (message) {
        case win::WM_INITDIALOG:
            refresh_labels(dialog);
            set_check(dialog, ID_MOUSE, game.mouse_mode == 1);
            set_check(dialog, ID_KEYBOARD, game.mouse_mode != 1);
            win::SendMessageA(dialog, win::WM_COMMAND,
                              game.mouse_mode == 1 ? ID_MOUSE : ID_KEYBOARD, 0);
            return win::TRUE;

        case win::WM_COMMAND: {
            const int id = win::LOWORD(wparam);
            if (id == win::IDOK) {
                return small_box_message(dialog, message, wparam);
            } else if (id >= FIRST_KEY_BUTTON && id <= LAST_KEY_BUTTON) {
                for (const KeyAction& a : KEY_ACTIONS) {
                    if (a.button == id) capture_key(dialog, a);
                }
            } else if (id == ID_MOUSE) {
                if (checked(dialog, ID_MOUSE)) {
                    enable_key_controls(dialog, false);
                    game.mouse_mode = 1;
                }
            } else if (id == ID_KEYBOARD) {
                if (checked(dialog, ID_KEYBOARD)) {
                    enable_key_controls(dialog, true);
                    game.mouse_mode = 0;
                }
            }
            return win::FALSE;
        }

        default:
            return small_box_message(dialog, message, wparam);
    }
}

win::INT_PTR CALLBACK key_plate_dialog_proc(win::HWND box, win::UINT message, win::WPARAM wparam,
                                            win::LPARAM lparam) {
    (void)lparam;
    switch (message) {
        case win::WM_INITDIALOG: {
            plate_window = box;
            plate_hook = win::SetWindowsHookExA(win::WH_KEYBOARD, key_plate_hook, nullptr,
                                                win::GetWindowThreadProcessId(box, nullptr));
            if (!plate_hook) {
                win::EndDialog(box, 0);  // taken as a cancel by the dialog
                return win::FALSE;
            }
            // Centred on the owner, above every window. The box's own half-size is that of its
            // client area.
            win::RECT client{}, owner{};
            win::GetClientRect(box, &client);
            if (win::GetWindowRect(win::GetParent(box), &owner)) {
                const int x = (owner.left + owner.right) / 2 - (client.right - client.left) / 2;
                const int y = (owner.top + owner.bottom) / 2 - (client.bottom - client.top) / 2;
                win::SetWindowPos(box, win::HWND_TOPMOST, x, y, 0, 0,
                                  win::SWP_NOSIZE | win::SWP_SHOWWINDOW);
            }
            return win::TRUE;
        }

        case win::WM_KEYDOWN: {
            const int code = int(wparam);
            if (code >= PLATE_IGNORED_FROM) return win::TRUE;
            if (code == PLATE_CANCEL) {
                win::EndDialog(box, PLATE_CANCEL);
                win::UnhookWindowsHookEx(plate_hook);
                return win::FALSE;
            }
            if (refused(code)) return win::TRUE;
            win::EndDialog(box, code);
            win::UnhookWindowsHookEx(plate_hook);
            return win::TRUE;
        }

        default:
            return win::FALSE;
    }
}

win::LRESULT CALLBACK key_plate_hook(int code, win::WPARAM wparam, win::LPARAM lparam) {
    if (code < 0) return win::CallNextHookEx(plate_hook, code, wparam, lparam);
    // Every key event goes to the box as a key press, and no window gets it.
    win::SendMessageA(plate_window, win::WM_KEYDOWN, wparam, lparam);
    return 1;
}
