// own/paths.h on Linux: '/' separates, '/' starts an absolute path, the settings live under
// the XDG configuration folder.
#include "platform/own/paths.h"

#include <cstdlib>
#include <cstring>

namespace platform {

// Points into `path` itself, which must not be null; a path ending in '/' gives an empty name.
const char* path_name(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

bool path_is_absolute(const char* path) {
    return path && path[0] == '/';
}

// On false, `out` may hold a partial address without its terminating zero.
bool file_address(const char* path, char* out, size_t capacity) {
    if (!path_is_absolute(path)) return false;
    static const char HEX[] = "0123456789ABCDEF";
    size_t n = 0;
    auto put = [&](char c) {
        // Keeps one byte free for the terminating zero written after the loops.
        if (n + 1 >= capacity) return false;
        out[n++] = c;
        return true;
    };
    for (const char* p = "file://"; *p; ++p)
        if (!put(*p)) return false;
    // Unsigned, so that bytes above 127 still give indexes 0 to 15 into HEX.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(path); *p; ++p) {
        const unsigned char c = *p;
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || std::strchr("-._~/", c) != nullptr;
        // A space (0x20) becomes "%20"; UTF-8 goes byte by byte, so C3 A9 gives "%C3%A9".
        if (plain ? !put(char(c)) : !(put('%') && put(HEX[c >> 4]) && put(HEX[c & 15])))
            return false;
    }
    out[n] = 0;
    return true;
}

// The folder is the result followed by `below`, which is set only on success; `missing` is set
// either way. The result is the environment's own string, not the caller's to free.
const char* settings_home(const char** below, const char** missing) {
    *missing = "neither XDG_CONFIG_HOME nor HOME is set";
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') {  // a relative one is not to be used
        *below = "";
        return xdg;
    }
    const char* home = std::getenv("HOME");
    if (home && home[0]) {
        *below = "/.config";
        return home;
    }
    return nullptr;
}

}  // namespace platform
