// A preload library for the measurement (measure): it notes when the program first shows a
// frame, without the program's help. Loaded with LD_PRELOAD, it stands in front of SDL's
// SDL_UpdateWindowSurface, the call that puts a finished frame on the screen, passes every
// call on, and after the first one writes the wall-clock time in nanoseconds to the file
// named by VORNIK_FIRST_PRESENT_FILE.
//
// SDL's own header is not needed: only the call's shape (a window pointer in, an int out).
#include <dlfcn.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>

namespace {

using update_fn = int (*)(void*);
bool noted = false;

void note_now() {
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    const char* path = std::getenv("VORNIK_FIRST_PRESENT_FILE");
    if (!path) return;
    if (FILE* f = std::fopen(path, "w")) {
        std::fprintf(f, "%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        std::fclose(f);
    }
}

}  // namespace

extern "C" int SDL_UpdateWindowSurface(void* window) {
    static update_fn real =
        reinterpret_cast<update_fn>(dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface"));
    if (!real) return -1;
    const int result = real(window);  // the frame is on the screen once this returns
    if (!noted && result == 0) {
        noted = true;
        note_now();
    }
    return result;
}
