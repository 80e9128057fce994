// own/paths.h on Windows: '\' and '/' separate, a drive or two separators start an absolute
// path, the settings live under %APPDATA%.
#include "platform/own/paths.h"

#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

bool is_separator(char c) {
    return c == '\\' || c == '/';
}

// The second character is read only after a letter matched, so an empty string is no drive.
bool is_drive(const char* path) {
    const char c = path[0];
    return ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) && path[1] == ':';
}

}  // namespace

// Returns a pointer into `path`, which must not be null: "C:save.dat" gives "save.dat", and a
// trailing separator gives an empty name.
const char* path_name(const char* path) {
    const char* name = is_drive(path) ? path + 2 : path;
    for (const char* p = name; *p; ++p)
        if (is_separator(*p)) name = p + 1;
    return name;
}

// "C:save" and "\save" are not absolute, since both still depend on the current drive or folder.
bool path_is_absolute(const char* path) {
    if (!path) return false;
    if (is_drive(path)) return is_separator(path[2]);
    return is_separator(path[0]) && is_separator(path[1]);
}

// `out` is terminated only on success; after false it may hold an unterminated piece.
bool file_address(const char* path, char* out, size_t capacity) {
    if (!path_is_absolute(path)) return false;
    static const char HEX[] = "0123456789ABCDEF";
    size_t n = 0;
    auto put = [&](char c) {
        // Keeps one byte back for the terminator.
        if (n + 1 >= capacity) return false;
        out[n++] = c;
        return true;
    };
    // "file:///C:/..." for a drive, "file://server/share/..." for a network path.
    const char* start = is_drive(path) ? "file:///" : "file:";
    for (const char* p = start; *p; ++p)
        if (!put(*p)) return false;
    // A network path's own two leading separators become the "//" after "file:".
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(path); *p; ++p) {
        const unsigned char c = *p;
        if (is_separator(char(c))) {
            if (!put('/')) return false;
            continue;
        }
        // A colon stays plain only as the drive's, at index 1.
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || std::strchr("-._~", c) != nullptr ||
                           (c == ':' && p == reinterpret_cast<const unsigned char*>(path) + 1);
        // Other bytes become two hex digits, so a space (0x20) gives "%20".
        if (plain ? !put(char(c)) : !(put('%') && put(HEX[c >> 4]) && put(HEX[c & 15])))
            return false;
    }
    out[n] = 0;
    return true;
}

// `missing` is set even on success, `below` only then.
const char* settings_home(const char** below, const char** missing) {
    *missing = "APPDATA is not set";
    const char* app_data = std::getenv("APPDATA");
    if (app_data && path_is_absolute(app_data)) {
        *below = "";
        return app_data;
    }
    return nullptr;
}

}  // namespace platform
