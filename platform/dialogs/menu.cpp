// Menus from menu templates, and the popup menu of TrackPopupMenu with its own loop.
//
// The popup is a top-level window that is never activated, kept above everything, owned by
// the owner's top-level window, holding the mouse capture so that a press anywhere else
// reaches it (and cancels it). The keys of the program go to the window with the focus as
// before; the menu's loop takes them before they are dispatched. A chosen item is posted to
// the owner as WM_COMMAND once the menu is gone.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/dialogs/dialog_internal.h"
#include "platform/services/pad_polling.h"
#include "platform/win/win_dialog.h"

namespace win {

struct MenuRec {
    struct Item {
        MenuItemKind kind;  // MENU_ITEM, MENU_SEPARATOR or MENU_POPUP_BEGIN (a submenu)
        std::string text;   // code page 932
        int id;             // command id of an item
        MenuRec* sub;       // the submenu of a popup entry
    };
    std::vector<Item> items;
};

}  // namespace win

namespace platform {
namespace {

constexpr int MENU_BORDER = 3;       // raised edge and a pixel of face, pixels
constexpr int MENU_TEXT_LEFT = 18;   // text from the item's left edge (the check-mark column)
constexpr int MENU_TEXT_RIGHT = 18;  // room right of the widest text
constexpr int MENU_ITEM_PAD = 6;     // item height over the text's line height, pixels
constexpr int MENU_SEPARATOR_HEIGHT = 8;
constexpr int MENU_MIN_WIDTH = 80;        // pixels
constexpr win::DWORD MENU_LOOK_MS = 100;  // between looks at the activation while nothing comes

std::vector<win::MenuRec*> live_menus;

bool live(const win::MenuRec* m) {
    return m && std::find(live_menus.begin(), live_menus.end(), m) != live_menus.end();
}

// Builds the menu of the items from `*at` up to the end of the current popup.
win::MenuRec* build(const win::MenuTemplate& t, int* at) {
    auto* menu = new win::MenuRec;
    live_menus.push_back(menu);
    while (*at < t.count) {
        const win::MenuItemTemplate& it = t.items[(*at)++];
        if (it.kind == win::MENU_POPUP_END) break;
        win::MenuRec::Item item{it.kind, it.text ? it.text : "", it.id, nullptr};
        if (it.kind == win::MENU_POPUP_BEGIN) item.sub = build(t, at);
        menu->items.push_back(std::move(item));
    }
    return menu;
}

void destroy(win::MenuRec* menu) {
    live_menus.erase(std::find(live_menus.begin(), live_menus.end(), menu));
    for (win::MenuRec::Item& item : menu->items) {
        if (item.sub && live(item.sub)) destroy(item.sub);
    }
    delete menu;
}

bool selectable(const win::MenuRec::Item& item) {
    return item.kind == win::MENU_ITEM;
}

// The menu being tracked (one at a time: its loop is modal).
struct Tracking {
    win::HWND window = nullptr;
    const win::MenuRec* menu = nullptr;
    std::vector<win::RECT> rects;  // each item's place, menu client coordinates
    int highlighted = -1;          // item under the pointer or chosen by the arrows, -1: none
    int text_size = UI_TEXT_SIZE;
    bool capture_lost = false;  // someone else took the mouse capture
    win::HWND owner = nullptr;  // told of what the menu does (WM_MENUSELECT, WM_ENTERIDLE)
};
Tracking track;

void lay_out(const win::MenuRec& menu, int* width, int* height) {
    const int item_h = line_height(track.text_size) + MENU_ITEM_PAD;
    int widest = 0;
    for (const win::MenuRec::Item& item : menu.items) {
        if (item.kind != win::MENU_SEPARATOR)
            widest = std::max(widest, text_width(item.text.c_str(), track.text_size));
    }
    const int w =
        std::max(MENU_MIN_WIDTH, widest + MENU_TEXT_LEFT + MENU_TEXT_RIGHT) + 2 * MENU_BORDER;
    track.rects.clear();
    int y = MENU_BORDER;
    for (const win::MenuRec::Item& item : menu.items) {
        const int h = item.kind == win::MENU_SEPARATOR ? MENU_SEPARATOR_HEIGHT : item_h;
        track.rects.push_back({MENU_BORDER, y, w - MENU_BORDER, y + h});
        y += h;
    }
    *width = w;
    *height = y + MENU_BORDER;
}

void paint_menu(win::HWND w) {
    win::PAINTSTRUCT ps;
    win::HDC dc = win::BeginPaint(w, &ps);
    win::RECT r{};
    win::GetClientRect(w, &r);
    fill_rect(dc, r, RGB_FACE);
    draw_raised(dc, r);
    if (track.window == w && track.menu) {
        const int h = line_height(track.text_size);
        for (size_t i = 0; i < track.menu->items.size() && i < track.rects.size(); ++i) {
            const win::MenuRec::Item& item = track.menu->items[i];
            const win::RECT& ir = track.rects[i];
            if (item.kind == win::MENU_SEPARATOR) {
                const int y = (ir.top + ir.bottom) / 2 - 1;
                fill_rect(dc, {ir.left + 1, y, ir.right - 1, y + 1}, RGB_SHADOW);
                fill_rect(dc, {ir.left + 1, y + 1, ir.right - 1, y + 2}, RGB_HIGHLIGHT);
                continue;
            }
            const bool lit = int(i) == track.highlighted;
            if (lit) fill_rect(dc, ir, RGB_SELECTED);
            draw_text(dc, ir.left + MENU_TEXT_LEFT, (ir.top + ir.bottom - h) / 2, item.text.c_str(),
                      track.text_size, lit ? RGB_SELECTED_TEXT : RGB_TEXT);
        }
    }
    win::EndPaint(w, &ps);
}

// The owner hears of each item lit, with how (by the pointer or the keys).
void highlight(int item, bool by_pointer) {
    if (item == track.highlighted) return;
    track.highlighted = item;
    win::InvalidateRect(track.window, nullptr, win::FALSE);
    if (item >= 0 && window_valid(track.owner)) {
        const win::WORD how = win::MF_HILITE | (by_pointer ? win::MF_MOUSESELECT : 0);
        win::SendMessageA(track.owner, win::WM_MENUSELECT,
                          win::MAKEWPARAM(track.menu->items[size_t(item)].id & 0xFFFF, how),
                          win::LPARAM(track.menu));
    }
}

// The item at a point of the menu's client area: its index, or -1 (a separator, the border).
int item_at(int x, int y) {
    for (size_t i = 0; i < track.rects.size(); ++i) {
        const win::RECT& r = track.rects[i];
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
            return selectable(track.menu->items[i]) ? int(i) : -1;
    }
    return -1;
}

bool inside_menu(int x, int y) {
    win::RECT r{};
    win::GetClientRect(track.window, &r);
    return x >= r.left && y >= r.top && x < r.right && y < r.bottom;
}

// The arrows: the next selectable item up or down, round the menu.
void step(int direction) {
    const int n = int(track.menu->items.size());
    int at = track.highlighted;
    for (int tries = 0; tries < n; ++tries) {
        at = at < 0 ? (direction > 0 ? 0 : n - 1) : (at + direction + n) % n;
        if (selectable(track.menu->items[size_t(at)])) {
            highlight(at, false);
            return;
        }
    }
}

enum Outcome { GOING_ON, CANCELLED, CHOSEN };

// The character of the key that ends the menu is the menu's too: it reaches nobody after.
void drop_character(win::HWND window) {
    win::MSG c;
    win::PeekMessageA(&c, window, win::WM_CHAR, win::WM_CHAR, win::PM_REMOVE);
}

// One message taken by the menu's loop. Input is the menu's; everything else is dispatched.
Outcome take(const win::MSG& m, win::UINT flags) {
    const bool right_too = (flags & win::TPM_RIGHTBUTTON) != 0;
    switch (m.message) {
        case win::WM_MOUSEMOVE:
        case win::WM_LBUTTONDOWN:
        case win::WM_LBUTTONUP:
        case win::WM_RBUTTONDOWN:
        case win::WM_RBUTTONUP:
        case win::WM_MBUTTONDOWN:
        case win::WM_MBUTTONUP: {
            // The pointer in the menu's client coordinates, whoever got the message.
            win::POINT p{win::GET_X_LPARAM(m.lParam), win::GET_Y_LPARAM(m.lParam)};
            if (window_valid(m.hwnd)) win::ClientToScreen(m.hwnd, &p);
            win::ScreenToClient(track.window, &p);
            const bool inside = inside_menu(p.x, p.y);
            const int item = inside ? item_at(p.x, p.y) : -1;
            const bool down = m.message == win::WM_LBUTTONDOWN ||
                              m.message == win::WM_RBUTTONDOWN || m.message == win::WM_MBUTTONDOWN;
            const bool counts =
                m.message == win::WM_LBUTTONDOWN || m.message == win::WM_LBUTTONUP ||
                (right_too && (m.message == win::WM_RBUTTONDOWN || m.message == win::WM_RBUTTONUP));
            if (m.message == win::WM_MOUSEMOVE) {
                highlight(item, true);
            } else if (down && !inside) {
                return CANCELLED;  // a press anywhere else
            } else if (counts && down) {
                highlight(item, true);
            } else if (counts && item >= 0) {
                highlight(item, true);
                return CHOSEN;  // released over an item
            }
            return GOING_ON;
        }
        case win::WM_KEYDOWN:
            win::TranslateMessage(&m);  // its character follows it, as after any key down
            switch (int(m.wParam)) {
                case win::VK_UP:
                    step(-1);
                    break;
                case win::VK_DOWN:
                    step(1);
                    break;
                case win::VK_RETURN:
                    if (track.highlighted < 0) break;
                    drop_character(m.hwnd);
                    return CHOSEN;
                case win::VK_ESCAPE:
                    drop_character(m.hwnd);
                    return CANCELLED;
                default:
                    break;
            }
            return GOING_ON;
        case win::WM_SYSKEYDOWN:
            return CANCELLED;  // Alt leaves the menu
        case win::WM_KEYUP:
        case win::WM_CHAR:
        case win::WM_SYSKEYUP:
            return GOING_ON;  // the menu's keys reach nobody else
        default:
            win::TranslateMessage(&m);
            win::DispatchMessageA(&m);
            return GOING_ON;
    }
}

// The pads' new presses, as the arrows, Enter and Esc.
Outcome take_pad(uint32_t pressed) {
    if (pressed & PAD_EAST) return CANCELLED;
    if ((pressed & PAD_SOUTH) && track.highlighted >= 0) return CHOSEN;
    if (pressed & PAD_UP)
        step(-1);
    else if (pressed & PAD_DOWN)
        step(1);
    return GOING_ON;
}

}  // namespace

win::LRESULT menu_window_proc(win::HWND w, win::UINT message, win::WPARAM wparam,
                              win::LPARAM lparam) {
    switch (message) {
        case win::WM_PAINT:
            paint_menu(w);
            return 0;
        case win::WM_CAPTURECHANGED:
            if (track.window == w) track.capture_lost = true;
            return 0;
        case win::WM_RBUTTONUP:
        case win::WM_CONTEXTMENU:
            return 0;  // no menu of a menu
        default:
            return win::DefWindowProcA(w, message, wparam, lparam);
    }
}

}  // namespace platform

namespace win {

HMENU LoadMenuA(HINSTANCE instance, LPCSTR name) {
    if (!instance || !name) return nullptr;
    HRSRC found = FindResourceA(instance, name, RT_MENU);
    const auto* t =
        found ? static_cast<const MenuTemplate*>(LockResource(LoadResource(instance, found)))
              : nullptr;
    if (!t || !t->items || t->count <= 0) return nullptr;
    int at = 0;
    return platform::build(*t, &at);
}

HMENU GetSubMenu(HMENU menu, int position) {
    if (!platform::live(menu) || position < 0 || position >= int(menu->items.size()))
        return nullptr;
    MenuRec* sub = menu->items[size_t(position)].sub;
    return platform::live(sub) ? sub : nullptr;
}

BOOL DestroyMenu(HMENU menu) {
    if (!platform::live(menu)) return FALSE;
    platform::destroy(menu);
    return TRUE;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                    const RECT* reserved_rect) {
    (void)reserved;
    (void)reserved_rect;
    using platform::track;
    if (!platform::live(menu) || menu->items.empty() || !platform::window_valid(owner) ||
        track.window) {
        return FALSE;
    }
    // The owner hears that a popup menu's loop begins, and of the menu it shows.
    SendMessageA(owner, WM_ENTERMENULOOP, TRUE, 0);
    if (!platform::window_valid(owner)) return FALSE;
    SendMessageA(owner, WM_INITMENU, WPARAM(menu), 0);
    if (platform::window_valid(owner) && platform::live(menu))
        SendMessageA(owner, WM_INITMENUPOPUP, WPARAM(menu), MAKELPARAM(0, FALSE));
    if (!platform::window_valid(owner) || !platform::live(menu)) {
        if (platform::window_valid(owner)) SendMessageA(owner, WM_EXITMENULOOP, TRUE, 0);
        return FALSE;
    }
    platform::register_dialog_classes();
    HWND owner_top = platform::top_level_of(owner);
    track = {};
    track.menu = menu;
    track.owner = owner;
    track.text_size = platform::UI_TEXT_SIZE;
    int width = 0, height = 0;
    platform::lay_out(*menu, &width, &height);
    HWND w = CreateWindowExA(WS_EX_TOPMOST | WS_EX_NOACTIVATE, platform::MENU_CLASS, "",
                             DWORD(WS_POPUP | WS_VISIBLE), x, y, width, height, owner_top, nullptr,
                             nullptr, nullptr);
    if (!w) {
        track = {};
        platform::release_dialog_classes();
        return FALSE;
    }
    track.window = w;
    const uint64_t serial = w->serial;
    // The desktop's window exists after a turn of the queue; the capture needs it.
    MSG m;
    PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);
    SetCapture(w);
    track.capture_lost = false;

    // The pointer shows over the menu, even where the program hides it (over the play screen),
    // so that the player sees what he points at; the display count is given back after.
    int raised = 1;
    for (int count = ShowCursor(TRUE); count < 0; count = ShowCursor(TRUE)) ++raised;

    HWND active = GetActiveWindow();
    platform::Outcome outcome = platform::GOING_ON;
    bool taken_since_idle = true;  // the menu's showing counts as work done
    while (outcome == platform::GOING_ON) {
        if (!platform::window_valid(w) || w->serial != serial || !platform::window_valid(owner) ||
            track.capture_lost || GetActiveWindow() != active) {
            outcome = platform::CANCELLED;
            break;
        }
        // Losing the program's focus comes as no message of ours: look again now and then.
        if (!PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            // Nothing waits after what was taken: the owner hears the menu is idle.
            if (taken_since_idle && platform::window_valid(owner)) {
                taken_since_idle = false;
                SendMessageA(owner, WM_ENTERIDLE, MSGF_MENU, LPARAM(w));
                continue;
            }
            if (const uint32_t pressed = platform::pads_poll()) {
                outcome = platform::take_pad(pressed);
                continue;
            }
            MsgWaitForMultipleObjects(0, nullptr, FALSE,
                                      platform::pads_wait_ms(platform::MENU_LOOK_MS), QS_ALLINPUT);
            continue;
        }
        if (m.message == WM_QUIT) {
            PostQuitMessage(int(m.wParam));  // for the loop outside
            outcome = platform::CANCELLED;
            break;
        }
        taken_since_idle = true;
        outcome = platform::take(m, flags);
    }

    int chosen = -1;
    if (outcome == platform::CHOSEN && track.highlighted >= 0)
        chosen = menu->items[size_t(track.highlighted)].id;
    if (platform::window_valid(w) && w->serial == serial) {
        if (GetCapture() == w) ReleaseCapture();
        DestroyWindow(w);
    }
    for (; raised > 0; --raised) ShowCursor(FALSE);
    track = {};
    platform::release_dialog_classes();
    // The owner hears the menu close and its loop end, before the chosen command.
    if (platform::window_valid(owner)) SendMessageA(owner, WM_UNINITMENUPOPUP, WPARAM(menu), 0);
    if (platform::window_valid(owner)) SendMessageA(owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    if (platform::window_valid(owner)) SendMessageA(owner, WM_EXITMENULOOP, TRUE, 0);
    if (chosen >= 0 && platform::window_valid(owner))
        PostMessageA(owner, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
    return TRUE;
}

}  // namespace win
