// start_frame OUT: the frame window as this machine's build shows it while GAME START is up,
// for the page's test to compare the browser's pixels with (tests/app/browser/page_test.mjs).
// The real entry with the program's own resources on the headless desktop, in a scratch
// folder; OUT gets "WIDTH HEIGHT\n" and then RGBA bytes, rows from the top, alpha 0 outside the
// window's outline.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "app/app.h"
#include "game/game.h"
#include "platform/headless/headless.h"
#include "platform/win/win.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: start_frame OUT\n");
        return 2;
    }
    const char* out_path = argv[1];
    char name[] = "/tmp/vornik-start-frame-XXXXXX";
    if (!mkdtemp(name)) return 1;
    const std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::current_path(name);
    bool written = false;
    headless::on_stall([] {});
    // Half a second in: the banner has been up for a dozen steps and stays for sixty.
    headless::schedule_in(500, [&] {
        win::HWND frame = screen_window ? win::GetParent(screen_window) : nullptr;
        const headless::Frame f = headless::last_frame(frame);
        if (f.pixels && game.game_phase == PHASE_START && (game.game_flags & FLAG_BANNER_START)) {
            std::vector<unsigned char> rgba(size_t(f.width) * size_t(f.height) * 4);
            for (int y = 0; y < f.height; ++y)
                for (int x = 0; x < f.width; ++x) {
                    const uint32_t p = f.pixels[size_t(y) * size_t(f.width) + size_t(x)];
                    unsigned char* o = &rgba[(size_t(y) * size_t(f.width) + size_t(x)) * 4];
                    o[0] = (p >> 16) & 0xFF, o[1] = (p >> 8) & 0xFF, o[2] = p & 0xFF;
                    o[3] = headless::in_shape(frame, x, y) ? 255 : 0;
                }
            FILE* out = std::fopen(out_path, "wb");
            written = out && std::fprintf(out, "%d %d\n", f.width, f.height) > 0 &&
                      std::fwrite(rgba.data(), 1, rgba.size(), out) == rgba.size();
            if (out && std::fclose(out) != 0) written = false;
        }
        headless::close(nullptr);
    });
    start_up();
    win_main(win::GetModuleHandleA(nullptr), nullptr, nullptr, 0);
    std::filesystem::current_path(old);
    std::filesystem::remove_all(name);
    if (!written)
        std::fprintf(stderr, "start_frame: no GAME START frame to write to %s\n", out_path);
    return written ? 0 : 1;
}
