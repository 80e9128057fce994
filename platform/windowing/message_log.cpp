// The message log (platform/own/message_log.h) on our layer: our message numbers mapped to
// the log's names, the program's windows told from the layer's own, a line per message.
#include "platform/windowing/message_log.h"

#include <strings.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/dialogs/dialog_internal.h"
#include "platform/own/message_log.h"
#include "platform/services/resource_table.h"

namespace platform {

// Writes one text line to a log file for each message of the program's windows. log_message does
// the work: it names the window, maps the message number to the log's own value, has the line
// formatted and flushes it. start_message_log and stop_message_log set this flag and the file
// together, so the flag is true just while a file is open. The message code tests the flag first,
// as a message is sent or as it is taken from the queue, and so pays for one test while logging is
// off.
bool message_log_on = false;

namespace {

// Owned here and closed by stop_message_log; null while no log is open.
FILE* log_file = nullptr;

// The same mapping serves the message itself and the event inside a WM_PARENTNOTIFY. A number
// without a case becomes LOGGED_OTHER.
LoggedMessage logged(win::UINT message) {
    switch (message) {
        case win::WM_CREATE:
            return LOGGED_WM_CREATE;
        case win::WM_DESTROY:
            return LOGGED_WM_DESTROY;
        case win::WM_SIZE:
            return LOGGED_WM_SIZE;
        case win::WM_ACTIVATE:
            return LOGGED_WM_ACTIVATE;
        case win::WM_SETFOCUS:
            return LOGGED_WM_SETFOCUS;
        case win::WM_KILLFOCUS:
            return LOGGED_WM_KILLFOCUS;
        case win::WM_ENABLE:
            return LOGGED_WM_ENABLE;
        case win::WM_CANCELMODE:
            return LOGGED_WM_CANCELMODE;
        case win::WM_SHOWWINDOW:
            return LOGGED_WM_SHOWWINDOW;
        case win::WM_SETTEXT:
            return LOGGED_WM_SETTEXT;
        case win::WM_PAINT:
            return LOGGED_WM_PAINT;
        case win::WM_CLOSE:
            return LOGGED_WM_CLOSE;
        case win::WM_QUIT:
            return LOGGED_WM_QUIT;
        case win::WM_ERASEBKGND:
            return LOGGED_WM_ERASEBKGND;
        case win::WM_ACTIVATEAPP:
            return LOGGED_WM_ACTIVATEAPP;
        case win::WM_CONTEXTMENU:
            return LOGGED_WM_CONTEXTMENU;
        case win::WM_KEYDOWN:
            return LOGGED_WM_KEYDOWN;
        case win::WM_KEYUP:
            return LOGGED_WM_KEYUP;
        case win::WM_CHAR:
            return LOGGED_WM_CHAR;
        case win::WM_SYSKEYDOWN:
            return LOGGED_WM_SYSKEYDOWN;
        case win::WM_SYSKEYUP:
            return LOGGED_WM_SYSKEYUP;
        case win::WM_INITDIALOG:
            return LOGGED_WM_INITDIALOG;
        case win::WM_COMMAND:
            return LOGGED_WM_COMMAND;
        case win::WM_MOUSEMOVE:
            return LOGGED_WM_MOUSEMOVE;
        case win::WM_LBUTTONDOWN:
            return LOGGED_WM_LBUTTONDOWN;
        case win::WM_LBUTTONUP:
            return LOGGED_WM_LBUTTONUP;
        case win::WM_RBUTTONDOWN:
            return LOGGED_WM_RBUTTONDOWN;
        case win::WM_RBUTTONUP:
            return LOGGED_WM_RBUTTONUP;
        case win::WM_MBUTTONDOWN:
            return LOGGED_WM_MBUTTONDOWN;
        case win::WM_MBUTTONUP:
            return LOGGED_WM_MBUTTONUP;
        case win::WM_CAPTURECHANGED:
            return LOGGED_WM_CAPTURECHANGED;
        case win::WM_PARENTNOTIFY:
            return LOGGED_WM_PARENTNOTIFY;
        case win::WM_ENTERMENULOOP:
            return LOGGED_WM_ENTERMENULOOP;
        case win::WM_INITMENU:
            return LOGGED_WM_INITMENU;
        case win::WM_INITMENUPOPUP:
            return LOGGED_WM_INITMENUPOPUP;
        case win::WM_MENUSELECT:
            return LOGGED_WM_MENUSELECT;
        case win::WM_UNINITMENUPOPUP:
            return LOGGED_WM_UNINITMENUPOPUP;
        case win::WM_EXITMENULOOP:
            return LOGGED_WM_EXITMENULOOP;
        case win::WM_ENTERIDLE:
            return LOGGED_WM_ENTERIDLE;
        case win::BM_GETCHECK:
            return LOGGED_BM_GETCHECK;
        case win::BM_SETCHECK:
            return LOGGED_BM_SETCHECK;
        default:
            return LOGGED_OTHER;
    }
}

// Window class names compare without regard to case, as on Windows.
bool is_class(win::HWND w, const char* name) {
    return strcasecmp(w->cls->name.c_str(), name) == 0;
}

// The layer's own windows: its dialog boxes, menus and controls.
bool layer_class(win::HWND w) {
    return is_class(w, DIALOG_CLASS) || is_class(w, MENU_CLASS) || is_class(w, BUTTON_CLASS) ||
           is_class(w, STATIC_CLASS);
}

// The program's dialog template whose caption the box carries, or null.
const win::ResourceEntry* template_of(win::HWND dialog) {
    // The first match in table order wins, so of two templates with one caption the earlier gives
    // the name.
    for (int i = 0; i < embedded_resource_count; ++i) {
        const win::ResourceEntry& e = embedded_resources[i];
        if (e.type != win::RT_DIALOG || !e.data) continue;
        const auto* t = static_cast<const win::DialogTemplate*>(e.data);
        // A template without a caption matches a box whose text is empty.
        const char* caption = t->caption ? t->caption : "";
        if (dialog->text == caption) return &e;
    }
    return nullptr;
}

// A resource name may be a small integer held in the pointer itself, which must not be read as a
// string: id 101 becomes "#101". Other names are copied in capitals and cut to fit; `capacity`
// must be at least 1 for the closing zero.
void write_name(const win::ResourceEntry& e, char* out, size_t capacity) {
    if (win::IS_INTRESOURCE(e.name)) {
        std::snprintf(out, capacity, "#%u", unsigned(uintptr_t(e.name)));
        return;
    }
    size_t i = 0;
    for (; e.name[i] && i + 1 < capacity; ++i)
        out[i] = char(std::toupper(static_cast<unsigned char>(e.name[i])));
    out[i] = 0;
}

// The program's windows by their class as registered, its dialog boxes by their template,
// the layer's other windows by their class in lower case. False when `w` is not the program's.
bool name_of(win::HWND w, char* out, size_t capacity) {
    // `out` is filled whatever the result: log_message drops the message on false, while
    // name_of_handle ignores the result and uses the name.
    if (!layer_class(w)) {
        std::snprintf(out, capacity, "%s", w->cls->name.c_str());
        return true;
    }
    if (is_class(w, DIALOG_CLASS)) {
        // A box that matches no template falls through to its lower-case class name and counts as
        // the layer's own.
        if (const win::ResourceEntry* e = template_of(w)) {
            write_name(*e, out, capacity);
            return true;
        }
    }
    size_t i = 0;
    for (; w->cls->name[i] && i + 1 < capacity; ++i)
        out[i] = char(std::tolower(static_cast<unsigned char>(w->cls->name[i])));
    out[i] = 0;
    return false;
}

// Passed to format_message_line to name windows found in a message's parameters. Such a value may
// no longer be a window, so it is checked before name_of reads its class.
void name_of_handle(uintptr_t handle, char* out, size_t capacity) {
    win::HWND w = reinterpret_cast<win::HWND>(handle);
    if (!window_valid(w)) {
        std::snprintf(out, capacity, "?");
        return;
    }
    name_of(w, out, capacity);
}

// Built during static initialization, so a log asked for by the environment is open before main
// runs. The flag and the file pointer start as constants, set before this constructor, and so do
// not overwrite what it stores.
struct FromEnvironment {
    FromEnvironment() {
        const char* path = std::getenv("VORNIK_MESSAGE_LOG");
        if (path && path[0]) start_message_log(path);
    }
};
const FromEnvironment from_environment;

}  // namespace

void log_message(win::HWND w, bool sent, win::UINT message, win::WPARAM wparam,
                 win::LPARAM lparam) {
    // A button press is logged after its ancestors were told of it, and their procedures may have
    // destroyed the window by then.
    if (!log_file || !window_valid(w)) return;
    char window[64];
    if (!name_of(w, window, sizeof window)) return;
    char line[256];
    // For a left press told to a parent, the low word of wparam is WM_LBUTTONDOWN and is passed on
    // as LOGGED_WM_LBUTTONDOWN.
    const LoggedMessage logged_as = logged(message);
    // WM_PARENTNOTIFY's event is a message: its name, since each build numbers its own.
    const uintptr_t event_or_wparam = logged_as == LOGGED_WM_PARENTNOTIFY
                                          ? uintptr_t(logged(win::UINT(wparam & 0xFFFF)))
                                          : uintptr_t(wparam);
    // The raw number goes along too, since LOGGED_OTHER alone does not tell which message it was.
    format_message_line(line, sizeof line, window, sent, logged_as, message, event_or_wparam,
                        uintptr_t(lparam), name_of_handle);
    std::fputs(line, log_file);
    // Flushed line by line, so the lines up to a crash are in the file.
    std::fflush(log_file);
}

bool start_message_log(const char* path) {
    // Closes a log already open, so a second start does not leak its file; if the open below
    // fails, logging stays off.
    stop_message_log();
    // "w" empties an existing file; "e" keeps the descriptor from being inherited by programs
    // started with exec.
    log_file = std::fopen(path, "we");
    if (!log_file) {
        std::fprintf(stderr, "vornik: the message log %s could not be written: %s\n", path,
                     std::strerror(errno));
        return false;
    }
    message_log_on = true;
    return true;
}

// May be called with no log open, as start_message_log does; clearing the pointer keeps a second
// call from closing the file twice.
void stop_message_log() {
    message_log_on = false;
    if (log_file) std::fclose(log_file);
    log_file = nullptr;
}

}  // namespace platform
