// The dialogs' controls, drawn by us in the classic look: push buttons (the default one with
// its black outline), automatic radio buttons and group boxes of the class "Button"; left and
// centred texts and icons of the class "Static".
//
// A button follows the pointer like a real one: pressed while the left button that went down
// on it is held over it, clicked when that button is released over it (or when the space bar
// goes up after going down on it).
#include <algorithm>

#include "platform/dialogs/dialog_internal.h"

namespace platform {
namespace {

// Keeps one record of private state for each button or static window and runs the two window
// procedures that change and draw it. A procedure updates the record and asks for a repaint; the
// painters then combine the record with the window's live text, style, focus and enabled state. A
// completed mouse or space bar press ends in click_control, which settles the radio group and then
// sends the dialog its command. Records are made in WM_CREATE and deleted in WM_DESTROY, so code
// that can run the program's own handlers must look a record up again or stop using it.
constexpr int RADIO_SIZE = 12;     // the radio button's circle, pixels
constexpr int RADIO_TEXT_GAP = 4;  // between the circle and the text, pixels
constexpr int FOCUS_INSET = 4;     // a push button's focus rectangle inside its edge, pixels
constexpr int GROUP_TEXT_X = 8;    // a group box's caption from its left edge, pixels

// The state a window itself does not hold. pushed is only the look, while tracking is the press
// itself: dragging off the button clears pushed but keeps tracking, so coming back presses it in
// again.
struct ControlRec {
    win::HWND window;
    uint64_t serial;                       // the window's, against a reused address
    int text_size = UI_TEXT_SIZE;          // pixels per em
    bool checked = false;                  // radio buttons
    bool pushed = false;                   // drawn pressed in
    bool tracking = false;                 // the left button went down on it and is held
    bool space_down = false;               // the space bar went down on it
    const win::IconImage* icon = nullptr;  // icons
};
// Owns its records. They are held by pointer so that a record in use stays put when another
// control is added and the vector grows.
std::vector<ControlRec*> controls;

// The address alone does not identify a window, so the serial must match too. window_valid comes
// before w->serial is read, and an unknown window gives null.
ControlRec* rec_of(win::HWND w) {
    for (ControlRec* c : controls) {
        if (c->window == w && window_valid(w) && c->serial == w->serial) return c;
    }
    return nullptr;
}

void forget(win::HWND w) {
    // Returning right after the erase matters, because erase invalidates the iterator.
    for (auto it = controls.begin(); it != controls.end(); ++it) {
        if ((*it)->window == w) {
            delete *it;
            controls.erase(it);
            return;
        }
    }
}

win::RECT client_of(win::HWND w) {
    win::RECT r{};
    win::GetClientRect(w, &r);
    return r;
}

void redraw(win::HWND w) {
    win::InvalidateRect(w, nullptr, win::FALSE);
}

bool enabled(win::HWND w) {
    return win::IsWindowEnabled(w) != win::FALSE;
}

bool focused(win::HWND w) {
    return win::GetFocus() == w;
}

// ---- Painting ------------------------------------------------------------------------------

void paint_push(win::HWND w, win::HDC dc, const ControlRec& c) {
    win::RECT r = client_of(w);
    fill_rect(dc, r, RGB_FACE);
    if (shows_as_default(w)) {
        draw_frame(dc, r, RGB_FRAME, RGB_FRAME);
        // The outline takes one pixel on each side, so the bevel is drawn inside it.
        r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    }
    if (c.pushed) {
        draw_pushed(dc, r);
    } else {
        draw_raised(dc, r);
    }
    const int shift = c.pushed ? 1 : 0;
    // Measured afresh, so that the text stays in the same place whether or not the outline has
    // shrunk r.
    const win::RECT client = client_of(w);
    const int h = line_height(c.text_size);
    // Centred by line height: a client 23 high with 13 pixel lines starts the text at 5, or at 6
    // when pushed. Left and right shift together, which moves the centred text one pixel right as
    // well.
    win::RECT text{client.left + shift, (client.bottom - h) / 2 + shift, client.right + shift,
                   client.bottom};
    draw_text_box(dc, text, w->text.c_str(), c.text_size, false, true, !enabled(w));
    if (focused(w)) {
        draw_focus(dc, {client.left + FOCUS_INSET, client.top + FOCUS_INSET,
                        client.right - FOCUS_INSET, client.bottom - FOCUS_INSET});
    }
}

// The classic radio circle, 12 x 12: a shaded outer ring ('o'), a darker inner ring ('i'), a
// white inside ('w', face coloured when disabled) and the dot ('d') when checked. The upper
// left half of each ring is shaded, the lower right half lit.
constexpr const char* RADIO_PICTURE[RADIO_SIZE] = {
    "....oooo....", "..ooiiiioo..", ".oiiwwwwiio.", ".oiwwwwwwio.", "oiwwwddwwwio", "oiwwddddwwio",
    "oiwwddddwwio", "oiwwwddwwwio", ".oiwwwwwwio.", ".oiiwwwwiio.", "..ooiiiioo..", "....oooo....",
};

void paint_radio_circle(win::HDC dc, int x0, int y0, bool checked, bool disabled) {
    for (int y = 0; y < RADIO_SIZE; ++y) {
        for (int x = 0; x < RADIO_SIZE; ++x) {
            const char p = RADIO_PICTURE[y][x];
            // Splits the picture along its diagonal: the ring pixel at (9, 1) sums to 10 and is
            // shaded, the one at (10, 2) sums to 12 and is lit.
            const bool upper_left = x + y <= RADIO_SIZE - 2;
            uint32_t rgb;
            switch (p) {
                case 'o':
                    rgb = upper_left ? RGB_SHADOW : RGB_HIGHLIGHT;
                    break;
                case 'i':
                    rgb = upper_left ? RGB_DARK_SHADOW : RGB_LIGHT;
                    break;
                case 'd':
                    if (checked) {
                        rgb = disabled ? RGB_SHADOW : RGB_TEXT;
                        break;
                    }
                    // Without a check mark the dot's pixels are painted like the rest of the
                    // inside.
                    [[fallthrough]];
                case 'w':
                    rgb = disabled ? RGB_FACE : RGB_WINDOW;
                    break;
                default:
                    // The corners outside the circle keep the face colour that paint_radio has
                    // filled in.
                    continue;
            }
            put_pixel(dc, x0 + x, y0 + y, rgb);
        }
    }
}

void paint_radio(win::HWND w, win::HDC dc, const ControlRec& c) {
    const win::RECT r = client_of(w);
    fill_rect(dc, r, RGB_FACE);
    paint_radio_circle(dc, r.left, (r.bottom - RADIO_SIZE) / 2, c.checked, !enabled(w));
    const int h = line_height(c.text_size);
    const int tx = r.left + RADIO_SIZE + RADIO_TEXT_GAP, ty = (r.bottom - h) / 2;
    draw_text_box(dc, {tx, ty, r.right, r.bottom}, w->text.c_str(), c.text_size, false, false,
                  !enabled(w));
    if (focused(w)) {
        // The focus rectangle goes one pixel beyond the text on each side but stops at the
        // client's edge. In a client 60 wide tx is 16, so the width is at most 45 and the
        // rectangle ends at 15 + 45 = 60.
        const int tw =
            std::min(text_width(w->text.c_str(), c.text_size) + 2, int(r.right - tx + 1));
        draw_focus(dc, {tx - 1, ty, tx - 1 + tw, ty + h});
    }
}

// Fills only the strip behind its caption, never the whole client, since the box lies around other
// controls.
void paint_group(win::HWND w, win::HDC dc, const ControlRec& c) {
    const win::RECT r = client_of(w);
    const int h = line_height(c.text_size);
    // The top edge runs through the middle of the caption's line: with 13 pixel lines it is at 6.
    draw_etched(dc, {r.left, r.top + h / 2, r.right, r.bottom});
    if (!w->text.empty()) {
        const int tw = text_width(w->text.c_str(), c.text_size);
        // Blanks the edge behind the caption with two pixels to spare on each side: a caption 40
        // wide clears from 6 to 50.
        fill_rect(dc, {r.left + GROUP_TEXT_X - 2, r.top, r.left + GROUP_TEXT_X + tw + 2, r.top + h},
                  RGB_FACE);
        draw_text_box(dc, {r.left + GROUP_TEXT_X, r.top, r.right, r.top + h}, w->text.c_str(),
                      c.text_size, false, false, !enabled(w));
    }
}

void paint_static(win::HWND w, win::HDC dc, const ControlRec& c) {
    const win::RECT r = client_of(w);
    fill_rect(dc, r, RGB_FACE);
    const win::LONG kind = w->style & SS_TYPEMASK;
    if (kind == SS_ICON) {
        // Without an image the control stays a plain face coloured area; its text is not drawn
        // either way.
        if (c.icon) draw_image(dc, 0, 0, *c.icon);
        return;
    }
    draw_text_box(dc, r, w->text.c_str(), c.text_size, true, kind == SS_CENTER, !enabled(w));
}

void paint(win::HWND w) {
    win::PAINTSTRUCT ps;
    // BeginPaint and EndPaint run even for a window without a record, because they validate the
    // area; otherwise WM_PAINT would keep coming.
    win::HDC dc = win::BeginPaint(w, &ps);
    if (ControlRec* c = rec_of(w)) {
        if (!is_button(w)) {
            paint_static(w, dc, *c);
        } else if (button_kind(w) == BS_GROUPBOX) {
            paint_group(w, dc, *c);
        } else if (button_kind(w) == BS_AUTORADIOBUTTON) {
            paint_radio(w, dc, *c);
        } else {
            paint_push(w, dc, *c);
        }
    }
    win::EndPaint(w, &ps);
}

// ---- Behaviour -----------------------------------------------------------------------------

bool clickable(win::HWND w) {
    return is_push_button(w) || is_radio_button(w);
}

void set_pushed(win::HWND w, ControlRec* c, bool pushed) {
    // Mouse moves call this continually during a press, so an unchanged state must not cause a
    // repaint.
    if (c->pushed == pushed) return;
    c->pushed = pushed;
    redraw(w);
}

win::LRESULT button_proc(win::HWND w, win::UINT message, win::WPARAM wparam, win::LPARAM lparam) {
    // Null during WM_CREATE, as the record is only made there, and for a window whose record is
    // gone; hence the checks on c below.
    ControlRec* c = rec_of(w);
    switch (message) {
        case win::WM_CREATE: {
            auto* rec = new ControlRec{w, w->serial};
            controls.push_back(rec);
            return 0;
        }
        case win::WM_DESTROY:
            forget(w);
            return 0;
        case win::WM_PAINT:
            paint(w);
            return 0;
        case win::WM_SETTEXT: {
            // The default handling comes first, so that the repaint finds the new text.
            win::LRESULT r = win::DefWindowProcA(w, message, wparam, lparam);
            redraw(w);
            return r;
        }
        case win::WM_ENABLE:
            if (c && !wparam) {
                // Disabling drops a press under way, so that a later release does not click.
                // tracking is cleared before the capture is released, which leaves the
                // WM_CAPTURECHANGED it sends nothing to do.
                c->tracking = c->space_down = false;
                c->pushed = false;
                if (win::GetCapture() == w) win::ReleaseCapture();
            }
            redraw(w);
            return 0;
        case win::WM_SETFOCUS:
        case win::WM_KILLFOCUS:
            if (c && message == win::WM_KILLFOCUS) {
                // A space bar press ends with the focus, so its key-up no longer clicks. A mouse
                // press keeps its look, since the capture still governs it.
                c->space_down = false;
                if (!c->tracking) set_pushed(w, c, false);
            }
            redraw(w);
            // The black outline follows the focus among push buttons, so a change here can alter
            // how the others look too.
            if (is_push_button(w)) dialog_focus_changed(dialog_of(w));
            return 0;
        case win::WM_LBUTTONDOWN:
            if (!c || !clickable(w)) return 0;
            win::SetFocus(w);
            // SetFocus sends messages at once, and their handlers may destroy this control and
            // delete c. The new lookup must come before c is used again.
            if (!rec_of(w)) return 0;
            // With the capture, moves and the release arrive here even when the pointer has left
            // the button.
            win::SetCapture(w);
            c->tracking = true;
            set_pushed(w, c, true);
            return 0;
        case win::WM_MOUSEMOVE:
            if (c && c->tracking) {
                const win::RECT r = client_of(w);
                const int x = win::GET_X_LPARAM(lparam), y = win::GET_Y_LPARAM(lparam);
                // Coordinates are signed, so a pointer left of or above the button gives negative
                // ones. Right and bottom are exclusive: in a button 75 wide, x = 74 is inside and
                // 75 is not.
                set_pushed(w, c, x >= r.left && y >= r.top && x < r.right && y < r.bottom);
            }
            return 0;
        case win::WM_LBUTTONUP:
            if (c && c->tracking) {
                c->tracking = false;
                // Read before set_pushed clears it: releasing off the button finds pushed false
                // and clicks nothing.
                const bool click = c->pushed;
                set_pushed(w, c, false);
                if (win::GetCapture() == w) win::ReleaseCapture();
                // The click goes last, because the dialog's procedure may destroy the control; c
                // is not touched afterwards.
                if (click) click_control(w);
            }
            return 0;
        // The capture went elsewhere in the middle of a press: it is cancelled without a click.
        case win::WM_CAPTURECHANGED:
            if (c && c->tracking) {
                c->tracking = false;
                set_pushed(w, c, false);
            }
            return 0;
        case win::WM_KEYDOWN:
            if (c && wparam == win::WPARAM(win::VK_SPACE) && clickable(w) &&
                !(lparam & (win::LPARAM(1) << 30))) {
                c->space_down = true;
                set_pushed(w, c, true);
            }
            return 0;
        case win::WM_KEYUP:
            if (c && wparam == win::WPARAM(win::VK_SPACE) && c->space_down) {
                c->space_down = false;
                set_pushed(w, c, false);
                click_control(w);
            }
            return 0;
        case win::BM_GETCHECK:
            return c && c->checked ? win::BST_CHECKED : win::BST_UNCHECKED;
        case win::BM_SETCHECK:
            // Every value but BST_CHECKED counts as unchecked, and only a real change repaints.
            if (c && c->checked != (wparam == win::BST_CHECKED)) {
                c->checked = wparam == win::BST_CHECKED;
                redraw(w);
            }
            return 0;
        default:
            return win::DefWindowProcA(w, message, wparam, lparam);
    }
}

win::LRESULT static_proc(win::HWND w, win::UINT message, win::WPARAM wparam, win::LPARAM lparam) {
    switch (message) {
        case win::WM_CREATE: {
            auto* rec = new ControlRec{w, w->serial};
            const auto* cs = reinterpret_cast<const win::CREATESTRUCTA*>(lparam);
            // run_dialog passes an icon control's image as the creation parameter, and null for
            // other controls. Only the pointer is kept and it is not freed here, so the image must
            // outlive the control.
            rec->icon = cs ? static_cast<const win::IconImage*>(cs->lpCreateParams) : nullptr;
            controls.push_back(rec);
            return 0;
        }
        case win::WM_DESTROY:
            forget(w);
            return 0;
        case win::WM_PAINT:
            paint(w);
            return 0;
        case win::WM_SETTEXT:
        case win::WM_ENABLE: {
            win::LRESULT r = win::DefWindowProcA(w, message, wparam, lparam);
            redraw(w);
            return message == win::WM_SETTEXT ? r : 0;
        }
        default:
            return win::DefWindowProcA(w, message, wparam, lparam);
    }
}

void register_one(const char* name, win::WNDPROC proc) {
    win::WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = proc;
    wc.lpszClassName = name;
    wc.hCursor = win::LoadCursorA(nullptr, win::IDC_ARROW);
    win::RegisterClassExA(&wc);  // fails harmlessly when it is there already
}

}  // namespace

// Called at the start of each run_dialog, so a dialog opened from another one registers the same
// names again.
void register_dialog_classes() {
    register_one(BUTTON_CLASS, button_proc);
    register_one(STATIC_CLASS, static_proc);
    register_one(DIALOG_CLASS, dialog_window_proc);
    register_one(MENU_CLASS, menu_window_proc);
}

// Called as each dialog ends. Classes that an outer dialog's windows still use survive the call
// for that reason.
void release_dialog_classes() {
    for (const char* name : {BUTTON_CLASS, STATIC_CLASS, DIALOG_CLASS, MENU_CLASS})
        win::UnregisterClassA(name, nullptr);  // refused while a window of it lives
}

bool is_button(win::HWND w) {
    // Goes by the window procedure, not the class name, and checks validity before reading
    // w->proc.
    return window_valid(w) && w->proc == button_proc;
}

win::LONG button_kind(win::HWND w) {
    // The -1 for anything that is not a button matches none of the kinds, so callers may compare
    // without a check of their own.
    return is_button(w) ? (w->style & BS_TYPEMASK) : -1;
}

bool is_push_button(win::HWND w) {
    const win::LONG kind = button_kind(w);
    return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON;
}

bool is_radio_button(win::HWND w) {
    return button_kind(w) == BS_AUTORADIOBUTTON;
}

void set_text_size(win::HWND control, int size) {
    // Does not repaint: run_dialog sets the size right after creating a control, while the dialog
    // is still hidden. A window without a record is ignored.
    if (ControlRec* c = rec_of(control)) c->text_size = size;
}

// The common end of mouse, space bar, arrow key and game pad clicks. Radio buttons settle before
// the command goes out, so the dialog's procedure already sees the new choice: with A checked
// among A, B and C, a click on C unchecks A, checks C and then reports C's id.
void click_control(win::HWND control) {
    if (!window_valid(control) || !enabled(control)) return;
    if (is_radio_button(control)) {
        for (win::HWND other : group_of(control)) {
            if (other != control && is_radio_button(other))
                win::SendMessageA(other, win::BM_SETCHECK, win::BST_UNCHECKED, 0);
        }
        win::SendMessageA(control, win::BM_SETCHECK, win::BST_CHECKED, 0);
    }
    dialog_command(dialog_of(control), win::GetDlgCtrlID(control), control);
}

}  // namespace platform
