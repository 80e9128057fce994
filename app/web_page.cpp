// Finding the game's manual beside the program, and the Web command's address.
#include "app/web_page.h"

#include <cstdio>
#include <cstring>

#include "platform/own/own_page.h"
#include "platform/win/win.h"

namespace {

// The packager's page, when the build was given one (app/CMakeLists.txt).
constexpr const char BUILT_IN_ADDRESS[] = VORNIK_WEB_ADDRESS;

constexpr size_t PATH_BYTES = 4096;
char found_address[PATH_BYTES * 3 + 8];  // "file://" and every byte of a path as %XX

bool readable_file(const char* path) {
    win::HANDLE file = win::CreateFileA(path, win::GENERIC_READ, win::FILE_SHARE_READ, nullptr,
                                        win::OPEN_EXISTING, win::FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == win::INVALID_HANDLE_VALUE) return false;
    win::CloseHandle(file);
    return true;
}

// "file://" and `path` percent-encoded into `out`; false when it does not fit.
bool file_address(const char* path, char* out, size_t capacity) {
    static const char HEX[] = "0123456789ABCDEF";
    size_t n = 0;
    auto put = [&](char c) {
        if (n + 1 >= capacity) return false;
        out[n++] = c;
        return true;
    };
    for (const char* p = "file://"; *p; ++p)
        if (!put(*p)) return false;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(path); *p; ++p) {
        const unsigned char c = *p;
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || std::strchr("-._~/", c) != nullptr;
        if (plain ? !put(char(c)) : !(put('%') && put(HEX[c >> 4]) && put(HEX[c & 15])))
            return false;
    }
    out[n] = 0;
    return true;
}

}  // namespace

const char* web_page_address = BUILT_IN_ADDRESS;

bool manual_address(const char* program_path, char* out, size_t capacity) {
    if (!program_path || program_path[0] != '/') return false;
    const char* slash = std::strrchr(program_path, '/');
    const int folder = int(slash - program_path);  // "/usr/games" of "/usr/games/vornik"
    int parent = folder;                           // "/usr" of it; 0 for the root
    while (parent > 0 && program_path[parent - 1] != '/') --parent;
    parent = parent > 0 ? parent - 1 : 0;

    char candidate[PATH_BYTES];
    const int built =
        std::snprintf(candidate, sizeof candidate, "%.*s/doc/manual.html", folder, program_path);
    if (built > 0 && size_t(built) < sizeof candidate && readable_file(candidate))
        return file_address(candidate, out, capacity);
    const int installed = std::snprintf(candidate, sizeof candidate,
                                        "%.*s/share/doc/vornik/manual.html", parent, program_path);
    if (installed > 0 && size_t(installed) < sizeof candidate && readable_file(candidate))
        return file_address(candidate, out, capacity);
    return false;
}

void find_web_page() {
    if (BUILT_IN_ADDRESS[0] != 0) {
        web_page_address = BUILT_IN_ADDRESS;
        return;
    }
    char program[PATH_BYTES];
    const win::DWORD length = win::GetModuleFileNameA(nullptr, program, sizeof program);
    if (length == 0 || length >= sizeof program ||
        !manual_address(program, found_address, sizeof found_address)) {
        web_page_address = "";
        platform::allow_own_page(nullptr);
        return;
    }
    web_page_address = platform::allow_own_page(found_address) ? found_address : "";
}
