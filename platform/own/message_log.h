// The message log: one line for each message that a window procedure of the program receives,
// so that tests can set what the Linux build's procedures are given beside what the Windows
// build's are given for the same input.
//
// Off unless VORNIK_MESSAGE_LOG names a file when the program starts (read once, before
// main): then every line goes there, the file emptied first. Tests of the layer may start
// and stop it themselves. The program calls nothing here. While it is off it costs one
// well-predicted branch where the layer calls a procedure or takes a message from the queue;
// on Windows nothing at all, since the hooks are only installed when it is on.
//
// Who writes the lines: on Linux our layer, as it calls a procedure (SendMessage, and the
// messages its queue hands out); on Windows platform/win32/, through thread hooks on the
// program's thread (WH_CALLWNDPROC for the sent messages, WH_GETMESSAGE for those taken from
// the queue). Both write them with format_message_line below, so that the logs compare line
// by line.
//
// Which windows: those of classes the program registered, and dialog boxes made from one of
// the program's templates (found by the caption the box carries: the template with that
// caption; a box without one, the template without one). A line, its fields apart by tabs:
//   WINDOW  the class name as registered ("window area"), or the dialog template's name
//   HOW     "send": a procedure was called with it; "queue": it was taken from the queue for
//           the window (by a loop that dispatches it, or by a modal loop of the system that
//           may use it itself, as a menu does with the keys)
//   MESSAGE its name for the messages our layer knows, else the system's number (0x0086)
//   WPARAM, LPARAM  what they carry where that is the same from one run to the next: numbers
//           in decimal, points and sizes as x,y, other windows by the name above (or their
//           class in lower case, 0 for none), key flags as the repeat count and the previous
//           and transition bits; '-' for what is not (handles of other kinds, pointers,
//           screen positions, which depend on where the desktop put the window).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace platform {

// Starts the log into `path` (emptied first); false, with one line on standard error, when it
// cannot be written. Stops a log already running first.
bool start_message_log(const char* path);
void stop_message_log();

// ---- The line's form, the same for both builds --------------------------------------------

// The messages the log names. Each build maps its own message numbers onto these (the Linux
// layer's numbers are its own); a message not here is written as the system's number.
enum LoggedMessage : int {
    LOGGED_OTHER,
    LOGGED_WM_CREATE,
    LOGGED_WM_DESTROY,
    LOGGED_WM_SIZE,
    LOGGED_WM_ACTIVATE,
    LOGGED_WM_SETFOCUS,
    LOGGED_WM_KILLFOCUS,
    LOGGED_WM_ENABLE,
    LOGGED_WM_CANCELMODE,
    LOGGED_WM_SHOWWINDOW,
    LOGGED_WM_SETTEXT,
    LOGGED_WM_PAINT,
    LOGGED_WM_CLOSE,
    LOGGED_WM_QUIT,
    LOGGED_WM_ERASEBKGND,
    LOGGED_WM_ACTIVATEAPP,
    LOGGED_WM_CONTEXTMENU,
    LOGGED_WM_KEYDOWN,
    LOGGED_WM_KEYUP,
    LOGGED_WM_CHAR,
    LOGGED_WM_SYSKEYDOWN,
    LOGGED_WM_SYSKEYUP,
    LOGGED_WM_INITDIALOG,
    LOGGED_WM_COMMAND,
    LOGGED_WM_MOUSEMOVE,
    LOGGED_WM_LBUTTONDOWN,
    LOGGED_WM_LBUTTONUP,
    LOGGED_WM_RBUTTONDOWN,
    LOGGED_WM_RBUTTONUP,
    LOGGED_WM_MBUTTONDOWN,
    LOGGED_WM_MBUTTONUP,
    LOGGED_WM_CAPTURECHANGED,
    LOGGED_WM_PARENTNOTIFY,
    LOGGED_WM_ENTERMENULOOP,
    LOGGED_WM_INITMENU,
    LOGGED_WM_INITMENUPOPUP,
    LOGGED_WM_MENUSELECT,
    LOGGED_WM_UNINITMENUPOPUP,
    LOGGED_WM_EXITMENULOOP,
    LOGGED_WM_ENTERIDLE,
    LOGGED_BM_GETCHECK,
    LOGGED_BM_SETCHECK,
    LOGGED_COUNT
};

// How a parameter is written: '-' not at all, 'n' a number, 'b' 0 or 1, 'p' the signed low
// and high words as x,y, 'u' the unsigned low and high words, 'w' a window's name, 'k' key flags;
// for WM_PARENTNOTIFY, 'e' its event (each build passes it as the LoggedMessage of the event's
// message, since the numbers are each build's own) and 'c' the child's name for a creation or
// destruction, the point for a press.
struct LoggedForm {
    const char* name;
    char wparam, lparam;
};
inline constexpr LoggedForm LOGGED_FORMS[LOGGED_COUNT] = {
    {nullptr, '-', '-'},
    {"WM_CREATE", '-', '-'},
    {"WM_DESTROY", '-', '-'},
    {"WM_SIZE", 'n', 'p'},
    {"WM_ACTIVATE", 'n', 'w'},
    {"WM_SETFOCUS", 'w', '-'},
    {"WM_KILLFOCUS", 'w', '-'},
    {"WM_ENABLE", 'b', '-'},
    {"WM_CANCELMODE", '-', '-'},
    {"WM_SHOWWINDOW", 'b', 'n'},
    {"WM_SETTEXT", '-', '-'},
    {"WM_PAINT", '-', '-'},
    {"WM_CLOSE", '-', '-'},
    {"WM_QUIT", 'n', '-'},
    {"WM_ERASEBKGND", '-', '-'},
    {"WM_ACTIVATEAPP", 'b', '-'},
    {"WM_CONTEXTMENU", 'w', '-'},
    {"WM_KEYDOWN", 'n', 'k'},
    {"WM_KEYUP", 'n', 'k'},
    {"WM_CHAR", 'n', 'k'},
    {"WM_SYSKEYDOWN", 'n', 'k'},
    {"WM_SYSKEYUP", 'n', 'k'},
    {"WM_INITDIALOG", 'w', 'n'},
    {"WM_COMMAND", 'n', 'w'},
    {"WM_MOUSEMOVE", 'n', '-'},  // where it is: a drag's moves come as the desktop merges them
    {"WM_LBUTTONDOWN", 'n', 'p'},
    {"WM_LBUTTONUP", 'n', 'p'},
    {"WM_RBUTTONDOWN", 'n', 'p'},
    {"WM_RBUTTONUP", 'n', 'p'},
    {"WM_MBUTTONDOWN", 'n', 'p'},
    {"WM_MBUTTONUP", 'n', 'p'},
    {"WM_CAPTURECHANGED", '-', 'w'},
    {"WM_PARENTNOTIFY", 'e', 'c'},  // wParam given as the LoggedMessage of its event
    {"WM_ENTERMENULOOP", 'b', '-'},
    {"WM_INITMENU", '-', '-'},
    {"WM_INITMENUPOPUP", '-', 'u'},
    {"WM_MENUSELECT", 'u', '-'},
    {"WM_UNINITMENUPOPUP", '-', 'u'},
    {"WM_EXITMENULOOP", 'b', '-'},
    {"WM_ENTERIDLE", 'n', '-'},
    {"BM_GETCHECK", 'n', 'n'},
    {"BM_SETCHECK", 'n', 'n'},
};

// Writes the name of the window `handle` (0 for none) into `out`.
using LogWindowName = void (*)(uintptr_t handle, char* out, size_t capacity);

namespace message_log_detail {
inline void write_parameter(char* out, size_t capacity, char form, uintptr_t value,
                            LogWindowName name_of) {
    switch (form) {
        case 'n':
            std::snprintf(out, capacity, "%lu", static_cast<unsigned long>(value));
            return;
        case 'b':
            std::snprintf(out, capacity, "%d", value != 0 ? 1 : 0);
            return;
        case 'p':
            std::snprintf(out, capacity, "%d,%d", int(int16_t(value & 0xFFFF)),
                          int(int16_t((value >> 16) & 0xFFFF)));
            return;
        case 'u':
            std::snprintf(out, capacity, "%u,%u", unsigned(value & 0xFFFF),
                          unsigned((value >> 16) & 0xFFFF));
            return;
        case 'w':
            if (value == 0) {
                std::snprintf(out, capacity, "0");
            } else {
                name_of(value, out, capacity);
            }
            return;
        case 'e':
            std::snprintf(
                out, capacity, "%s",
                value < LOGGED_COUNT && LOGGED_FORMS[value].name ? LOGGED_FORMS[value].name : "?");
            return;
        case 'k':
            // The repeat count and the bits that tell a press from a repeat and a release;
            // the scan code and the extended-key bit are the keyboard's, not the program's.
            std::snprintf(out, capacity, "%lu,%lu,%lu", static_cast<unsigned long>(value & 0xFFFF),
                          static_cast<unsigned long>((value >> 30) & 1),
                          static_cast<unsigned long>((value >> 31) & 1));
            return;
        default:
            std::snprintf(out, capacity, "-");
            return;
    }
}
}  // namespace message_log_detail

// One line, with its newline, into `out`: the window's name, whether the message was sent
// or taken from the queue, the message (`number` is written when `message` is LOGGED_OTHER)
// and its parameters.
inline void format_message_line(char* out, size_t capacity, const char* window, bool sent,
                                LoggedMessage message, unsigned number, uintptr_t wparam,
                                uintptr_t lparam, LogWindowName name_of) {
    const LoggedForm& form = LOGGED_FORMS[message];
    char name[24], w[64], l[64];
    if (form.name) {
        std::snprintf(name, sizeof name, "%s", form.name);
    } else {
        std::snprintf(name, sizeof name, "0x%04X", number);
    }
    message_log_detail::write_parameter(w, sizeof w, form.wparam, wparam, name_of);
    char lparam_form = form.lparam;
    if (lparam_form == 'c')
        lparam_form = wparam == LOGGED_WM_CREATE || wparam == LOGGED_WM_DESTROY ? 'w' : 'p';
    message_log_detail::write_parameter(l, sizeof l, lparam_form, lparam, name_of);
    std::snprintf(out, capacity, "%s\t%s\t%s\t%s\t%s\n", window, sent ? "send" : "queue", name, w,
                  l);
}

}  // namespace platform
