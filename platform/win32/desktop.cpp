// own/display_scale.h, own/mute.h, own/display_lost.h, own/own_page.h and own/page_hidden.h
// on Windows.
//
// The system shows the program itself: it scales a program that declares no DPI awareness as
// the desktop's setting says, so the scale asked for is kept and reported as 1. Mute sets the
// program's own wave-out volume to nothing. The program's last work (on_display_lost's hook)
// runs when the session ends (logoff or shutdown: WM_ENDSESSION, seen by a hook on the
// program's thread, since the program's windows leave it to the default procedure); Ctrl+C,
// Ctrl+Break and closing the console window close the program's windows as the desktop
// would, so that it ends and saves the usual way.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "platform/own/display_lost.h"
#include "platform/own/display_scale.h"
#include "platform/own/mute.h"
#include "platform/own/own_page.h"
#include "platform/own/page_hidden.h"

// <windows.h>'s constants that the program names are win:: constants once win/ is included.
using namespace win;

namespace platform {

namespace {

void (*last_work)() = nullptr;
bool unasked = false;  // never set by the system: a program there is asked before it ends
DWORD program_thread = 0;
HHOOK end_session_hook = nullptr;

LRESULT CALLBACK on_sent_message(int code, WPARAM wparam, LPARAM lparam) {
    const CWPSTRUCT* sent = reinterpret_cast<const CWPSTRUCT*>(lparam);
    if (code == HC_ACTION && sent->message == WM_ENDSESSION && sent->wParam && last_work) {
        void (*work)() = last_work;
        last_work = nullptr;  // once, for the first window told
        work();
    }
    return CallNextHookEx(end_session_hook, code, wparam, lparam);
}

BOOL CALLBACK close_top_level(HWND window, LPARAM) {
    if (IsWindowVisible(window) && GetWindow(window, GW_OWNER) == nullptr)
        PostMessageA(window, WM_CLOSE, 0, 0);
    return TRUE;
}

BOOL WINAPI on_console_event(DWORD event) {
    EnumThreadWindows(program_thread, close_top_level, 0);
    // Closing the console ends the process when this returns: give the program the time to
    // save first (it ends the process itself when done).
    if (event == CTRL_CLOSE_EVENT) Sleep(4000);
    return TRUE;
}

// Started from a console (cmd, PowerShell), a program of the Windows subsystem has no
// standard output or error of its own: it takes the console's, so that --help, --version, the
// ticks= line and the program's one-line messages show there, and Ctrl+C there reaches the
// console handler. Output already redirected (to a file, a pipe, or by Wine to the terminal)
// stays where it goes. Runs before main().
struct ConsoleOutput {
    ConsoleOutput() {
        const bool out = !usable(GetStdHandle(STD_OUTPUT_HANDLE));
        const bool err = !usable(GetStdHandle(STD_ERROR_HANDLE));
        if ((!out && !err) || !AttachConsole(ATTACH_PARENT_PROCESS)) return;
        if (out) std::freopen("CONOUT$", "w", stdout);
        if (err) std::freopen("CONOUT$", "w", stderr);
    }
    // A file or a pipe; a console handle only when this process has a console of its own
    // (one inherited from the shell is not ours to write to until we attach).
    static bool usable(HANDLE h) {
        if (h == nullptr || h == INVALID_HANDLE_VALUE) return false;
        const DWORD type = GetFileType(h);
        if (type == FILE_TYPE_CHAR) return GetConsoleWindow() != nullptr || !is_console(h);
        return type != FILE_TYPE_UNKNOWN;
    }
    static bool is_console(HANDLE h) {
        DWORD mode = 0;
        return GetConsoleMode(h, &mode) != 0;
    }
};
const ConsoleOutput console_output;

}  // namespace

void request_display_scale(int) {}

int display_scale() {
    return 1;
}

void mute_audio() {
    waveOutSetVolume(nullptr, 0);
}

void on_display_lost(void (*hook)()) {
    last_work = hook;
    if (end_session_hook) return;
    program_thread = GetCurrentThreadId();
    end_session_hook = SetWindowsHookExA(WH_CALLWNDPROC, on_sent_message, nullptr, program_thread);
    SetConsoleCtrlHandler(on_console_event, TRUE);
}

bool ends_unasked() {
    return unasked;
}

void set_ends_unasked(bool yes) {
    unasked = yes;
}

// The shell opens whatever it is given; the program hands it only its own page or its web
// address, so this only keeps the contract's checks.
bool allow_own_page(const char* file_address) {
    if (file_address == nullptr || file_address[0] == 0) return false;
    return std::strncmp(file_address, "file://", 7) == 0 && std::strlen(file_address) <= 4095;
}

// The system opens a page with the program its settings give for web pages.
const char* page_opener() {
    return "the program Windows opens web pages with";
}

}  // namespace platform
