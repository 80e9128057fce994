// The headless backend's face: every character drawn as a readable code (headless_text.h),
// so that tests can read back from a frame what a control, a menu or a box shows.
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/headless/headless.h"
#include "platform/headless/headless_text.h"
#include "platform/own/display_scale.h"
#include "platform/win/win_user.h"

namespace headless {
namespace {

constexpr int CODE_ROWS = 10;  // bar, eight rows of bits, closing bar
constexpr int CODE_TOP = 1;    // the code's first row below the line's top
constexpr int CODE_BITS = 16;  // code points up to U+FFFF
constexpr int WIDTHS[] = {2, 5, 11};

bool narrow(uint32_t c) {
    return std::strchr(" .,:;!'|il", int(c)) != nullptr && c != 0;
}

int code_width(uint32_t c) {
    if (c < 0x80 && narrow(c)) return 2;
    return c >= 0x1100 ? 11 : 5;
}

// The next code point of `s`, moving `s` past it; U+FFFD for a broken sequence.
uint32_t next_code(const char*& s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s);
    uint32_t c = p[0];
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0) {
        ++s;
        return 0xFFFD;
    }
    c = extra == 0 ? c : extra == 1 ? c & 0x1F : extra == 2 ? c & 0x0F : c & 0x07;
    for (int i = 1; i <= extra; ++i) {
        if ((p[i] & 0xC0) != 0x80) {
            s += i;
            return 0xFFFD;
        }
        c = (c << 6) | (p[i] & 0x3F);
    }
    s += 1 + extra;
    return c > 0xFFFF ? 0xFFFD : c;
}

void put_utf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xE0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

// A frame's pixels inside an area, compared by colour.
struct View {
    Frame frame;
    win::RECT area;  // frame coordinates, clipped to the frame
    uint32_t rgb;
    bool is(int x, int y) const {
        if (x < area.left || y < area.top || x >= area.right || y >= area.bottom) return false;
        return (frame.pixels[size_t(y) * frame.width + x] & 0xFFFFFF) == rgb;
    }
    // Exactly `w` pixels of the colour from (x, y), with none just after them.
    bool bar(int x, int y, int w) const {
        for (int i = 0; i < w; ++i) {
            if (!is(x + i, y)) return false;
        }
        return !is(x + w, y);
    }
};

// The character whose code starts at (x, y), its width in `*w`; 0 when none starts there.
uint32_t code_at(const View& v, int x, int y, int* w) {
    if (v.is(x - 1, y)) return 0;
    for (int width : WIDTHS) {
        if (!v.bar(x, y, width) || !v.bar(x, y + CODE_ROWS - 1, width)) continue;
        uint32_t c = 0;
        bool clean = true;
        for (int row = 0; row < CODE_ROWS - 2 && clean; ++row) {
            for (int col = 0; col < width; ++col) {
                const int bit = row * width + col;
                if (!v.is(x + col, y + 1 + row)) continue;
                if (bit >= CODE_BITS) {
                    clean = false;
                    break;
                }
                c |= 1u << bit;
            }
            if (v.is(x + width, y + 1 + row)) clean = false;  // the gap stays clear
        }
        if (!clean || code_width(c) != width) continue;
        *w = width;
        return c;
    }
    return 0;
}

}  // namespace

std::string read_text_in(win::HWND window, const win::RECT& area, uint32_t rgb) {
    View v{last_frame(window), {}, rgb & 0xFFFFFF};
    if (!v.frame.pixels) return "";
    int ox = 0, oy = 0;
    platform::offset_in_top_level(window, &ox, &oy);
    const int n = platform::display_scale();  // the frame is in the screen's pixels
    v.area = {std::max(0, (int(area.left) + ox) * n), std::max(0, (int(area.top) + oy) * n),
              std::min(v.frame.width, (int(area.right) + ox) * n),
              std::min(v.frame.height, (int(area.bottom) + oy) * n)};
    // Every run of characters, in the order their first characters come from the top left.
    std::string out;
    std::vector<std::pair<int, int>> taken;  // starts of characters already read
    for (int y = v.area.top; y < v.area.bottom; ++y) {
        for (int x = v.area.left; x < v.area.right; ++x) {
            int w = 0;
            if (!code_at(v, x, y, &w)) continue;
            if (std::find(taken.begin(), taken.end(), std::make_pair(x, y)) != taken.end())
                continue;
            if (!out.empty()) out.push_back('\n');
            for (int cx = x; uint32_t c = code_at(v, cx, y, &w); cx += w + 1) {
                put_utf8(out, c);
                taken.emplace_back(cx, y);
            }
        }
    }
    return out;
}

std::string read_text(win::HWND window, uint32_t rgb) {
    win::RECT client{};
    if (!win::GetClientRect(window, &client)) return "";
    return read_text_in(window, client, rgb);
}

}  // namespace headless

namespace backend {

int text_line_height(int size) {
    return std::max(size + 3, headless::CODE_ROWS + 2);
}

int text_width(const char* utf8, int size) {
    (void)size;
    int w = 0;
    if (!utf8) return 0;
    while (*utf8) w += headless::code_width(headless::next_code(utf8)) + 1;
    return w;
}

void text_draw(const TextTarget& t, int x, int y, const char* utf8, int size, uint32_t rgb) {
    (void)size;
    if (!utf8 || !t.pixels) return;
    const uint32_t colour = 0xFF000000u | (rgb & 0xFFFFFF);
    auto put = [&](int px, int py) {
        if (px < t.clip_left || py < t.clip_top || px >= t.clip_right || py >= t.clip_bottom)
            return;
        t.pixels[size_t(py) * size_t(t.stride) + size_t(px)] = colour;
    };
    const int top = y + headless::CODE_TOP;
    while (*utf8) {
        const uint32_t c = headless::next_code(utf8);
        const int w = headless::code_width(c);
        for (int col = 0; col < w; ++col) {
            put(x + col, top);
            put(x + col, top + headless::CODE_ROWS - 1);
        }
        for (int bit = 0; bit < headless::CODE_BITS; ++bit) {
            if (c & (1u << bit)) put(x + bit % w, top + 1 + bit / w);
        }
        x += w + 1;
    }
}

}  // namespace backend
