// .ico reading, area resampling and PNG writing for the icon theme files.
#include "packaging/icon_png.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace icon_png {
namespace {

// Turns an icon file held in memory into an RGBA image, scales it and packs it as PNG bytes,
// without an image or compression library. read_ico walks the icon directory and hands each bitmap
// entry to read_bitmap, which checks its bounds before touching a pixel; the largest result can
// then go through resample and encode_png. Image is all that passes between these steps, and
// nothing is kept between calls. The little-endian readers check no bounds themselves: their
// callers compare with the file size first.
uint32_t le16(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8;
}
uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return le16(b, at) | le16(b, at + 2) << 16;
}

void put32(std::vector<uint8_t>* out, uint32_t v) {  // big-endian, as PNG wants
    for (int shift = 24; shift >= 0; shift -= 8) out->push_back(uint8_t(v >> shift));
}

// The register starts as all ones and is inverted again at the end. Both inversions happen inside,
// so passing an earlier result as `crc` continues it over more data.
uint32_t crc32(const uint8_t* data, size_t length, uint32_t crc = 0) {
    crc = ~crc;
    for (size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        // The subtraction gives all ones for a set low bit and 0 otherwise, so the polynomial is
        // applied only for a set bit.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void chunk(std::vector<uint8_t>* out, const char type[4], const std::vector<uint8_t>& data) {
    put32(out, uint32_t(data.size()));
    // The CRC covers type and data but not the length, so the start is noted here. It is an index
    // because the inserts may move the buffer.
    const size_t start = out->size();
    out->insert(out->end(), type, type + 4);
    out->insert(out->end(), data.begin(), data.end());
    put32(out, crc32(out->data() + start, out->size() - start));
}

// Decodes one BITMAPINFOHEADER image of 32 bits per pixel (colour rows, then the AND mask).
bool read_bitmap(const std::vector<uint8_t>& file, size_t at, size_t size, Image* out,
                 std::string* error) {
    if (at + 40 > file.size() || at + size > file.size() || le32(file, at) < 40) {
        *error = "an icon image lies outside the file";
        return false;
    }
    const int width = int(le32(file, at + 4));
    // A stored height of 64 means 32 picture rows. A negative one never becomes positive here and
    // is refused below.
    const int height = int(le32(file, at + 8)) / 2;  // colour rows and mask rows
    const int bits = int(le16(file, at + 14));
    if (bits != 32 || width <= 0 || height <= 0 || width > 1024 || height > 1024) {
        *error = "only 32-bit icon images are read";
        return false;
    }
    const size_t pixels = at + le32(file, at);
    // Mask rows hold one bit per pixel, padded to whole 32-bit words: width 32 takes 4 bytes,
    // width 48 takes 8.
    const size_t mask_stride = size_t((width + 31) / 32 * 4);
    const size_t mask = pixels + size_t(width) * size_t(height) * 4;
    // The mask ends last, so this one check covers every pixel and mask read below. It must be
    // present even when the alpha bytes make it unnecessary.
    if (mask + mask_stride * size_t(height) > file.size()) {
        *error = "an icon image is cut short";
        return false;
    }
    out->width = width;
    out->height = height;
    out->rgba.assign(size_t(width) * size_t(height) * 4, 0);
    bool any_alpha = false;
    for (int y = 0; y < height; ++y) {
        const size_t row = pixels + size_t(height - 1 - y) * size_t(width) * 4;  // bottom-up
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &file[row + size_t(x) * 4];
            uint8_t* q = &out->rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
            q[0] = p[2], q[1] = p[1], q[2] = p[0], q[3] = p[3];
            any_alpha = any_alpha || p[3] != 0;
        }
    }
    if (!any_alpha) {  // an old-style image: its AND mask says what is transparent
        for (int y = 0; y < height; ++y) {
            const size_t row = mask + size_t(height - 1 - y) * mask_stride;
            for (int x = 0; x < width; ++x) {
                // A set bit means transparent, the leftmost pixel being the highest bit: x = 10 is
                // bit 5 of byte 1.
                const bool clear = (file[row + size_t(x / 8)] >> (7 - x % 8)) & 1;
                out->rgba[(size_t(y) * size_t(width) + size_t(x)) * 4 + 3] = clear ? 0 : 255;
            }
        }
    }
    return true;
}

}  // namespace

// An unreadable entry is skipped, and one usable bitmap is enough for true. `error` may then still
// hold the reason for a skipped entry, so callers must go by the result.
bool read_ico(const std::vector<uint8_t>& file, Image* out, std::string* error) {
    if (file.size() < 6 || le16(file, 0) != 0 || le16(file, 2) != 1 || le16(file, 4) == 0) {
        *error = "not an icon file";
        return false;
    }
    const size_t count = le16(file, 4);
    if (6 + count * 16 > file.size()) {
        *error = "the icon directory is cut short";
        return false;
    }
    bool found = false;
    for (size_t i = 0; i < count; ++i) {
        const size_t entry = 6 + i * 16;
        const size_t size = le32(file, entry + 8);
        const size_t at = le32(file, entry + 12);
        // An offset beyond the end falls through to read_bitmap, which refuses it.
        if (at + 4 <= file.size() && file[at] == 0x89 && file[at + 1] == 'P') continue;  // PNG
        Image image;
        std::string why;
        if (!read_bitmap(file, at, size, &image, &why)) {
            *error = why;
            continue;
        }
        // Of two images with equal area the earlier one stays.
        if (!found || image.width * image.height > out->width * out->height) *out = image;
        found = true;
    }
    if (!found && error->empty()) *error = "the icon holds no 32-bit bitmap image";
    return found;
}

// Each target pixel maps back to a rectangle of the source. From width 4 to 3, sx is 1.333, so
// target column 1 covers 1.333 to 2.667: two thirds each of source columns 1 and 2.
Image resample(const Image& source, int size) {
    Image out;
    out.width = out.height = size;
    out.rgba.assign(size_t(size) * size_t(size) * 4, 0);
    const double sx = double(source.width) / size;  // source pixels per target pixel
    const double sy = double(source.height) / size;
    for (int ty = 0; ty < size; ++ty) {
        for (int tx = 0; tx < size; ++tx) {
            const double x0 = tx * sx, x1 = (tx + 1) * sx;
            const double y0 = ty * sy, y1 = (ty + 1) * sy;
            double sum[4] = {0, 0, 0, 0};  // premultiplied colour and alpha, area-weighted
            double area = 0;
            for (int y = int(y0); y < int(std::ceil(y1)) && y < source.height; ++y) {
                const double wy = std::min(y1, y + 1.0) - std::max(y0, double(y));
                for (int x = int(x0); x < int(std::ceil(x1)) && x < source.width; ++x) {
                    const double w = wy * (std::min(x1, x + 1.0) - std::max(x0, double(x)));
                    if (w <= 0) continue;
                    const uint8_t* p =
                        &source.rgba[(size_t(y) * size_t(source.width) + size_t(x)) * 4];
                    const double a = p[3] / 255.0;
                    for (int c = 0; c < 3; ++c) sum[c] += w * a * p[c];
                    sum[3] += w * a;
                    area += w;
                }
            }
            uint8_t* q = &out.rgba[(size_t(ty) * size_t(size) + size_t(tx)) * 4];
            // The pixel keeps the zeros it was assigned, and neither division below can be by
            // zero.
            if (area <= 0 || sum[3] <= 0) continue;  // fully transparent
            // Colour is divided by the summed alpha, alpha by the area: half opaque red and half
            // nothing gives red 255 and alpha 127.5, rounded to 128.
            for (int c = 0; c < 3; ++c)
                q[c] = uint8_t(std::clamp(std::lround(sum[c] / sum[3]), 0L, 255L));
            q[3] = uint8_t(std::clamp(std::lround(255.0 * sum[3] / area), 0L, 255L));
        }
    }
    return out;
}

std::vector<uint8_t> encode_png(const Image& image) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    put32(&header, uint32_t(image.width));
    put32(&header, uint32_t(image.height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace
    chunk(&png, "IHDR", header);

    // Rows, each behind its filter byte (0: none).
    std::vector<uint8_t> raw;
    const size_t stride = size_t(image.width) * 4;
    for (int y = 0; y < image.height; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), image.rgba.begin() + std::ptrdiff_t(y * stride),
                   image.rgba.begin() + std::ptrdiff_t((y + 1) * stride));
    }
    // A zlib stream of stored blocks, with its Adler-32.
    std::vector<uint8_t> z = {0x78, 0x01};
    size_t at = 0;
    // A block's length field has 16 bits. A 200 x 200 image has 200 * 801 = 160200 raw bytes,
    // giving blocks of 65535, 65535 and 29130. Even empty data gets one block, as the stream needs
    // a last one.
    do {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        z.push_back(at + n >= raw.size() ? 1 : 0);  // the last block says so
        // The length and its complement go low byte first, unlike PNG's own numbers.
        z.insert(z.end(), {uint8_t(n), uint8_t(n >> 8), uint8_t(~n), uint8_t(~n >> 8)});
        z.insert(z.end(), raw.begin() + std::ptrdiff_t(at), raw.begin() + std::ptrdiff_t(at + n));
        at += n;
    } while (at < raw.size());
    // The checksum runs over the raw bytes, filter bytes included, block headers not. Both sums
    // stay below 65521, so each fits half a word.
    uint32_t a = 1, b = 0;
    for (uint8_t v : raw) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    put32(&z, b << 16 | a);
    chunk(&png, "IDAT", z);
    chunk(&png, "IEND", {});
    return png;
}

}  // namespace icon_png
