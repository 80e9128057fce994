// Modal dialog boxes from templates and the dialog manager: DialogBoxParamA and EndDialog,
// the dialog window's default handling, and the keyboard of a dialog (Tab and Shift+Tab
// between tab stops, the arrows inside a group, Enter for the default button, Esc for
// IDCANCEL), and a game pad's (the D-pad moves the focus, the south button presses, the east
// button is Esc).
//
// A dialog is a real top-level window owned by the top-level window of its owner. Its size
// and its controls' places come from the template's dialog units, measured in the dialog's
// font. While it is open its owner is disabled (and so deactivated); its own loop takes the
// program's messages until EndDialog, then the owner is enabled again and, as the dialog
// goes, activated again.
#include <algorithm>

#include "platform/dialogs/dialog_internal.h"
#include "platform/services/pad_polling.h"
#include "platform/win/win_dialog.h"

namespace platform {
namespace {

struct DialogRec {
    win::HWND window;
    uint64_t serial;  // the window's, against a reused address
    win::DLGPROC proc = nullptr;
    bool ended = false;                  // EndDialog was called
    win::INT_PTR result = 0;             // EndDialog's result
    int text_size = UI_TEXT_SIZE;        // pixels per em of the dialog's font
    bool own_frame = false;              // a modal frame without a caption: drawn by the dialog
    win::HWND default_button = nullptr;  // the template's default push button
    win::HWND last_focus = nullptr;      // the control that had the focus on deactivation
    std::vector<win::HWND> order;        // the controls in template order (tabs, groups)
    win::HWND owner = nullptr;           // disabled while the dialog is open
    bool owner_disabled = false;         // by this dialog, still to be enabled again
};
std::vector<DialogRec*> dialogs;

DialogRec* rec_of(win::HWND w) {
    for (DialogRec* d : dialogs) {
        if (d->window == w && window_valid(w) && w->serial == d->serial) return d;
    }
    return nullptr;
}

bool usable(win::HWND w) {
    return window_valid(w) && window_visible(w) && win::IsWindowEnabled(w);
}

// The controls in template order: the order of the tab stops and groups, whatever their
// order on the screen.
std::vector<win::HWND> children_of(win::HWND dialog) {
    std::vector<win::HWND> out;
    if (DialogRec* d = rec_of(dialog)) {
        for (win::HWND c : d->order) {
            if (window_valid(c) && c->parent == dialog) out.push_back(c);
        }
        return out;
    }
    return window_valid(dialog) ? dialog->children : out;
}

// Where the focus lands in a radio group that is entered: its checked button, if any.
win::HWND landing_of(win::HWND control) {
    if (!is_radio_button(control)) return control;
    for (win::HWND other : group_of(control)) {
        if (is_radio_button(other) && usable(other) &&
            win::SendMessageA(other, win::BM_GETCHECK, 0, 0) == win::LRESULT(win::BST_CHECKED))
            return other;
    }
    return control;
}

bool tab_stop(win::HWND w) {
    return usable(w) && (w->style & win::WS_TABSTOP);
}

win::HWND first_tab_stop(win::HWND dialog) {
    for (win::HWND c : children_of(dialog)) {
        if (tab_stop(c)) return landing_of(c);
    }
    return nullptr;
}

// The next tab stop after (or before) the one holding the focus, round the dialog.
void move_tab(win::HWND dialog, bool backwards) {
    std::vector<win::HWND> stops;
    for (win::HWND c : children_of(dialog)) {
        if (tab_stop(c)) stops.push_back(c);
    }
    if (stops.empty()) return;
    win::HWND focus = win::GetFocus();
    // The focus may be on a radio button that is not itself a tab stop: find its group's.
    int at = -1;
    for (int i = 0; i < int(stops.size()); ++i) {
        const std::vector<win::HWND> group = group_of(stops[size_t(i)]);
        if (stops[size_t(i)] == focus ||
            (is_radio_button(focus) && is_radio_button(stops[size_t(i)]) &&
             std::find(group.begin(), group.end(), focus) != group.end())) {
            at = i;
            break;
        }
    }
    const int n = int(stops.size());
    const int next = at < 0 ? (backwards ? n - 1 : 0) : (at + (backwards ? n - 1 : 1)) % n;
    win::SetFocus(landing_of(stops[size_t(next)]));
}

// The arrows move the focus round the buttons of the focused control's group; a radio
// button that gets it is checked.
void move_in_group(win::HWND dialog, int step) {
    win::HWND focus = win::GetFocus();
    if (!focus || focus == dialog || !within(focus, dialog)) return;
    std::vector<win::HWND> buttons;
    for (win::HWND c : group_of(focus)) {
        if ((is_push_button(c) || is_radio_button(c)) && usable(c)) buttons.push_back(c);
    }
    auto at = std::find(buttons.begin(), buttons.end(), focus);
    if (at == buttons.end() || buttons.size() < 2) return;
    const int n = int(buttons.size());
    const int i = int(at - buttons.begin());
    win::HWND next = buttons[size_t((i + step + n) % n)];
    win::SetFocus(next);
    if (is_radio_button(next) && win::GetFocus() == next) click_control(next);
}

void press_default(DialogRec* d) {
    win::HWND focus = win::GetFocus();
    win::HWND target =
        is_push_button(focus) && within(focus, d->window) ? focus : d->default_button;
    if (!window_valid(target)) {
        dialog_command(d->window, win::IDOK, nullptr);
        return;
    }
    if (usable(target)) dialog_command(d->window, win::GetDlgCtrlID(target), target);
}

// The dialog's share of a message taken by its loop: the keys that move the focus or press
// a button. True when it was used up here.
bool dialog_message(DialogRec* d, const win::MSG& m) {
    if (m.message != win::WM_KEYDOWN || !within(m.hwnd, d->window)) return false;
    switch (int(m.wParam)) {
        case win::VK_TAB:
            move_tab(d->window, (win::GetKeyState(win::VK_SHIFT) & 0x8000) != 0);
            return true;
        case win::VK_RETURN:
            press_default(d);
            return true;
        case win::VK_ESCAPE:
            dialog_command(d->window, win::IDCANCEL, win::GetDlgItem(d->window, win::IDCANCEL));
            return true;
        case win::VK_LEFT:
        case win::VK_UP:
            move_in_group(d->window, -1);
            return true;
        case win::VK_RIGHT:
        case win::VK_DOWN:
            move_in_group(d->window, 1);
            return true;
        default:
            return false;
    }
}

// ---- Game pads -----------------------------------------------------------------------------

// The rectangle of a control on the screen.
win::RECT place_of(win::HWND w) {
    win::RECT r{};
    win::GetWindowRect(w, &r);
    return r;
}

// The D-pad moves the focus to the nearest button (push or radio) that way: first among those
// level with the focused one (sharing some of its rows, or columns), else the nearest at all,
// counting a step aside twice. Radio buttons only take the focus; the south button checks them.
void move_focus_toward(DialogRec* d, int dx, int dy) {
    win::HWND focus = win::GetFocus();
    const bool focus_here = focus && focus != d->window && within(focus, d->window);
    if (!focus_here) {
        if (win::HWND first = first_tab_stop(d->window)) win::SetFocus(first);
        return;
    }
    const win::RECT from = place_of(focus);
    const int fx = (from.left + from.right) / 2, fy = (from.top + from.bottom) / 2;
    win::HWND best = nullptr;
    bool best_level = false;
    long best_score = 0;
    for (win::HWND c : children_of(d->window)) {
        if (c == focus || !usable(c) || !(is_push_button(c) || is_radio_button(c))) continue;
        const win::RECT to = place_of(c);
        const int cx = (to.left + to.right) / 2, cy = (to.top + to.bottom) / 2;
        const long along = long(dx) * (cx - fx) + long(dy) * (cy - fy);
        if (along <= 0) continue;
        const long aside = dx != 0 ? (cy > fy ? cy - fy : fy - cy) : (cx > fx ? cx - fx : fx - cx);
        const bool level = dx != 0 ? (to.top < from.bottom && from.top < to.bottom)
                                   : (to.left < from.right && from.left < to.right);
        const long score = level ? along * 4 + aside : along + 2 * aside;
        if (!best || (level && !best_level) || (level == best_level && score < best_score)) {
            best = c;
            best_level = level;
            best_score = score;
        }
    }
    if (best) win::SetFocus(best);
}

// The pads' new presses, one action at a time: the east button first, as the Esc key; then the
// south one, as Enter (or, on a radio button, as its click); then the D-pad.
void dialog_pad(DialogRec* d, uint32_t pressed) {
    if (!win::GetActiveWindow()) return;  // as keys: only while the program is active
    if (KeyFilter filter = key_filter()) {
        // A keyboard hook takes every key (the key capture box): a pad is no keyboard, so
        // nothing of it counts there but its Esc, which the hook sees as the Esc key.
        if ((pressed & PAD_EAST) && !filter(win::VK_ESCAPE, 1))
            dialog_command(d->window, win::IDCANCEL, win::GetDlgItem(d->window, win::IDCANCEL));
        return;
    }
    if (pressed & PAD_EAST) {
        dialog_command(d->window, win::IDCANCEL, win::GetDlgItem(d->window, win::IDCANCEL));
        return;
    }
    if (pressed & PAD_SOUTH) {
        win::HWND focus = win::GetFocus();
        if (is_radio_button(focus) && usable(focus) && within(focus, d->window))
            click_control(focus);
        else
            press_default(d);
        return;
    }
    if (pressed & PAD_UP)
        move_focus_toward(d, 0, -1);
    else if (pressed & PAD_DOWN)
        move_focus_toward(d, 0, 1);
    else if (pressed & PAD_LEFT)
        move_focus_toward(d, -1, 0);
    else if (pressed & PAD_RIGHT)
        move_focus_toward(d, 1, 0);
}

// Gives the focus back to the control that had it, else to the first tab stop.
void restore_focus(DialogRec* d) {
    win::HWND target = d->last_focus;
    if (!usable(target) || !within(target, d->window) || target == d->window)
        target = first_tab_stop(d->window);
    win::SetFocus(target ? target : d->window);
}

void enable_owner(DialogRec* d) {
    if (!d->owner_disabled) return;
    d->owner_disabled = false;
    if (window_valid(d->owner)) win::EnableWindow(d->owner, win::TRUE);
}

void paint_dialog(DialogRec* d) {
    win::PAINTSTRUCT ps;
    win::HDC dc = win::BeginPaint(d->window, &ps);
    win::RECT r{};
    win::GetClientRect(d->window, &r);
    fill_rect(dc, r, RGB_FACE);
    if (d->own_frame) draw_raised(dc, r);
    win::EndPaint(d->window, &ps);
}

int dlu_x(const DialogUnits& u, int v) {
    return (v * u.cx + 2) / 4;
}
int dlu_y(const DialogUnits& u, int v) {
    return (v * u.cy + 4) / 8;
}

// The icon an icon control shows: the module's icon resource, or one of the message boxes'.
const win::IconImage* icon_for(win::HINSTANCE instance, win::LPCSTR name) {
    if (instance) {
        if (win::HICON icon = win::LoadIconA(instance, name)) {
            if (icon->image) return icon->image;
        }
    }
    if (name == win::IDI_EXCLAMATION) return stock_icon_exclamation();
    if (name == win::IDI_HAND) return stock_icon_hand();
    return nullptr;
}

// Where a dialog opens, as the system places one: the template's size is its client area's,
// and so is its place, in dialog units from the owner's client area (from the screen's corner
// without an owner); DS_CENTER centres the whole window on the work area instead. Then it is
// moved onto the work area, frame and caption counted: its left and top edges on the area,
// its right and bottom edges a frame's width inside it. Returns the window rectangle.
win::RECT dialog_place(const win::DialogTemplate& t, const DialogUnits& u, win::HWND owner,
                       const win::RECT& m) {
    const int width = dlu_x(u, t.cx) + m.left + m.right;
    const int height = dlu_y(u, t.cy) + m.top + m.bottom;
    win::POINT origin{0, 0};
    if (owner) win::ClientToScreen(owner, &origin);
    int x = origin.x + dlu_x(u, t.x) - m.left, y = origin.y + dlu_y(u, t.y) - m.top;
    const win::RECT a = work_area();
    if (a.right > a.left && a.bottom > a.top) {
        if (t.style & win::DS_CENTER) {
            x = a.left + (a.right - a.left - width) / 2;
            y = a.top + (a.bottom - a.top - height) / 2;
        }
        x = std::max<int>(a.left, std::min<int>(x, a.right - m.right - width));
        y = std::max<int>(a.top, std::min<int>(y, a.bottom - m.bottom - height));
    }
    return {x, y, x + width, y + height};
}

struct ControlClass {
    const char* name;
    win::LONG kind;      // BS_ or SS_ bits
    win::LONG defaults;  // style bits the kind brings along
};

ControlClass class_of(win::DialogControlKind kind) {
    switch (kind) {
        case win::CONTROL_PUSHBUTTON:
            return {BUTTON_CLASS, BS_PUSHBUTTON, win::WS_TABSTOP};
        case win::CONTROL_DEFPUSHBUTTON:
            return {BUTTON_CLASS, BS_DEFPUSHBUTTON, win::WS_TABSTOP};
        case win::CONTROL_GROUPBOX:
            return {BUTTON_CLASS, BS_GROUPBOX, 0};
        case win::CONTROL_AUTORADIOBUTTON:
            return {BUTTON_CLASS, BS_AUTORADIOBUTTON, 0};
        case win::CONTROL_LTEXT:
            return {STATIC_CLASS, SS_LEFT, win::WS_GROUP};
        case win::CONTROL_CTEXT:
            return {STATIC_CLASS, SS_CENTER, win::WS_GROUP};
        case win::CONTROL_ICON:
            return {STATIC_CLASS, SS_ICON, 0};
    }
    return {STATIC_CLASS, SS_LEFT, 0};
}

}  // namespace

DialogUnits dialog_units(int text_size) {
    static int cached_size = -1;
    static DialogUnits cached{};
    if (text_size != cached_size) {
        const int w = text_width("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", text_size);
        cached = {std::max(1, (w / 26 + 1) / 2), std::max(1, line_height(text_size))};
        cached_size = text_size;
    }
    return cached;
}

win::HWND dialog_of(win::HWND w) {
    for (; window_valid(w); w = w->parent) {
        if (rec_of(w)) return w;
    }
    return nullptr;
}

int dialog_text_size(win::HWND dialog) {
    DialogRec* d = rec_of(dialog);
    return d ? d->text_size : UI_TEXT_SIZE;
}

bool shows_as_default(win::HWND button) {
    DialogRec* d = rec_of(dialog_of(button));
    if (!d) return button_kind(button) == BS_DEFPUSHBUTTON;
    win::HWND focus = win::GetFocus();
    if (is_push_button(focus) && within(focus, d->window)) return button == focus;
    return button == d->default_button;
}

void dialog_focus_changed(win::HWND dialog) {
    for (win::HWND c : children_of(dialog)) {
        if (is_push_button(c)) win::InvalidateRect(c, nullptr, win::FALSE);
    }
}

void dialog_command(win::HWND dialog, int id, win::HWND control) {
    if (!window_valid(dialog)) return;
    win::SendMessageA(dialog, win::WM_COMMAND, win::MAKEWPARAM(id, BN_CLICKED),
                      win::LPARAM(control));
}

std::vector<win::HWND> group_of(win::HWND control) {
    std::vector<win::HWND> group;
    if (!window_valid(control) || !control->parent) return group;
    const std::vector<win::HWND> all = children_of(control->parent);
    auto at = std::find(all.begin(), all.end(), control);
    if (at == all.end()) return group;
    auto first = at;
    while (first != all.begin() && !((*first)->style & win::WS_GROUP)) --first;
    group.push_back(*first);
    for (auto it = first + 1; it != all.end() && !((*it)->style & win::WS_GROUP); ++it)
        group.push_back(*it);
    return group;
}

win::LRESULT dialog_window_proc(win::HWND w, win::UINT message, win::WPARAM wparam,
                                win::LPARAM lparam) {
    DialogRec* d = rec_of(w);
    if (d && d->proc) {
        const win::INT_PTR handled = d->proc(w, message, wparam, lparam);
        if (handled) return handled;
        d = rec_of(w);  // the procedure may have destroyed the dialog
    }
    switch (message) {
        case win::WM_PAINT:
            if (d) {
                paint_dialog(d);
                return 0;
            }
            break;
        case win::WM_CLOSE:
            // The close box asks for a cancel; the dialog's procedure decides.
            dialog_command(w, win::IDCANCEL, win::GetDlgItem(w, win::IDCANCEL));
            return 0;
        case win::WM_ACTIVATE:
            if (!d) break;
            if (win::LOWORD(wparam) == win::WA_INACTIVE) {
                win::HWND focus = win::GetFocus();
                if (focus && focus != w && within(focus, w)) d->last_focus = focus;
            } else if (win::GetFocus() == w) {
                restore_focus(d);
            } else {
                // The box takes the focus, and its WM_SETFOCUS below hands it to the control.
                win::SetFocus(w);
            }
            return 0;
        case win::WM_SETFOCUS:
            if (d) {
                win::HWND target = d->last_focus;
                if (!usable(target) || !within(target, w) || target == w)
                    target = first_tab_stop(w);
                if (target) win::SetFocus(target);
            }
            return 0;
        default:
            break;
    }
    return win::DefWindowProcA(w, message, wparam, lparam);
}

win::INT_PTR run_dialog(win::HINSTANCE instance, const win::DialogTemplate& t, win::HWND owner,
                        win::DLGPROC proc, win::LPARAM param) {
    register_dialog_classes();
    win::HWND owner_top = window_valid(owner) ? top_level_of(owner) : nullptr;
    const int size = (t.style & win::DS_SETFONT) && t.point_size > 0
                         ? text_size_of_points(t.point_size)
                         : UI_TEXT_SIZE;
    const DialogUnits u = dialog_units(size);
    const win::LONG style = (t.style | win::WS_POPUP) & ~(win::WS_VISIBLE | win::WS_CHILD);
    const win::LONG ex_style = (t.style & win::DS_MODALFRAME) ? win::WS_EX_DLGMODALFRAME : 0;
    const win::RECT place = dialog_place(t, u, owner_top, frame_margins_of(style, ex_style));
    win::HWND dialog =
        win::CreateWindowExA(win::DWORD(ex_style), DIALOG_CLASS, t.caption ? t.caption : "",
                             win::DWORD(style), place.left, place.top, place.right - place.left,
                             place.bottom - place.top, owner_top, nullptr, instance, nullptr);
    if (!dialog) {
        release_dialog_classes();
        return -1;
    }
    const uint64_t serial = dialog->serial;
    auto* d = new DialogRec;
    d->window = dialog;
    d->serial = serial;
    dialogs.push_back(d);
    d->text_size = size;
    d->own_frame = (t.style & win::DS_MODALFRAME) && (t.style & win::WS_CAPTION) != win::WS_CAPTION;
    d->owner = owner_top;

    for (int i = 0; i < t.control_count; ++i) {
        const win::DialogControlTemplate& ct = t.controls[i];
        const ControlClass cls = class_of(ct.kind);
        const bool is_icon = ct.kind == win::CONTROL_ICON;
        const win::IconImage* icon = is_icon ? icon_for(instance, ct.text) : nullptr;
        const win::LONG cs = win::WS_CHILD | win::WS_VISIBLE | cls.kind | cls.defaults | ct.style;
        // A box's controls are made without telling the box (WS_EX_NOPARENTNOTIFY).
        win::HWND c = win::CreateWindowExA(
            win::WS_EX_NOPARENTNOTIFY, cls.name, is_icon || !ct.text ? "" : ct.text, win::DWORD(cs),
            dlu_x(u, ct.x), dlu_y(u, ct.y), dlu_x(u, ct.cx), dlu_y(u, ct.cy), dialog,
            reinterpret_cast<win::HMENU>(intptr_t(ct.id)), instance,
            const_cast<win::IconImage*>(icon));
        if (!c) continue;
        set_text_size(c, size);
        // An icon control takes its picture's size.
        if (icon)
            win::MoveWindow(c, dlu_x(u, ct.x), dlu_y(u, ct.y), icon->width, icon->height,
                            win::FALSE);
        if (ct.kind == win::CONTROL_DEFPUSHBUTTON && !d->default_button) d->default_button = c;
        d->order.push_back(c);
    }
    // A group box only frames others: it goes below them, so that the pointer reaches them.
    for (win::HWND c : d->order) {
        if (button_kind(c) == BS_GROUPBOX)
            win::SetWindowPos(c, win::HWND_BOTTOM, 0, 0, 0, 0,
                              win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE);
    }

    // The control that is to get the focus, named to WM_INITDIALOG: the first tab stop, as the
    // box will show (it is not shown yet).
    win::HWND focus_to = nullptr;
    for (win::HWND c : d->order) {
        if ((c->style & win::WS_VISIBLE) && (c->style & win::WS_TABSTOP) &&
            win::IsWindowEnabled(c)) {
            focus_to = c;
            break;
        }
    }
    d->proc = proc;
    const win::LRESULT init =
        win::SendMessageA(dialog, win::WM_INITDIALOG, win::WPARAM(focus_to), param);

    d = rec_of(dialog);
    if (d && !d->ended && owner_top && window_valid(owner_top) && win::IsWindowEnabled(owner_top)) {
        win::EnableWindow(owner_top, win::FALSE);
        d->owner_disabled = true;
    }
    if (d && !d->ended) {
        if (!(dialog->style & win::WS_VISIBLE)) win::ShowWindow(dialog, win::SW_SHOW);
        if (rec_of(dialog) && init && usable(focus_to) && within(focus_to, dialog))
            win::SetFocus(focus_to);
    }

    // The dialog's own loop: every message of the program passes here until the end.
    bool taken_since_idle = true;  // the box's showing counts as work done
    for (;;) {
        d = rec_of(dialog);
        if (!d || d->ended) break;
        // While a pad is attached the loop also wakes to read it, as often as a game step.
        if (const uint32_t pressed = pads_poll()) {
            dialog_pad(d, pressed);
            continue;
        }
        win::MSG m;
        // Nothing waits after what was taken: the owner hears the box is idle.
        if (taken_since_idle && !win::PeekMessageA(&m, nullptr, 0, 0, win::PM_NOREMOVE)) {
            taken_since_idle = false;
            if (window_valid(owner_top))
                win::SendMessageA(owner_top, win::WM_ENTERIDLE, win::MSGF_DIALOGBOX,
                                  win::LPARAM(dialog));
            continue;
        }
        if (last_pads().attached && !win::PeekMessageA(&m, nullptr, 0, 0, win::PM_NOREMOVE)) {
            win::MsgWaitForMultipleObjects(0, nullptr, win::FALSE, pads_wait_ms(win::INFINITE),
                                           win::QS_ALLINPUT);
            continue;
        }
        const win::BOOL got = win::GetMessageA(&m, nullptr, 0, 0);
        taken_since_idle = true;
        if (got == 0) {
            win::PostQuitMessage(int(m.wParam));  // for the loop outside
            break;
        }
        if (got < 0) break;
        d = rec_of(dialog);
        if (d && dialog_message(d, m)) continue;
        win::TranslateMessage(&m);
        win::DispatchMessageA(&m);
    }

    // The record stays until here even when the window went first (its owner was destroyed).
    win::INT_PTR result = 0;
    for (auto it = dialogs.begin(); it != dialogs.end(); ++it) {
        DialogRec* r = *it;
        if (r->window != dialog || r->serial != serial) continue;
        result = r->result;
        enable_owner(r);
        if (window_valid(dialog) && dialog->serial == serial) win::DestroyWindow(dialog);
        dialogs.erase(std::find(dialogs.begin(), dialogs.end(), r));
        delete r;
        break;
    }
    release_dialog_classes();
    return result;
}

}  // namespace platform

namespace win {

INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR template_name, HWND owner, DLGPROC proc,
                        LPARAM param) {
    if (!instance || !template_name || !proc) return -1;
    HRSRC found = FindResourceA(instance, template_name, RT_DIALOG);
    const auto* t =
        found ? static_cast<const DialogTemplate*>(LockResource(LoadResource(instance, found)))
              : nullptr;
    if (!t) return -1;
    return platform::run_dialog(instance, *t, owner, proc, param);
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
    platform::DialogRec* d = platform::rec_of(dialog);
    if (!d) return FALSE;
    if (d->ended) return TRUE;
    d->ended = true;
    d->result = result;
    // The owner first, so that it takes the activation back as the dialog goes.
    platform::enable_owner(d);
    if (dialog->style & WS_VISIBLE) ShowWindow(dialog, SW_HIDE);
    return TRUE;
}

HWND GetDlgItem(HWND dialog, int id) {
    if (!platform::window_valid(dialog)) return nullptr;
    for (HWND c : dialog->children) {
        if (c->id == id) return c;
    }
    return nullptr;
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
    HWND c = GetDlgItem(dialog, id);
    return c ? SetWindowTextA(c, text) : FALSE;
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR text, int capacity) {
    HWND c = GetDlgItem(dialog, id);
    if (!c) {
        if (text && capacity > 0) text[0] = 0;
        return 0;
    }
    return UINT(GetWindowTextA(c, text, capacity));
}

}  // namespace win
