// Code page 932 to UTF-8: ASCII passes as it is (without the converter), the program's
// Japanese becomes its UTF-8, and a byte that is no character becomes '?'. The browser build
// runs these under node, where the C library has Shift_JIS but not code page 932.
#include <gtest/gtest.h>

#include <string>

#include "platform/windowing/window_internal.h"

namespace {

TEST(Cp932, ToUtf8) {
    const struct {
        const char* cp932;
        const char* utf8;
    } cases[] = {
        {"", ""},
        {"VORNIK", "VORNIK"},
        {"High Score: 12345 ~\\", "High Score: 12345 ~\\"},
        {"\x83\x4c\x81\x5b", "\xe3\x82\xad\xe3\x83\xbc"},  // katakana ki and the long vowel mark
        {"A\x83LZ", "A\xe3\x82\xadZ"},  // ASCII around a double-byte character (\x83 'L')
        {"x\xa0y", "x?y"},              // 0xA0: no character in CP932
        {"\x83", "?"},                  // a lead byte without its trail byte
        // Where code page 932 reads otherwise than Shift_JIS (a C library with only the latter
        // goes through the layer's own table): fullwidth tilde, reverse solidus, minus, not.
        {"\x81\x60\x81\x5f", "\xef\xbd\x9e\xef\xbc\xbc"},
        {"a\x81\x7c\x81\xca\x83\x4c", "a\xef\xbc\x8d\xef\xbf\xa2\xe3\x82\xad"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::utf8_from_cp932(c.cp932), c.utf8) << "from \"" << c.cp932 << "\"";
    EXPECT_EQ(platform::utf8_from_cp932(nullptr), "");
}

}  // namespace
