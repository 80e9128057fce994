// The settings file's place: the option, a portable copy, or the desktop's config folder.
#include "settings/location.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/own/paths.h"
#include "platform/win/win_file.h"

static_assert(SETTINGS_PATH_MAX + 1 + 1 + 6 + 10 == win::MAX_PATH);

namespace {

constexpr char FILE_NAME[] = "vornik.ini";
constexpr char FOLDER_NAME[] = "vornik";  // the program's own folder under the settings home

bool in_working_folder() {
    win::WIN32_FIND_DATAA found;
    win::HANDLE search = win::FindFirstFileA(FILE_NAME, &found);
    if (search == win::INVALID_HANDLE_VALUE) return false;
    win::FindClose(search);
    return true;  // whatever it is: a file that cannot be used is reported when it is read
}

}  // namespace

int find_settings_path(const char* option, char* out, int capacity) {
    const char* base = nullptr;
    char tail[64] = "";
    const char* below = "";
    const char* missing = "";
    if (option) {
        base = option;
    } else if (in_working_folder()) {
        base = FILE_NAME;
    } else if (const char* home = platform::settings_home(&below, &missing)) {
        base = home;
        snprintf(tail, sizeof tail, "%s%c%s%c%s", below, platform::PATH_SEPARATOR, FOLDER_NAME,
                 platform::PATH_SEPARATOR, FILE_NAME);
    } else {
        fprintf(stderr, "vornik: %s; the settings are kept in vornik.ini in the working folder\n",
                missing);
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
