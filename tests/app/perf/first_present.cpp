// A preload library for the measurements (measure, key_latency, side_by_side): it notes when
// the program shows frames, without the program's help. Loaded with LD_PRELOAD, it stands in
// front of SDL's SDL_UpdateWindowSurface and SDL_UpdateWindowSurfaceRects, the calls that put a
// finished frame on the screen, and passes every call on. After the first one it writes the
// wall-clock time in nanoseconds to the file named by VORNIK_FIRST_PRESENT_FILE; with
// VORNIK_PRESENT_LOG it appends the CLOCK_MONOTONIC time in nanoseconds of every present to
// that file, one a line.
//
// SDL's own header is not needed: only the calls' shapes.
#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

using update_fn = int (*)(void*);
using update_rects_fn = int (*)(void*, const void*, int);
bool noted = false;
int log_fd = -2;  // -2: not opened yet; -1: no log

void note_first() {
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    const char* path = std::getenv("VORNIK_FIRST_PRESENT_FILE");
    if (!path) return;
    if (FILE* f = std::fopen(path, "w")) {
        std::fprintf(f, "%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        std::fclose(f);
    }
}

void log_present() {
    if (log_fd == -2) {
        const char* path = std::getenv("VORNIK_PRESENT_LOG");
        log_fd = path ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
    }
    if (log_fd < 0) return;
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    char line[32];
    const int n = std::snprintf(line, sizeof line, "%lld\n",
                                static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    ssize_t ignored = write(log_fd, line, size_t(n));  // one write: a reader never sees half
    (void)ignored;
}

void presented(int result) {
    if (result != 0) return;
    if (!noted) {
        noted = true;
        note_first();
    }
    log_present();
}

}  // namespace

extern "C" int SDL_UpdateWindowSurface(void* window) {
    static update_fn real =
        reinterpret_cast<update_fn>(dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface"));
    if (!real) return -1;
    const int result = real(window);  // the frame is on the screen once this returns
    presented(result);
    return result;
}

extern "C" int SDL_UpdateWindowSurfaceRects(void* window, const void* rects, int count) {
    static update_rects_fn real =
        reinterpret_cast<update_rects_fn>(dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects"));
    if (!real) return -1;
    const int result = real(window, rects, count);
    presented(result);
    return result;
}
