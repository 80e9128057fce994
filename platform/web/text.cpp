// The browser backend's text: the page's canvas draws it with the dialog face, a subset of
// IPA P Gothic made at build time (page/vornik.js loads it before the program starts).
#include <emscripten.h>

#include "platform/backend.h"

// clang-format off
EM_JS(int, page_text_height, (int size), { return VORNIK_PAGE.text_height(size); });
EM_JS(int, page_text_width, (const char* utf8, int size), {
    return VORNIK_PAGE.text_width(UTF8ToString(utf8), size);
});
EM_JS(void, page_text_draw, (uint32_t* pixels, int stride, int left, int top, int right,
                             int bottom, int x, int y, const char* utf8, int size, int rgb), {
    VORNIK_PAGE.text_draw(pixels, stride, left, top, right, bottom, x, y, UTF8ToString(utf8),
                          size, rgb);
});
// clang-format on

namespace backend {

int text_line_height(int size) {
    return page_text_height(size);
}

int text_width(const char* utf8, int size) {
    return utf8 && *utf8 ? page_text_width(utf8, size) : 0;
}

void text_draw(const TextTarget& t, int x, int y, const char* utf8, int size, uint32_t rgb) {
    if (!utf8 || !*utf8 || t.clip_left >= t.clip_right || t.clip_top >= t.clip_bottom) return;
    page_text_draw(t.pixels, t.stride, t.clip_left, t.clip_top, t.clip_right, t.clip_bottom, x, y,
                   utf8, size, int(rgb & 0xFFFFFF));
}

}  // namespace backend
