// The settings file's place: the option, a portable copy, or the desktop's config folder.
#include "settings/location.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/win/win_file.h"

static_assert(SETTINGS_PATH_MAX + 1 + 1 + 6 + 10 == win::MAX_PATH);

namespace {

constexpr char FILE_NAME[] = "vornik.ini";
constexpr char IN_CONFIG[] = "/vornik/vornik.ini";        // under $XDG_CONFIG_HOME
constexpr char IN_HOME[] = "/.config/vornik/vornik.ini";  // under $HOME

bool in_working_folder() {
    win::WIN32_FIND_DATAA found;
    win::HANDLE search = win::FindFirstFileA(FILE_NAME, &found);
    if (search == win::INVALID_HANDLE_VALUE) return false;
    win::FindClose(search);
    return true;  // whatever it is: a file that cannot be used is reported when it is read
}

const char* variable(const char* name) {
    const char* value = getenv(name);
    return value && *value ? value : nullptr;
}

}  // namespace

int find_settings_path(const char* option, char* out, int capacity) {
    const char* base = nullptr;
    const char* tail = "";
    const char* xdg = variable("XDG_CONFIG_HOME");
    if (option) {
        base = option;
    } else if (in_working_folder()) {
        base = FILE_NAME;
    } else if (xdg && xdg[0] == '/') {  // a relative one is not to be used
        base = xdg;
        tail = IN_CONFIG;
    } else if (const char* home = variable("HOME")) {
        base = home;
        tail = IN_HOME;
    } else {
        fprintf(stderr,
                "vornik: neither XDG_CONFIG_HOME nor HOME is set; the settings are "
                "kept in vornik.ini in the working folder\n");
        base = FILE_NAME;
    }
    const size_t length = strlen(base) + strlen(tail);
    if (length > size_t(SETTINGS_PATH_MAX) || length >= size_t(capacity)) {
        fprintf(stderr,
                "vornik: the settings file's path is too long (%zu bytes, at most %d): %s%s\n",
                length, SETTINGS_PATH_MAX, base, tail);
        out[0] = 0;
        return option ? 2 : 1;
    }
    snprintf(out, size_t(capacity), "%s%s", base, tail);
    return 0;
}
