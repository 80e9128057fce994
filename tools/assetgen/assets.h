// The asset generator's parts: each maker returns the bytes of one committed file.
//
// Called by main.cpp only. Everything is deterministic: no clock, no random device, no
// locale; the same build writes the same bytes every time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using bytes = std::vector<uint8_t>;

struct asset_file {
    std::string name;  // file name inside the output folder
    bytes data;        // the whole file
};

bytes make_sheet();  // sprites.bin: the play screen's pictures
// skin.bmp: the device body around the play screen; pressed.bmp: its drawn buttons pressed
std::vector<asset_file> make_skin_files();
bytes make_icon();                         // vornik.ico: the window and ABOUT icon
std::vector<asset_file> make_icon_pngs();  // icon-<N>.png: the desktop's icon at each size

// The desktop theme sizes the icon is drawn at, pixels square.
constexpr int ICON_SIZES[] = {16, 22, 24, 32, 48, 64, 96, 128, 192, 256};
std::vector<asset_file> make_sounds();  // the eight .wav effects
// chain.png: a chain that links, drawn from the sheet's panel pictures, for the README and the
// manual (installed beside it)
bytes make_chain_picture();

// An 8-bit RGBA PNG file of `width` x `height` pixels, rows from the top.
bytes encode_png(int width, int height, const std::vector<uint8_t>& rgba);

// Little-endian writers shared by the makers.
inline void put16(bytes& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
inline void put32(bytes& b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
