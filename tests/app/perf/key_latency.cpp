// Key to presented frame, for key_latency: sends arrow keys to the display through XTEST, Left
// and Right in turn (so the cursor moves every time), and reads when the program presented its
// next frame from the log that the preload library (first_present.cpp) appends to, one
// CLOCK_MONOTONIC time in nanoseconds per present. Prints each sample in milliseconds.
//
//   key_latency LOG SAMPLES
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

long long now_ns() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

// The last time in the log, 0 when it has none.
long long last_present(const char* log) {
    FILE* f = std::fopen(log, "r");
    if (f == nullptr) return 0;
    long long t = 0, v = 0;
    while (std::fscanf(f, "%lld", &v) == 1) t = v;
    std::fclose(f);
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const char* log = argv[1];
    const int samples = std::atoi(argv[2]);
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) return 1;
    const KeyCode keys[2] = {XKeysymToKeycode(d, XK_Left), XKeysymToKeycode(d, XK_Right)};
    std::mt19937 random(20261222);
    int missed = 0;
    for (int i = 0; i < samples; ++i) {
        // A random phase against the program's 32 ms step.
        usleep(useconds_t(60000 + random() % 40000));
        const long long before = last_present(log);
        const long long sent = now_ns();
        XTestFakeKeyEvent(d, keys[i % 2], True, 0);
        XFlush(d);
        long long shown = 0;
        while (now_ns() - sent < 500000000LL) {
            const long long t = last_present(log);
            if (t != before && t > sent) {
                shown = t;
                break;
            }
            usleep(200);
        }
        XTestFakeKeyEvent(d, keys[i % 2], False, 0);
        XFlush(d);
        if (shown == 0) {
            ++missed;
            continue;
        }
        std::printf("%.2f\n", double(shown - sent) / 1e6);
        std::fflush(stdout);
    }
    XCloseDisplay(d);
    if (missed)
        std::fprintf(stderr, "key_latency: %d keys showed no new frame within 500 ms\n", missed);
    return 0;
}
