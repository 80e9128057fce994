// vornik_icon_png ICO FOLDER SIZE...: writes FOLDER/<SIZE>x<SIZE>/apps/vornik.png for every
// SIZE from the largest 32-bit image of ICO. A build step; exit status 0 when all were written.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "packaging/icon_png.h"

// Loads the icon once and scales it anew for each size argument, so no size is made from another's
// result. Exit status 2 means a bad command line, 1 a file that could not be read or written.
// Sizes are checked one at a time, so files written before a bad size remain.
int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: vornik_icon_png ICO FOLDER SIZE...\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    icon_png::Image icon;
    std::string error;
    // A file that did not open shows here, and its message survives because read_ico is then not
    // called.
    if (!in.good() && !in.eof()) error = "cannot read the file";
    if (!error.empty() || !icon_png::read_ico(file, &icon, &error)) {
        std::fprintf(stderr, "vornik_icon_png: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    for (int i = 3; i < argc; ++i) {
        // Text that is no number gives 0, which the range check refuses.
        const int size = std::atoi(argv[i]);
        if (size < 1 || size > 1024) {
            std::fprintf(stderr, "vornik_icon_png: bad size %s\n", argv[i]);
            return 2;
        }
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path folder = std::filesystem::path(argv[2]) / name / "apps";
        std::error_code made;
        // The error code is not looked at: without the folder, opening the file fails and is
        // reported below.
        std::filesystem::create_directories(folder, made);
        const std::vector<uint8_t> png = icon_png::encode_png(icon_png::resample(icon, size));
        std::ofstream out(folder / "vornik.png", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        // Closing flushes the buffer, so a late write error is still seen by the check.
        out.close();
        if (!out) {
            std::fprintf(stderr, "vornik_icon_png: cannot write %s\n",
                         (folder / "vornik.png").c_str());
            return 1;
        }
    }
    return 0;
}
