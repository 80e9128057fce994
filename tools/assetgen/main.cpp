// assetgen FOLDER: writes every picture, sound and the icon of the program into FOLDER.
//
// A developer tool, not part of the game. The committed files in resources/ are its output;
// running it again writes the same bytes. Exit status 0 when every file was written.
#include <cstdio>
#include <string>

#include "tools/assetgen/assets.h"

namespace {

bool write_file(const std::string& path, const bytes& data) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: assetgen FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    std::vector<asset_file> files = {
        {"sprites.bin", make_sheet()},
        {"vornik.ico", make_icon()},
    };
    for (asset_file& s : make_skin_files()) files.push_back(std::move(s));
    for (asset_file& s : make_sounds()) files.push_back(std::move(s));
    for (asset_file& s : make_icon_pngs()) files.push_back(std::move(s));
    files.push_back({"chain.png", make_chain_picture()});
    for (const asset_file& f : files) {
        const std::string path = folder + "/" + f.name;
        if (!write_file(path, f.data)) {
            std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
