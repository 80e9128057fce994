// MessageBoxA: a modal box of the layer, laid out around its text in the dialogs' font, with
// the caption, the icon the type asks for, the text and an OK button.
#include <algorithm>

#include "platform/dialogs/dialog_internal.h"
#include "platform/win/win_dialog.h"

namespace platform {
namespace {

constexpr int BOX_POINTS = 9;       // the dialogs' font size
constexpr int BOX_MARGIN = 12;      // around everything, pixels
constexpr int BOX_ICON_GAP = 12;    // between the icon and the text, pixels
constexpr int BOX_MIN_WIDTH = 140;  // pixels, so that a short text still makes a box
constexpr int BUTTON_CX = 50;       // the OK button, dialog units
constexpr int BUTTON_CY = 14;
constexpr win::UINT MB_ICONMASK = 0x000000F0;

win::INT_PTR box_proc(win::HWND box, win::UINT message, win::WPARAM wparam, win::LPARAM lparam) {
    switch (message) {
        case win::WM_INITDIALOG:
            if (win::UINT(lparam) & win::MB_SETFOREGROUND) win::SetForegroundWindow(box);
            return win::TRUE;
        case win::WM_COMMAND:
            if (win::LOWORD(wparam) == win::IDOK || win::LOWORD(wparam) == win::IDCANCEL) {
                win::EndDialog(box, win::IDOK);
                return win::TRUE;
            }
            return win::FALSE;
        case win::WM_CLOSE:
            win::EndDialog(box, win::IDOK);
            return win::TRUE;
        default:
            return win::FALSE;
    }
}

int to_dlu_x(const DialogUnits& u, int px) {
    return (px * 4 + u.cx - 1) / u.cx;
}
int to_dlu_y(const DialogUnits& u, int px) {
    return (px * 8 + u.cy - 1) / u.cy;
}

}  // namespace
}  // namespace platform

namespace win {

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    using namespace platform;
    const int size = text_size_of_points(BOX_POINTS);
    const DialogUnits u = dialog_units(size);
    const char* body = text ? text : "";
    int text_w = 0, text_h = 0;
    measure_text(body, size, &text_w, &text_h);

    LPCSTR icon = nullptr;
    if ((type & MB_ICONMASK) == MB_ICONHAND) icon = IDI_HAND;
    if ((type & MB_ICONMASK) == MB_ICONEXCLAMATION) icon = IDI_EXCLAMATION;
    const IconImage* picture = icon == IDI_HAND ? stock_icon_hand()
                               : icon           ? stock_icon_exclamation()
                                                : nullptr;
    const int icon_w = picture ? picture->width : 0, icon_h = picture ? picture->height : 0;

    // Laid out in pixels, then given to the template in dialog units (rounded up).
    const int text_x = BOX_MARGIN + (picture ? icon_w + BOX_ICON_GAP : 0);
    const int text_y = BOX_MARGIN + std::max(0, (icon_h - text_h) / 2);
    const int button_w = (BUTTON_CX * u.cx + 2) / 4, button_h = (BUTTON_CY * u.cy + 4) / 8;
    const int button_y = std::max(BOX_MARGIN + icon_h, text_y + text_h) + BOX_MARGIN;
    const int width =
        std::max({text_x + text_w + BOX_MARGIN, button_w + 2 * BOX_MARGIN, BOX_MIN_WIDTH});
    const int height = button_y + button_h + BOX_MARGIN;

    DialogControlTemplate controls[3];
    int n = 0;
    if (picture) {
        controls[n++] = {CONTROL_ICON,
                         icon,
                         -1,
                         to_dlu_x(u, BOX_MARGIN),
                         to_dlu_y(u, BOX_MARGIN),
                         to_dlu_x(u, icon_w),
                         to_dlu_y(u, icon_h),
                         0};
    }
    controls[n++] = {CONTROL_LTEXT,
                     body,
                     -1,
                     to_dlu_x(u, text_x),
                     to_dlu_y(u, text_y),
                     to_dlu_x(u, text_w + 1),
                     to_dlu_y(u, text_h),
                     0};
    controls[n++] = {
        CONTROL_DEFPUSHBUTTON, "OK",      IDOK,      to_dlu_x(u, (width - button_w) / 2),
        to_dlu_y(u, button_y), BUTTON_CX, BUTTON_CY, 0};
    // Centred on the work area, as the system's message boxes are, wherever the owner stands.
    DialogTemplate t{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER,
                     0,
                     0,
                     to_dlu_x(u, width),
                     to_dlu_y(u, height),
                     caption ? caption : "",
                     "",
                     BOX_POINTS,
                     controls,
                     n};
    if (!window_valid(owner)) owner = nullptr;
    const INT_PTR result = run_dialog(GetModuleHandleA(nullptr), t, owner, box_proc, LPARAM(type));
    return result < 0 ? 0 : int(result);
}

}  // namespace win
