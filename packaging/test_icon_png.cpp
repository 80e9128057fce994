// The icon theme files: reading .ico images, area resampling, and PNG files that decode to
// exactly the pixels given.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "packaging/icon_png.h"

namespace {

using icon_png::Image;

// Builds small icon files and images in memory, runs them through the three library functions and
// compares the pixels that come out. make_ico produces the input for the reading tests, valid or
// with one property wrong, and solid_quadrants the picture for the scaling tests. The PNG test
// goes the other way: decode takes the encoder's output apart with its own checksum code and
// accepts just the subset of PNG that encode_png writes. Sample pictures are chosen so that
// swapped channels, flipped rows or leaking colours change an expected value.
void put16(std::vector<uint8_t>* b, uint32_t v) {
    b->push_back(uint8_t(v));
    b->push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>* b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// An .ico file with one BITMAPINFOHEADER image of `bits` per pixel: pixel (x, y) of the
// picture has colour (10x, 20y, 30) and alpha `alpha(x, y)`; `mask_clear(x, y)` sets the AND
// mask bit.
std::vector<uint8_t> make_ico(int w, int h, int bits, uint8_t (*alpha)(int, int),
                              bool (*mask_clear)(int, int) = nullptr) {
    // The image part is built first because the directory entry, which precedes it in the file,
    // needs its size.
    std::vector<uint8_t> image;
    put32(&image, 40);
    put32(&image, uint32_t(w));
    // The height field counts the colour rows and the mask rows together.
    put32(&image, uint32_t(2 * h));
    put16(&image, 1);
    put16(&image, uint32_t(bits));
    // Six zero fields complete the header: 16 bytes so far and 24 here make the 40 announced at
    // its start.
    for (int i = 0; i < 6; ++i) put32(&image, 0);
    for (int y = h - 1; y >= 0; --y)  // bottom-up
        for (int x = 0; x < w; ++x) {
            // Four bytes are written whatever `bits` says; the 24-bit case is refused by its
            // header field before any pixel is read.
            image.push_back(30);  // B G R A
            image.push_back(uint8_t(20 * y));
            image.push_back(uint8_t(10 * x));
            image.push_back(alpha(x, y));
        }
    const int stride = (w + 31) / 32 * 4;
    for (int y = h - 1; y >= 0; --y) {
        std::vector<uint8_t> row(size_t(stride), 0);
        for (int x = 0; x < w; ++x)
            if (mask_clear && mask_clear(x, y)) row[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
        image.insert(image.end(), row.begin(), row.end());
    }
    std::vector<uint8_t> file;
    put16(&file, 0);
    put16(&file, 1);
    put16(&file, 1);
    // The directory holds width and height in one byte each, so the pictures here must stay below
    // 256 pixels a side.
    file.push_back(uint8_t(w));
    file.push_back(uint8_t(h));
    file.push_back(0);
    file.push_back(0);
    put16(&file, 1);
    put16(&file, uint32_t(bits));
    put32(&file, uint32_t(image.size()));
    // The image starts after the 6-byte file header and one 16-byte entry: 6 + 16 = 22.
    put32(&file, 22);
    file.insert(file.end(), image.begin(), image.end());
    return file;
}

// The pointer goes into the image's own buffer, so the image must outlive it.
const uint8_t* at(const Image& image, int x, int y) {
    return &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
}

TEST(ReadIco, ColoursRowsAndAlphaComeOutStraight) {
    Image image;
    std::string error;
    // One pixel has alpha 0 and the others 200. Since not all alphas are 0, the mask is ignored
    // and the corner keeps its own value and colour.
    ASSERT_TRUE(icon_png::read_ico(
        make_ico(4, 3, 32, [](int x, int y) { return uint8_t(x == 0 && y == 0 ? 0 : 200); }),
        &image, &error))
        << error;
    ASSERT_EQ(image.width, 4);
    ASSERT_EQ(image.height, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            const uint8_t* p = at(image, x, y);
            EXPECT_EQ(p[0], 10 * x);
            EXPECT_EQ(p[1], 20 * y);  // the top row comes first
            EXPECT_EQ(p[2], 30);
            EXPECT_EQ(p[3], x == 0 && y == 0 ? 0 : 200);
        }
}

TEST(ReadIco, ImageWithoutAlphaTakesItFromTheMask) {
    Image image;
    std::string error;
    // With every alpha 0, the mask decides. Its one set bit is off-centre in both directions, so a
    // flipped row or reversed bit order would move the transparent pixel.
    ASSERT_TRUE(icon_png::read_ico(make_ico(
                                       3, 2, 32, [](int, int) { return uint8_t(0); },
                                       [](int x, int y) { return x == 2 && y == 1; }),
                                   &image, &error));
    EXPECT_EQ(at(image, 2, 1)[3], 0);
    EXPECT_EQ(at(image, 0, 0)[3], 255);
    EXPECT_EQ(at(image, 1, 1)[3], 255);
}

TEST(ReadIco, RefusesWhatItCannotRead) {
    const std::vector<uint8_t> good = make_ico(2, 2, 32, [](int, int) { return uint8_t(255); });
    std::vector<uint8_t> cut = good;
    // The 2 x 2 file has 22 + 40 + 16 + 8 = 86 bytes. With 83 left, the entry's size reaches past
    // the end, so the first bounds check refuses it.
    cut.resize(cut.size() - 3);
    std::vector<uint8_t> png_entry = good;
    // Byte 22 is where the image data begins. As the only entry now looks like PNG and is skipped,
    // the error must come from the fallback message.
    png_entry[22] = 0x89;
    png_entry[23] = 'P';
    const struct {
        const char* name;
        std::vector<uint8_t> file;
    } cases[] = {
        {"empty", {}},
        {"cursor file", {0, 0, 2, 0, 1, 0}},
        {"no entries", {0, 0, 1, 0, 0, 0}},
        {"24-bit image", make_ico(2, 2, 24, [](int, int) { return uint8_t(255); })},
        {"cut short", cut},
        {"PNG entry only", png_entry},
    };
    // Both are required: a false result and a message to show. Each case starts with an empty
    // `error`, so the text must come from this call.
    for (const auto& c : cases) {
        Image image;
        std::string error;
        EXPECT_FALSE(icon_png::read_ico(c.file, &image, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

Image solid_quadrants() {
    // 4 x 4: left half opaque red, right half transparent (colour green, which must not show).
    Image image;
    image.width = image.height = 4;
    image.rgba.resize(64);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            uint8_t* p = &image.rgba[size_t(y * 4 + x) * 4];
            if (x < 2) {
                p[0] = 255, p[1] = 0, p[2] = 0, p[3] = 255;
            } else {
                p[0] = 0, p[1] = 255, p[2] = 0, p[3] = 0;
            }
        }
    return image;
}

TEST(Resample, WholeEnlargementRepeatsPixels) {
    const Image source = solid_quadrants();
    const Image big = icon_png::resample(source, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const uint8_t* p = at(big, x, y);
            // At twice the size a source pixel covers two target columns and rows: target x = 3
            // covers 1.5 to 2.0, all inside source column 1.
            const uint8_t* q = at(source, x / 2, y / 2);
            EXPECT_EQ(p[3], q[3]) << x << "," << y;
            // Colour is compared only where something is visible, because resample leaves
            // transparent pixels all zero while the source has green there.
            if (q[3]) {
                EXPECT_EQ(std::memcmp(p, q, 4), 0) << x << "," << y;
            }
        }
}

TEST(Resample, ReductionAveragesWithoutTransparentColourBleeding) {
    Image source = solid_quadrants();
    const Image small = icon_png::resample(source, 1);  // half opaque red, half nothing
    const uint8_t* p = at(small, 0, 0);
    EXPECT_EQ(p[0], 255);
    EXPECT_EQ(p[1], 0);  // the hidden green stays hidden
    // Eight of the sixteen source pixels are opaque: 255 * 8 / 16 = 127.5, rounded up to 128.
    EXPECT_EQ(p[3], 128);
    EXPECT_EQ(icon_png::resample(source, 4).rgba[0], 255);
    // Each target column covers 1.333 source columns. The first lies wholly in the red half, the
    // last wholly in the transparent one, and the middle takes two thirds of a column from each.
    const Image three = icon_png::resample(source, 3);  // the middle column straddles the edge
    EXPECT_EQ(at(three, 0, 1)[3], 255);
    EXPECT_EQ(at(three, 1, 1)[3], 128);
    EXPECT_EQ(at(three, 2, 1)[3], 0);
}

// A reader of the PNG files encode_png writes: chunks with their CRCs, then the zlib stream's
// stored blocks and its Adler-32.
uint32_t be32(const std::vector<uint8_t>& b, size_t i) {
    return uint32_t(b[i]) << 24 | uint32_t(b[i + 1]) << 16 | uint32_t(b[i + 2]) << 8 | b[i + 3];
}
uint32_t crc_of(const uint8_t* p, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = c & 1 ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    }
    return ~c;
}

// Returns false at the first deviation, and `out` may then be partly filled. Stages run in file
// order: signature, chunks, zlib stream, rows.
bool decode(const std::vector<uint8_t>& png, Image* out) {
    static const uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (png.size() < 8 || std::memcmp(png.data(), SIGNATURE, 8) != 0) return false;
    std::vector<uint8_t> z;
    bool ended = false;
    // A chunk takes at least 12 bytes: length, type and CRC at 4 each. Its data starts at i + 8.
    for (size_t i = 8; i + 12 <= png.size();) {
        const uint32_t length = be32(png, i);
        const std::string type(png.begin() + std::ptrdiff_t(i + 4),
                               png.begin() + std::ptrdiff_t(i + 8));
        if (i + 12 + length > png.size()) return false;
        // The checked range begins at the type, hence four bytes more than the data length.
        if (crc_of(&png[i + 4], length + 4) != be32(png, i + 8 + length)) return false;
        if (type == "IHDR") {
            out->width = int(be32(png, i + 8));
            out->height = int(be32(png, i + 12));
            // Bit depth must be 8, colour type 6 (RGBA) and interlace 0.
            if (png[i + 16] != 8 || png[i + 17] != 6 || png[i + 20] != 0) return false;
        } else if (type == "IDAT") {
            z.insert(z.end(), png.begin() + std::ptrdiff_t(i + 8),
                     png.begin() + std::ptrdiff_t(i + 8 + length));
        } else if (type == "IEND") {
            ended = true;
        }
        i += 12 + length;
    }
    // The first two bytes of a zlib stream, read as one big-endian number, must be a multiple of
    // 31: 0x7801 is 30721 = 31 * 991. Six bytes are the header and the checksum alone.
    if (!ended || z.size() < 6 || ((z[0] << 8) | z[1]) % 31 != 0) return false;
    std::vector<uint8_t> raw;
    size_t i = 2;
    for (bool last = false; !last;) {
        if (i + 5 > z.size() || (z[i] & 6) != 0) return false;  // stored blocks only
        last = z[i] & 1;
        const size_t n = z[i + 1] | z[i + 2] << 8;
        // The second length field is the complement of the first, so XOR gives all ones: 0x0005
        // with 0xFFFA gives 0xFFFF.
        if ((n ^ (z[i + 3] | z[i + 4] << 8)) != 0xFFFF || i + 5 + n > z.size()) return false;
        raw.insert(raw.end(), z.begin() + std::ptrdiff_t(i + 5),
                   z.begin() + std::ptrdiff_t(i + 5 + n));
        i += 5 + n;
    }
    uint32_t a = 1, b = 0;
    for (uint8_t v : raw) a = (a + v) % 65521, b = (b + a) % 65521;
    // The checksum must be exactly the last four bytes; the size is compared first, so be32 stays
    // within the stream.
    if (i + 4 != z.size() || be32(z, i) != (b << 16 | a)) return false;
    const size_t stride = size_t(out->width) * 4;
    // Every row is one filter byte and then its pixels; for width 16 that is 65 bytes.
    if (raw.size() != (stride + 1) * size_t(out->height)) return false;
    out->rgba.clear();
    for (int y = 0; y < out->height; ++y) {
        if (raw[size_t(y) * (stride + 1)] != 0) return false;
        auto row = raw.begin() + std::ptrdiff_t(size_t(y) * (stride + 1) + 1);
        out->rgba.insert(out->rgba.end(), row, row + std::ptrdiff_t(stride));
    }
    return true;
}

TEST(EncodePng, DecodesToTheSamePixels) {
    // Size 128 gives 128 * 513 = 65664 raw bytes, just over one block's limit, so its second block
    // holds only 129.
    for (int size : {1, 16, 128, 200}) {  // 200: more than one stored block
        SCOPED_TRACE(size);
        Image image;
        image.width = image.height = size;
        // The i / 5 term shifts the pattern as it goes on, so that lost or misplaced bytes at a
        // block boundary show up in the comparison.
        for (int i = 0; i < size * size * 4; ++i) image.rgba.push_back(uint8_t(i * 7 + i / 5));
        Image back;
        ASSERT_TRUE(decode(icon_png::encode_png(image), &back));
        EXPECT_EQ(back.width, size);
        EXPECT_EQ(back.height, size);
        EXPECT_EQ(back.rgba, image.rgba);
    }
}

}  // namespace
