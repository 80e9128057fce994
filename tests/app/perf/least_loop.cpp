// The least a 31 Hz SDL game of this window's size can cost, for the side-by-side figures
// (side_by_side): a borderless window of the game's size (356 x 627 at scale 1) on SDL's plain
// X11 framebuffer (acceleration off), waiting in SDL_WaitEventTimeout for events or the next
// step, and each 32 ms one pixel of the play screen's place changed and only that rectangle
// presented. Events are taken and dropped. `--scale N` is the game's window at scale N (the
// pixel N x N); `--idle` wakes every 32 ms as well and does nothing else (the least a paused
// 31 Hz game can cost). Ends on a close request or SIGTERM.
#include <SDL2/SDL.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int WINDOW_W = 356, WINDOW_H = 627;           // the game's window at scale 1
constexpr int PLAY_X = 75, PLAY_Y = 169, PLAY_W = 179;  // the play screen's place in it
constexpr uint64_t STEP_MS = 32;

}  // namespace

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
    SDL_Window* window =
        SDL_CreateWindow(idle ? "idle loop" : "least loop", 40, 40, WINDOW_W * scale,
                         WINDOW_H * scale, SDL_WINDOW_BORDERLESS);
    if (window == nullptr) return 1;
    // The first frame whole, so that the window shows.
    SDL_Surface* s = SDL_GetWindowSurface(window);
    if (s == nullptr) return 1;
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 40, 60, 40));
    SDL_UpdateWindowSurface(window);
    uint32_t frame = 0;
    uint64_t next = SDL_GetTicks64() + STEP_MS;
    for (;;) {
        SDL_Event e;
        const uint64_t now = SDL_GetTicks64();
        if (now < next && SDL_WaitEventTimeout(&e, int(next - now))) {
            if (e.type == SDL_QUIT) break;
            continue;
        }
        if (SDL_GetTicks64() < next) continue;
        next += STEP_MS;
        if (idle) continue;
        s = SDL_GetWindowSurface(window);
        if (s == nullptr) break;
        ++frame;
        SDL_Rect r{(PLAY_X + int(frame % PLAY_W)) * scale, PLAY_Y * scale, scale, scale};
        SDL_FillRect(s, &r, SDL_MapRGB(s->format, uint8_t(frame), uint8_t(frame * 3), 90));
        SDL_UpdateWindowSurfaceRects(window, &r, 1);
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
