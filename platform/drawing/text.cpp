// Code page 932 to UTF-8, for the desktop's captions and for drawn text.
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "platform/windowing/window_internal.h"

namespace platform {

std::string utf8_from_cp932(const char* text) {
    std::string out;
    if (!text || !*text) return out;
    std::string in(text);
    // CP932 is ASCII below 0x80: such a text (the frame's caption) needs no converter, which
    // is loaded only when a text first needs it.
    if (std::all_of(in.begin(), in.end(), [](char c) { return (unsigned char)c < 0x80; }))
        return in;
    static iconv_t converter = iconv_open("UTF-8", "CP932");
    if (converter == iconv_t(-1)) {
        // No converter: ASCII passes, everything else is unreadable anyway.
        for (char& c : in) {
            if (static_cast<unsigned char>(c) >= 0x80) c = '?';
        }
        return in;
    }
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    char* src = in.data();
    size_t src_left = in.size();
    char buffer[256];
    while (src_left > 0) {
        char* dst = buffer;
        size_t dst_left = sizeof buffer;
        size_t r = iconv(converter, &src, &src_left, &dst, &dst_left);
        out.append(buffer, size_t(dst - buffer));
        if (r == size_t(-1) && errno != E2BIG) {
            // An unconvertible byte (or a lead byte without its trail byte): skip it.
            out.push_back('?');
            ++src;
            --src_left;
        }
    }
    return out;
}

}  // namespace platform
