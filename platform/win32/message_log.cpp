// The message log (platform/own/message_log.h) on Windows: two thread hooks on the program's
// thread see what its windows are sent (WH_CALLWNDPROC, before the procedure runs) and what
// the queue hands out for them (WH_GETMESSAGE, for the messages taken, not those only looked
// at). Installed before main when VORNIK_MESSAGE_LOG names a file; otherwise nothing is.
//
// The program's windows are those of classes its module registered; its dialog boxes (the
// system's class "#32770") are named by the template of its module whose caption they carry,
// once they have been created (before WM_CREATE a box has no caption yet). A box's text is
// read through the default procedure, which sends nothing the hook would see again.
#include "platform/own/message_log.h"

#include <windows.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace platform {

namespace {

FILE* log_file = nullptr;
HHOOK sent_hook = nullptr;
HHOOK taken_hook = nullptr;
bool in_hook = false;  // the hook's own calls into the system are not logged

// Boxes seen created, with the template name their caption gave; emptied as they go.
struct NamedBox {
    HWND window;
    char name[32];
};
constexpr int BOX_CAPACITY = 16;
NamedBox boxes[BOX_CAPACITY];

LoggedMessage logged(UINT message) {
    switch (message) {
        case WM_CREATE:
            return LOGGED_WM_CREATE;
        case WM_DESTROY:
            return LOGGED_WM_DESTROY;
        case WM_SIZE:
            return LOGGED_WM_SIZE;
        case WM_ACTIVATE:
            return LOGGED_WM_ACTIVATE;
        case WM_SETFOCUS:
            return LOGGED_WM_SETFOCUS;
        case WM_KILLFOCUS:
            return LOGGED_WM_KILLFOCUS;
        case WM_ENABLE:
            return LOGGED_WM_ENABLE;
        case WM_CANCELMODE:
            return LOGGED_WM_CANCELMODE;
        case WM_SHOWWINDOW:
            return LOGGED_WM_SHOWWINDOW;
        case WM_SETTEXT:
            return LOGGED_WM_SETTEXT;
        case WM_PAINT:
            return LOGGED_WM_PAINT;
        case WM_CLOSE:
            return LOGGED_WM_CLOSE;
        case WM_QUIT:
            return LOGGED_WM_QUIT;
        case WM_ERASEBKGND:
            return LOGGED_WM_ERASEBKGND;
        case WM_ACTIVATEAPP:
            return LOGGED_WM_ACTIVATEAPP;
        case WM_CONTEXTMENU:
            return LOGGED_WM_CONTEXTMENU;
        case WM_KEYDOWN:
            return LOGGED_WM_KEYDOWN;
        case WM_KEYUP:
            return LOGGED_WM_KEYUP;
        case WM_CHAR:
            return LOGGED_WM_CHAR;
        case WM_SYSKEYDOWN:
            return LOGGED_WM_SYSKEYDOWN;
        case WM_SYSKEYUP:
            return LOGGED_WM_SYSKEYUP;
        case WM_INITDIALOG:
            return LOGGED_WM_INITDIALOG;
        case WM_COMMAND:
            return LOGGED_WM_COMMAND;
        case WM_MOUSEMOVE:
            return LOGGED_WM_MOUSEMOVE;
        case WM_LBUTTONDOWN:
            return LOGGED_WM_LBUTTONDOWN;
        case WM_LBUTTONUP:
            return LOGGED_WM_LBUTTONUP;
        case WM_RBUTTONDOWN:
            return LOGGED_WM_RBUTTONDOWN;
        case WM_RBUTTONUP:
            return LOGGED_WM_RBUTTONUP;
        case WM_MBUTTONDOWN:
            return LOGGED_WM_MBUTTONDOWN;
        case WM_MBUTTONUP:
            return LOGGED_WM_MBUTTONUP;
        case WM_CAPTURECHANGED:
            return LOGGED_WM_CAPTURECHANGED;
        case WM_PARENTNOTIFY:
            return LOGGED_WM_PARENTNOTIFY;
        case WM_ENTERMENULOOP:
            return LOGGED_WM_ENTERMENULOOP;
        case WM_INITMENU:
            return LOGGED_WM_INITMENU;
        case WM_INITMENUPOPUP:
            return LOGGED_WM_INITMENUPOPUP;
        case WM_MENUSELECT:
            return LOGGED_WM_MENUSELECT;
        case WM_UNINITMENUPOPUP:
            return LOGGED_WM_UNINITMENUPOPUP;
        case WM_EXITMENULOOP:
            return LOGGED_WM_EXITMENULOOP;
        case WM_ENTERIDLE:
            return LOGGED_WM_ENTERIDLE;
        case BM_GETCHECK:
            return LOGGED_BM_GETCHECK;
        case BM_SETCHECK:
            return LOGGED_BM_SETCHECK;
        default:
            return LOGGED_OTHER;
    }
}

void lower_class(HWND w, char* out, size_t capacity) {
    if (GetClassNameA(w, out, int(capacity)) <= 0) out[0] = 0;
    for (char* p = out; *p; ++p) *p = char(std::tolower(static_cast<unsigned char>(*p)));
}

bool is_dialog_class(HWND w) {
    char name[16];
    lower_class(w, name, sizeof name);
    return std::strcmp(name, "#32770") == 0;
}

// The caption of a dialog template (DLGTEMPLATE or DLGTEMPLATEEX): after the fixed header,
// the menu and the class (each none, an ordinal or a string), then the caption.
const WCHAR* template_caption(const void* data, DWORD size) {
    const auto* words = static_cast<const WORD*>(data);
    const DWORD count = size / 2;
    const bool extended = count > 2 && words[0] == 1 && words[1] == 0xFFFF;
    DWORD i = extended ? 13 : 9;  // the header's words
    for (int field = 0; field < 2; ++field) {
        if (i >= count) return nullptr;
        if (words[i] == 0) {
            ++i;
        } else if (words[i] == 0xFFFF) {
            i += 2;
        } else {
            while (i < count && words[i]) ++i;
            ++i;
        }
    }
    return i < count ? reinterpret_cast<const WCHAR*>(words + i) : nullptr;
}

struct Search {
    const WCHAR* caption;
    char* out;
    size_t capacity;
    bool found;
};

BOOL CALLBACK look_at_language(HMODULE module, LPCSTR type, LPCSTR name, WORD language,
                               LONG_PTR param) {
    auto* s = reinterpret_cast<Search*>(param);
    HRSRC found = FindResourceExA(module, type, name, language);
    const void* data = found ? LockResource(LoadResource(module, found)) : nullptr;
    const WCHAR* caption = data ? template_caption(data, SizeofResource(module, found)) : nullptr;
    if (!caption || std::wcscmp(caption, s->caption) != 0) return TRUE;
    if (IS_INTRESOURCE(name)) {
        std::snprintf(s->out, s->capacity, "#%u", unsigned(uintptr_t(name)));
    } else {
        std::snprintf(s->out, s->capacity, "%s", name);
        for (char* p = s->out; *p; ++p) *p = char(std::toupper(static_cast<unsigned char>(*p)));
    }
    s->found = true;
    return FALSE;
}

BOOL CALLBACK look_at_template(HMODULE module, LPCSTR type, LPSTR name, LONG_PTR param) {
    EnumResourceLanguagesA(module, type, name, look_at_language, param);
    return !reinterpret_cast<Search*>(param)->found;
}

// The name of the program's template whose caption the box carries.
bool template_name(HWND box, char* out, size_t capacity) {
    WCHAR caption[128] = {};
    DefWindowProcW(box, WM_GETTEXT, WPARAM(128), LPARAM(caption));
    Search s{caption, out, capacity, false};
    EnumResourceNamesA(GetModuleHandleA(nullptr), RT_DIALOG, look_at_template, LONG_PTR(&s));
    return s.found;
}

NamedBox* box_of(HWND w) {
    for (NamedBox& b : boxes)
        if (b.window == w) return &b;
    return nullptr;
}

// A window of the program by its class as registered, a box by its template; any other by
// its class in lower case. False when `w` is not the program's.
bool name_of(HWND w, char* out, size_t capacity) {
    if (NamedBox* b = box_of(w)) {
        std::snprintf(out, capacity, "%s", b->name);
        return true;
    }
    if (HINSTANCE(GetClassLongPtrA(w, GCLP_HMODULE)) == GetModuleHandleA(nullptr)) {
        if (GetClassNameA(w, out, int(capacity)) <= 0) out[0] = 0;
        return true;
    }
    lower_class(w, out, capacity);
    return false;
}

void name_of_handle(uintptr_t handle, char* out, size_t capacity) {
    HWND w = reinterpret_cast<HWND>(handle);
    if (!IsWindow(w)) {
        std::snprintf(out, capacity, "?");
        return;
    }
    name_of(w, out, capacity);
}

void log_message(HWND w, bool sent, UINT message, WPARAM wparam, LPARAM lparam) {
    if (!w) return;
    if (message == WM_CREATE && !box_of(w) && is_dialog_class(w)) {
        char name[32];
        if (template_name(w, name, sizeof name)) {
            if (NamedBox* free_place = box_of(nullptr)) {
                free_place->window = w;
                std::snprintf(free_place->name, sizeof free_place->name, "%s", name);
            }
        }
    }
    char window[64];
    const bool ours = name_of(w, window, sizeof window);
    if (ours) {
        char line[256];
        const LoggedMessage logged_as = logged(message);
        // WM_PARENTNOTIFY's event is a message: its name, since each build numbers its own.
        const uintptr_t event_or_wparam = logged_as == LOGGED_WM_PARENTNOTIFY
                                              ? uintptr_t(logged(UINT(wparam & 0xFFFF)))
                                              : uintptr_t(wparam);
        format_message_line(line, sizeof line, window, sent, logged_as, message, event_or_wparam,
                            uintptr_t(lparam), name_of_handle);
        std::fputs(line, log_file);
        std::fflush(log_file);
    }
    if (message == WM_NCDESTROY) {
        if (NamedBox* b = box_of(w)) b->window = nullptr;
    }
}

LRESULT CALLBACK on_sent(int code, WPARAM wparam, LPARAM lparam) {
    if (code == HC_ACTION && !in_hook && log_file) {
        in_hook = true;
        const CWPSTRUCT* m = reinterpret_cast<const CWPSTRUCT*>(lparam);
        log_message(m->hwnd, true, m->message, m->wParam, m->lParam);
        in_hook = false;
    }
    return CallNextHookEx(sent_hook, code, wparam, lparam);
}

LRESULT CALLBACK on_taken(int code, WPARAM wparam, LPARAM lparam) {
    if (code == HC_ACTION && wparam == PM_REMOVE && !in_hook && log_file) {
        in_hook = true;
        const MSG* m = reinterpret_cast<const MSG*>(lparam);
        log_message(m->hwnd, false, m->message, m->wParam, m->lParam);
        in_hook = false;
    }
    return CallNextHookEx(taken_hook, code, wparam, lparam);
}

struct FromEnvironment {
    FromEnvironment() {
        const char* path = std::getenv("VORNIK_MESSAGE_LOG");
        if (path && path[0]) start_message_log(path);
    }
};
const FromEnvironment from_environment;

}  // namespace

bool start_message_log(const char* path) {
    stop_message_log();
    log_file = std::fopen(path, "w");
    if (!log_file) {
        std::fprintf(stderr, "vornik: the message log %s could not be written: %s\n", path,
                     std::strerror(errno));
        return false;
    }
    const DWORD thread = GetCurrentThreadId();
    sent_hook = SetWindowsHookExA(WH_CALLWNDPROC, on_sent, nullptr, thread);
    taken_hook = SetWindowsHookExA(WH_GETMESSAGE, on_taken, nullptr, thread);
    if (!sent_hook || !taken_hook) {
        std::fprintf(stderr, "vornik: the message log's hooks could not be installed\n");
        stop_message_log();
        return false;
    }
    return true;
}

void stop_message_log() {
    if (sent_hook) UnhookWindowsHookEx(sent_hook);
    if (taken_hook) UnhookWindowsHookEx(taken_hook);
    sent_hook = taken_hook = nullptr;
    if (log_file) std::fclose(log_file);
    log_file = nullptr;
}

}  // namespace platform
