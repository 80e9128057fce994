// Code page 932 to UTF-8, for the desktop's captions and for drawn text.
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "platform/windowing/window_internal.h"

namespace {

// Where the C library knows Shift_JIS but not its Windows form, code page 932 (WebAssembly's):
// the characters whose code page 932 meaning differs from Shift_JIS's, read by this table.
struct Cp932Difference {
    unsigned char lead, trail;
    const char* utf8;
};
constexpr Cp932Difference CP932_DIFFERENCES[] = {
    {0x81, 0x5F, "\xEF\xBC\xBC"},  // FULLWIDTH REVERSE SOLIDUS
    {0x81, 0x60, "\xEF\xBD\x9E"},  // FULLWIDTH TILDE
    {0x81, 0x61, "\xE2\x88\xA5"},  // PARALLEL TO
    {0x81, 0x7C, "\xEF\xBC\x8D"},  // FULLWIDTH HYPHEN-MINUS
    {0x81, 0x91, "\xEF\xBF\xA0"},  // FULLWIDTH CENT SIGN
    {0x81, 0x92, "\xEF\xBF\xA1"},  // FULLWIDTH POUND SIGN
    {0x81, 0xCA, "\xEF\xBF\xA2"},  // FULLWIDTH NOT SIGN
};

bool lead_byte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// The characters of `in` from `*src` up to the next one of the table (or the end), through
// the converter; the table's one itself is appended, and `*src` moved past it.
bool convert_run(iconv_t converter, std::string& in, size_t* at, std::string& out);

}  // namespace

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
    static iconv_t shift_jis =
        converter == iconv_t(-1) ? iconv_open("UTF-8", "SHIFT_JIS") : iconv_t(-1);
    if (converter == iconv_t(-1) && shift_jis != iconv_t(-1)) {
        size_t at = 0;
        while (at < in.size()) convert_run(shift_jis, in, &at, out);
        return out;
    }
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

namespace {

bool convert_run(iconv_t converter, std::string& in, size_t* at, std::string& out) {
    size_t end = *at;
    const Cp932Difference* special = nullptr;
    while (end < in.size() && !special) {
        const unsigned char c = static_cast<unsigned char>(in[end]);
        if (!lead_byte(c) || end + 1 >= in.size()) {
            ++end;
            continue;
        }
        for (const Cp932Difference& d : CP932_DIFFERENCES)
            if (d.lead == c && d.trail == static_cast<unsigned char>(in[end + 1])) special = &d;
        if (!special) end += 2;
    }
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    char* src = in.data() + *at;
    size_t src_left = end - *at;
    char buffer[256];
    while (src_left > 0) {
        char* dst = buffer;
        size_t dst_left = sizeof buffer;
        size_t r = iconv(converter, &src, &src_left, &dst, &dst_left);
        out.append(buffer, size_t(dst - buffer));
        if (r == size_t(-1) && errno != E2BIG) {
            out.push_back('?');  // unconvertible: skipped, as below
            ++src;
            --src_left;
        }
    }
    *at = end;
    if (special) {
        out.append(special->utf8);
        *at += 2;
    }
    return true;
}

}  // namespace
