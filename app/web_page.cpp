// Finding the game's manual beside the program, and the Web command's address.
#include "app/web_page.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/own/own_page.h"
#include "platform/own/paths.h"
#include "platform/win/win.h"

namespace {

// The packager's page, when the build was given one (app/CMakeLists.txt).
constexpr const char BUILT_IN_ADDRESS[] = VORNIK_WEB_ADDRESS;

constexpr size_t PATH_BYTES = 4096;
char found_address[PATH_BYTES * 3 + 8];  // "file://" and every byte of a path as %XX

// Tests by opening and closing at once, so a file that exists but cannot be opened for reading
// counts as absent.
bool readable_file(const char* path) {
    win::HANDLE file = win::CreateFileA(path, win::GENERIC_READ, win::FILE_SHARE_READ, nullptr,
                                        win::OPEN_EXISTING, win::FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == win::INVALID_HANDLE_VALUE) return false;
    win::CloseHandle(file);
    return true;
}

}  // namespace

const char* web_page_address = BUILT_IN_ADDRESS;

bool manual_address(const char* program_path, char* out, size_t capacity) {
    if (!platform::path_is_absolute(program_path)) return false;
    char folder_path[PATH_BYTES];
    // "/usr/games" of "/usr/games/vornik", with its separator cut off.
    const int folder = int(platform::path_name(program_path) - program_path) - 1;
    // For "/usr/games/vornik" the name starts at 11, so folder is 10. A program in the root gives
    // 0, which is valid; the check leaves room for the terminating zero.
    if (folder < 0 || size_t(folder) >= sizeof folder_path) return false;
    std::memcpy(folder_path, program_path, size_t(folder));
    folder_path[folder] = 0;
    // "/usr" of it; 0 for the root.
    const int parent = std::max(0, int(platform::path_name(folder_path) - folder_path) - 1);

    const char s = platform::PATH_SEPARATOR;
    char candidate[PATH_BYTES];
    // snprintf returns the length the whole text needs, so a result of sizeof candidate or more
    // means a cut path, which is never tried.
    const int built = std::snprintf(candidate, sizeof candidate, "%.*s%cdoc%cmanual.html", folder,
                                    program_path, s, s);
    if (built > 0 && size_t(built) < sizeof candidate && readable_file(candidate))
        return platform::file_address(candidate, out, capacity);
    // The parent is a leading part of program_path too, so its length alone selects it: 4 gives
    // "/usr/share/doc/vornik/manual.html".
    const int installed =
        std::snprintf(candidate, sizeof candidate, "%.*s%cshare%cdoc%cvornik%cmanual.html", parent,
                      program_path, s, s, s, s);
    if (installed > 0 && size_t(installed) < sizeof candidate && readable_file(candidate))
        return platform::file_address(candidate, out, capacity);
    return false;
}

void find_web_page() {
    if (BUILT_IN_ADDRESS[0] != 0) {
        web_page_address = BUILT_IN_ADDRESS;
        return;
    }
    char program[PATH_BYTES];
    const win::DWORD length = win::GetModuleFileNameA(nullptr, program, sizeof program);
    // A length equal to the buffer size means the path was cut short.
    if (length == 0 || length >= sizeof program ||
        !manual_address(program, found_address, sizeof found_address)) {
        web_page_address = "";
        platform::allow_own_page(nullptr);
        return;
    }
    // The address is published only if the layer accepts it; otherwise the command gets "".
    web_page_address = platform::allow_own_page(found_address) ? found_address : "";
}
