// The sprites' BMP images are checked against what holds them before anything reads them, and
// a picture with a longer info header or an 8-bit colour table draws with its own colours.
// Under the sanitizers, a read outside a picture fails these tests.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <ostream>
#include <vector>

#include "platform/win/win.h"
#include "platform/windowing/window_internal.h"
#include "render/sprites.h"
#include "tests/support/test_bytes.h"

namespace {

using test_bytes::put32;

constexpr uint32_t SENTINEL = 0xFFABCDEFu;  // a background no blit here produces

// A whole BMP file: file header, an info header of `header_size` bytes, `palette` (0xRRGGBB),
// then the bottom-up rows; `index(x, y)` is the palette index of pixel (x, y) from the top.
std::vector<uint8_t> bmp_file(int bpp, int width, int height, const std::vector<uint32_t>& palette,
                              const std::function<int(int, int)>& index, int header_size = 40) {
    const int stride = (width * bpp + 31) / 32 * 4;
    const size_t pixels = 14 + size_t(header_size) + 4 * palette.size();
    std::vector<uint8_t> f(pixels + size_t(stride) * size_t(height), 0);
    f[0] = 'B';
    f[1] = 'M';
    put32(f, 2, uint32_t(f.size()));
    put32(f, 10, uint32_t(pixels));
    put32(f, 14, uint32_t(header_size));
    put32(f, 18, uint32_t(width));
    put32(f, 22, uint32_t(height));
    f[26] = 1;
    f[28] = uint8_t(bpp);
    put32(f, 46, palette.size() == size_t(1) << bpp ? 0 : uint32_t(palette.size()));
    for (size_t i = 0; i < palette.size(); ++i) {
        uint8_t* q = &f[14 + size_t(header_size) + 4 * i];
        q[0] = uint8_t(palette[i]), q[1] = uint8_t(palette[i] >> 8),
        q[2] = uint8_t(palette[i] >> 16);
    }
    for (int y = 0; y < height; ++y) {
        uint8_t* row = &f[pixels + size_t(height - 1 - y) * size_t(stride)];
        for (int x = 0; x < width; ++x) {
            const int v = index(x, y);
            if (bpp == 8)
                row[x] = uint8_t(v);
            else
                row[x / 2] |= uint8_t(x % 2 ? v & 15 : v << 4);
        }
    }
    return f;
}

std::vector<uint32_t> colours(int count) {
    std::vector<uint32_t> p;
    for (int i = 0; i < count; ++i) p.push_back((uint32_t(i) * 0x010305u + 0x204060u) & 0xFFFFFFu);
    return p;
}

std::vector<uint8_t> small_sprite() {
    return bmp_file(4, 29, 19, colours(16), [](int x, int y) { return (x + y) % 16; });
}

struct ReadCase {
    const char* name;
    std::function<void(std::vector<uint8_t>*)> damage;
    long room_less;  // bytes the holder lacks at the end (negative: it holds more)
};

void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << c.name;
}

const ReadCase READ_CASES[] = {
    {"not_bm", [](std::vector<uint8_t>* f) { (*f)[1] = 'X'; }, 0},
    {"file_larger_than_its_holder", [](std::vector<uint8_t>*) {}, 1},
    {"file_size_below_the_headers", [](std::vector<uint8_t>* f) { put32(*f, 2, 53); }, 0},
    {"header_size_39", [](std::vector<uint8_t>* f) { put32(*f, 14, 39); }, 0},
    {"header_size_125", [](std::vector<uint8_t>* f) { put32(*f, 14, 125); }, 0},
    {"header_size_huge", [](std::vector<uint8_t>* f) { put32(*f, 14, 0xFFFFFFF0u); }, 0},
    {"one_bit", [](std::vector<uint8_t>* f) { (*f)[28] = 1; }, 0},
    {"24_bits", [](std::vector<uint8_t>* f) { (*f)[28] = 24; }, 0},
    {"compressed", [](std::vector<uint8_t>* f) { put32(*f, 30, 2); }, 0},
    {"width_0", [](std::vector<uint8_t>* f) { put32(*f, 18, 0); }, 0},
    {"width_negative", [](std::vector<uint8_t>* f) { put32(*f, 18, uint32_t(-29)); }, 0},
    {"width_2_to_the_29", [](std::vector<uint8_t>* f) { put32(*f, 18, 1u << 29); }, 0},
    {"height_0", [](std::vector<uint8_t>* f) { put32(*f, 22, 0); }, 0},
    {"height_int_min", [](std::vector<uint8_t>* f) { put32(*f, 22, 0x80000000u); }, 0},
    {"height_one_row_too_many", [](std::vector<uint8_t>* f) { put32(*f, 22, 20); }, 0},
    {"pixels_inside_the_colour_table",
     [](std::vector<uint8_t>* f) { put32(*f, 10, 14 + 40 + 16 * 4 - 1); }, 0},
    {"pixels_past_the_end", [](std::vector<uint8_t>* f) { put32(*f, 10, 0xFFFFFFF0u); }, 0},
};

class ReadBmp : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadBmp, RefusesWhatDoesNotFit) {
    std::vector<uint8_t> f = small_sprite();
    GetParam().damage(&f);
    // The holder is its own copy of exactly the bytes it has, so a read past them shows.
    const size_t room = size_t(long(f.size()) - GetParam().room_less);
    std::vector<uint8_t> held(f.begin(), f.begin() + long(std::min(room, f.size())));
    BmpImage bmp;
    EXPECT_FALSE(read_bmp(held.data(), held.size(), &bmp));
}

INSTANTIATE_TEST_SUITE_P(Damaged, ReadBmp, ::testing::ValuesIn(READ_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReadBmpWhole, TakesTheWholeImage) {
    const std::vector<uint8_t> f = small_sprite();
    BmpImage bmp;
    ASSERT_TRUE(read_bmp(f.data(), f.size(), &bmp));
    EXPECT_EQ(bmp.width, 29);
    EXPECT_EQ(bmp.height, 19);
    EXPECT_EQ(bmp.bits, f.data() + 14 + 40 + 64);
    EXPECT_EQ(bmp.info.header.biBitCount, 4);
    EXPECT_FALSE(read_bmp(f.data(), f.size() - 1, &bmp)) << "one byte short";
}

// A memory surface to draw sprites on, filled with SENTINEL.
struct Canvas {
    win::HDC dc;
    win::HBITMAP bitmap;
    Canvas(int w, int h) {
        dc = win::CreateCompatibleDC(nullptr);
        bitmap = win::CreateCompatibleBitmap(dc, w, h);
        win::SelectObject(dc, bitmap);
        std::fill(bitmap->pixels.begin(), bitmap->pixels.end(), SENTINEL);
    }
    ~Canvas() {
        win::DeleteDC(dc);
        win::DeleteObject(bitmap);
    }
    uint32_t at(int x, int y) const {
        return bitmap->pixels[size_t(y) * size_t(bitmap->width) + size_t(x)] & 0xFFFFFF;
    }
};

struct DrawCase {
    const char* name;
    int bpp, colour_count, header_size;
};

void PrintTo(const DrawCase& c, std::ostream* out) {
    *out << c.name;
}

class DrawSprite : public ::testing::TestWithParam<DrawCase> {};

// The colours come from the table right after the header, whatever its size, and an 8-bit
// picture uses all 256 of them.
TEST_P(DrawSprite, UsesItsOwnColourTable) {
    const DrawCase& c = GetParam();
    const std::vector<uint32_t> palette = colours(c.colour_count);
    auto index = [&](int x, int y) { return (x * 7 + y * 13) % c.colour_count; };
    const int width = 32, height = 9;
    const std::vector<uint8_t> f = bmp_file(c.bpp, width, height, palette, index, c.header_size);
    // Exactly the file's bytes on the heap, as the sheet's images lie end to end.
    std::vector<uint8_t> held(f);
    Canvas canvas(40, 12);
    draw_sprite(canvas.dc, win::SRCCOPY, Sprite{held.data()}, 3, 2);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(canvas.at(3 + x, 2 + y), palette[size_t(index(x, y))]) << x << "," << y;
    EXPECT_EQ(canvas.at(0, 0), SENTINEL & 0xFFFFFF);

    // A part of it, near the int limits of the source: nothing drawn, nothing read.
    Canvas other(4, 4);
    draw_sprite_part(other.dc, win::SRCCOPY, Sprite{held.data()}, 0, 0, 0, INT_MIN + 2, 4, 4);
    draw_sprite_part(other.dc, win::SRCCOPY, Sprite{held.data()}, 0, 0, INT_MAX - 1, 0, 4, 4);
    EXPECT_EQ(other.at(1, 1), SENTINEL & 0xFFFFFF);
}

const DrawCase DRAW_CASES[] = {
    {"four_bits", 4, 16, 40},
    {"four_bits_124_byte_header", 4, 16, 124},
    {"eight_bits_256_colours", 8, 256, 40},
    {"eight_bits_108_byte_header", 8, 256, 108},
};

INSTANTIATE_TEST_SUITE_P(Kinds, DrawSprite, ::testing::ValuesIn(DRAW_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DrawSpriteRefused, DrawsNothing) {
    std::vector<uint8_t> f = small_sprite();
    put32(f, 10, 0xFFFFFF00u);  // pixels far outside
    Canvas canvas(40, 30);
    draw_sprite(canvas.dc, win::SRCCOPY, Sprite{f.data()}, 0, 0);
    draw_pair(canvas.dc, SpritePair{Sprite{f.data()}, Sprite{f.data()}}, 0, 0);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) ASSERT_EQ(canvas.at(x, y), SENTINEL & 0xFFFFFF);
}

}  // namespace
