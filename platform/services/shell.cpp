// The shell: opening web addresses (the dropped-files switch is a window's: window.cpp).
#include <strings.h>

#include <cstring>

#include "platform/backend.h"
#include "platform/own/own_page.h"
#include "platform/win/win_shell.h"

namespace win {

namespace {
constexpr intptr_t SHELL_OPENED = 42;  // any value above 32 means success

bool web_address(const char* s) {
    return strncasecmp(s, "http://", 7) == 0 || strncasecmp(s, "https://", 8) == 0;
}

char own_page[4096];  // the one file:// address that may be opened; "" for none

bool is_own_page(const char* s) {
    return own_page[0] != 0 && strcmp(s, own_page) == 0;
}
}  // namespace

// Only web addresses and the program's own page are opened, with the verb "open" (or none): a
// file name, another file:// address or any other scheme could start a program. The address
// goes to the backend as one argument, no shell.
HINSTANCE ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                        int show) {
    (void)owner;
    (void)directory;
    (void)show;
    auto result = [](intptr_t v) { return reinterpret_cast<HINSTANCE>(v); };
    if (!file || (verb && strcasecmp(verb, "open") != 0) || (parameters && *parameters) ||
        !(web_address(file) || is_own_page(file))) {
        return result(SE_ERR_ACCESSDENIED);
    }
    return result(backend::open_address(file) ? SHELL_OPENED : SE_ERR_NOASSOC);
}

}  // namespace win

namespace platform {

bool allow_own_page(const char* file_address) {
    win::own_page[0] = 0;
    if (!file_address || strncmp(file_address, "file://", 7) != 0) return false;
    const size_t length = strlen(file_address);
    if (length >= sizeof win::own_page) return false;
    memcpy(win::own_page, file_address, length + 1);
    return true;
}

const char* page_opener() {
    return "xdg-open";
}

}  // namespace platform
