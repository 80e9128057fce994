// The least a 31 Hz SDL game can cost, for the side-by-side CPU figure (side_by_side): a
// 179 x 263 window whose picture changes every 32 ms, drawn into the window surface and
// presented, with the wait between frames in SDL_WaitEventTimeout. Nothing else: no game, no
// layer, no sound. Ends on a close request or SIGTERM. `--scale N` shows each pixel as N x N;
// `--idle` wakes every 32 ms as well but draws and presents nothing (the least a paused 31 Hz
// game can cost).
#include <SDL2/SDL.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    int scale = 1;
    bool idle = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc) {
            scale = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--idle") == 0) {
            idle = true;
        } else {
            return 2;
        }
    }
    if (scale < 1 || scale > 4) return 2;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    const int w = 179 * scale, h = 263 * scale;
    SDL_Window* window = SDL_CreateWindow(idle ? "idle loop" : "minimal loop", idle ? 1200 : 600,
                                          40, w, h, SDL_WINDOW_BORDERLESS);
    if (window == nullptr) return 1;
    uint32_t frame = 0;
    uint64_t next = SDL_GetTicks64();
    for (;;) {
        SDL_Event e;
        const uint64_t now = SDL_GetTicks64();
        if (now < next && SDL_WaitEventTimeout(&e, int(next - now))) {
            if (e.type == SDL_QUIT) break;
            continue;
        }
        if (SDL_GetTicks64() < next) continue;
        next += 32;
        if (idle && frame > 0) continue;  // the first frame only, so that the window shows
        SDL_Surface* s = SDL_GetWindowSurface(window);
        if (s == nullptr) break;
        ++frame;
        for (int y = 0; y < h; ++y) {
            auto* row =
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < w; ++x)
                row[x] = 0xFF000000u | ((x / scale + frame) * 0x010203u) | (y / scale);
        }
        SDL_UpdateWindowSurface(window);
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
