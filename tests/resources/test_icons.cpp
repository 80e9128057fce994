// The desktop's icons (resources/icon-<N>.png, installed into the hicolor theme): a valid
// RGBA PNG of every theme size, each drawn for its own size with a crisp outline rather than
// a smaller picture enlarged, and the 32-pixel one the same picture as the window's icon.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/assetgen/assets.h"

namespace {

struct rgba_image {
    int width = 0, height = 0;
    std::vector<uint8_t> px;  // straight RGBA, rows from the top
    int alpha(int x, int y) const { return px[size_t((y * width + x) * 4 + 3)]; }
};

std::vector<uint8_t> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t be32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// Reads an 8-bit RGBA, non-interlaced PNG: chunks with their CRCs, the inflated rows and
// every row filter. Empty message on success, else what is wrong.
std::string decode_png(const std::vector<uint8_t>& file, rgba_image* out) {
    static const uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (file.size() < 8 || !std::equal(SIGNATURE, SIGNATURE + 8, file.begin()))
        return "no PNG signature";
    std::vector<uint8_t> packed;
    bool ended = false;
    for (size_t at = 8; at + 12 <= file.size() && !ended;) {
        const uint32_t length = be32(file, at);
        if (at + 12 + length > file.size()) return "a chunk runs past the end";
        const std::string type(file.begin() + long(at + 4), file.begin() + long(at + 8));
        const uint32_t crc = uint32_t(crc32(0, &file[at + 4], length + 4));
        if (crc != be32(file, at + 8 + length)) return "bad CRC in " + type;
        if (type == "IHDR") {
            out->width = int(be32(file, at + 8));
            out->height = int(be32(file, at + 12));
            if (file[at + 16] != 8 || file[at + 17] != 6 || file[at + 20] != 0)
                return "not 8-bit RGBA without interlace";
        } else if (type == "IDAT") {
            packed.insert(packed.end(), file.begin() + long(at + 8),
                          file.begin() + long(at + 8 + length));
        }
        ended = type == "IEND";
        at += 12 + length;
    }
    if (!ended) return "no IEND";
    if (out->width <= 0 || out->height <= 0 || out->width > 4096 || out->height > 4096)
        return "bad size";
    const size_t stride = size_t(out->width) * 4;
    std::vector<uint8_t> raw((stride + 1) * size_t(out->height));
    uLongf raw_size = raw.size();
    if (uncompress(raw.data(), &raw_size, packed.data(), uLong(packed.size())) != Z_OK ||
        raw_size != raw.size())
        return "the pixel data does not inflate to the image's size";
    out->px.assign(stride * size_t(out->height), 0);
    for (int y = 0; y < out->height; ++y) {
        const uint8_t filter = raw[size_t(y) * (stride + 1)];
        const uint8_t* in = &raw[size_t(y) * (stride + 1) + 1];
        uint8_t* row = &out->px[size_t(y) * stride];
        const uint8_t* up = y > 0 ? row - stride : nullptr;
        for (size_t i = 0; i < stride; ++i) {
            const int a = i >= 4 ? row[i - 4] : 0, b = up ? up[i] : 0;
            const int c = up && i >= 4 ? up[i - 4] : 0;
            int predicted = 0;
            switch (filter) {
                case 0:
                    predicted = 0;
                    break;
                case 1:
                    predicted = a;
                    break;
                case 2:
                    predicted = b;
                    break;
                case 3:
                    predicted = (a + b) / 2;
                    break;
                case 4: {
                    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b),
                              pc = std::abs(p - c);
                    predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
                    break;
                }
                default:
                    return "unknown row filter";
            }
            row[i] = uint8_t(in[i] + predicted);
        }
    }
    return "";
}

rgba_image load_icon(int size) {
    rgba_image image;
    const std::string path =
        std::string(VORNIK_RESOURCES) + "/icon-" + std::to_string(size) + ".png";
    const std::string error = decode_png(read_file(path), &image);
    EXPECT_EQ(error, "") << path;
    return image;
}

TEST(Icons, EveryThemeSizeIsAnRgbaPictureOfThatSize) {
    for (int size : ICON_SIZES) {
        SCOPED_TRACE(size);
        const rgba_image icon = load_icon(size);
        ASSERT_EQ(icon.width, size);
        ASSERT_EQ(icon.height, size);
        // The device stands on a clear ground: clear corners, an opaque middle, and about
        // two thirds of the square covered.
        EXPECT_EQ(icon.alpha(0, 0), 0);
        EXPECT_EQ(icon.alpha(size - 1, size - 1), 0);
        EXPECT_EQ(icon.alpha(size / 2, size / 2), 255);
        int opaque = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) opaque += icon.alpha(x, y) == 255;
        EXPECT_GT(opaque, size * size / 2);
        EXPECT_LT(opaque, size * size * 9 / 10);
    }
}

// A picture drawn for its size has its straight edges on whole pixels and only its rounded
// corners shaded; a smaller picture enlarged has blocks or ramps of half-covered pixels
// that grow with the factor.
TEST(Icons, EachSizeIsDrawnForItsPixelsNotEnlarged) {
    for (int size : ICON_SIZES) {
        SCOPED_TRACE(size);
        const rgba_image icon = load_icon(size);
        ASSERT_EQ(icon.width, size);
        const int y = size / 2;
        int x = 0;
        while (x < size && icon.alpha(x, y) == 0) ++x;
        ASSERT_LT(x, size / 2);
        EXPECT_EQ(icon.alpha(x, y), 255) << "the left side is not on a whole pixel";
        int partial = 0;
        for (int py = 0; py < size; ++py)
            for (int px = 0; px < size; ++px) partial += icon.alpha(px, py) % 255 != 0;
        EXPECT_LE(partial, 2 * size) << "more half-covered pixels than a one-pixel outline has";
    }
}

// The window's icon (vornik.ico, 32 x 32) and the 32-pixel theme icon are one picture.
TEST(Icons, TheWindowIconIsThe32PixelPicture) {
    const std::vector<uint8_t> ico = read_file(std::string(VORNIK_RESOURCES) + "/vornik.ico");
    ASSERT_GE(ico.size(), 22u + 40u + 32u * 32u * 4u);
    const size_t pixels = 22 + 40;  // one directory entry, then the bitmap header
    const rgba_image png = load_icon(32);
    ASSERT_EQ(png.width, 32);
    int differ = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const uint8_t* bgra = &ico[pixels + size_t(((31 - y) * 32 + x) * 4)];  // bottom-up
            const uint8_t* rgba = &png.px[size_t((y * 32 + x) * 4)];
            differ += bgra[0] != rgba[2] || bgra[1] != rgba[1] || bgra[2] != rgba[0] ||
                      bgra[3] != rgba[3];
        }
    EXPECT_EQ(differ, 0);
}

}  // namespace
