// libFuzzer harness for tools/rcembed's readers: the resource script (read_script,
// check_unique and generate, which reads the files the script names) and the icon reader
// (icon_rgba). rcembed is compiled into this harness; where the tool would print its error and
// end with status 1, it comes back here instead (RCEMBED_FAILED throws, the harness catches:
// the tool's own objects are destroyed on the way, as at the tool's exit).
//
// Input: byte 0 even: the rest is a script, in a private folder that also holds a small icon
// (icon.ico) and a data file (data.bin) for it to name; a script naming anything outside that
// folder (a '/' in a file's name) is skipped once read, before anything is opened, so that no
// other file is ever read. Odd: the rest is an .ico file for icon_rgba.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

struct RcembedFailed {};
[[noreturn]] void rcembed_failed() {
    throw RcembedFailed{};
}

#define RCEMBED_FAILED rcembed_failed
#define main rcembed_main
#include "tools/rcembed/main.cpp"
#undef main

#include "tests/fuzz/fuzz_work.h"

namespace {

// A 2 x 2 icon of 32 bits per pixel, as rcembed takes them.
std::vector<uint8_t> small_icon() {
    std::vector<uint8_t> f(6 + 16 + 40 + 16 + 8, 0);
    auto put = [&](size_t at, uint32_t v, int n) {
        for (int i = 0; i < n; ++i) f[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    put(2, 1, 2), put(4, 1, 2);                    // an icon with one image
    f[6] = 2, f[7] = 2, put(12, 32, 2);            // 2 x 2, 32 bits
    put(14, 40 + 16 + 8, 4), put(18, 6 + 16, 4);   // its size and place
    put(22, 40, 4), put(26, 2, 4), put(30, 4, 4);  // header: 40 bytes, 2 x (2 + 2)
    put(34, 1, 2), put(36, 32, 2);
    for (size_t i = 62; i < 78; ++i) f[i] = uint8_t(i * 7);
    return f;
}

void reset_tool() {
    files.clear();
    menus.clear();
    dialogs.clear();
    line_number = 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_work::make();
    const std::vector<uint8_t> icon = small_icon();
    fuzz_work::write("icon.ico", icon.data(), icon.size());
    fuzz_work::write("data.bin", "data", 4);
    // The tool's error lines, one per refused input: they go (libFuzzer keeps its own stream).
    if (FILE* quiet = std::fopen("/dev/null", "w")) stderr = quiet;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 8192) return 0;
    const bool icon = data[0] & 1;
    const std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
    reset_tool();
    try {
        if (icon) {
            fuzz_work::write("input.ico", body.data(), body.size());
            script_path = fuzz_work::path("input.ico");
            int width = 0, height = 0;
            file_resource f{134, "ICON", script_path, 1};
            std::vector<unsigned char> rgba = icon_rgba(f, &width, &height);
            if (rgba.size() != size_t(width) * size_t(height) * 4) abort();
        } else {
            fuzz_work::write("script.rc", body.data(), body.size());
            script_path = fuzz_work::path("script.rc");
            read_script(script_path);
            const std::string folder = folder_of(script_path) + "/";
            for (const file_resource& f : files)
                if (f.path.compare(0, folder.size(), folder) != 0 ||
                    f.path.find('/', folder.size()) != std::string::npos) {
                    reset_tool();
                    return 0;
                }
            check_unique();
            generate(script_path);
        }
    } catch (const RcembedFailed&) {
        // refused with its message, as the tool does
    }
    reset_tool();
    return 0;
}
