// The display scale: chosen once, when the first native window is made, and the conversions
// between the program's pixels and the screen's.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/own/display_scale.h"
#include "platform/windowing/window_internal.h"

namespace platform {
namespace {

int requested = 0;  // request_display_scale's; 0: the layer's choice
int chosen = 0;     // 0 until decide_display_scale

}  // namespace

int exact_scale(const char* text) {
    if (!text || text[0] < '1' || text[0] > '0' + DISPLAY_SCALE_MAX || text[1] != 0) return 0;
    return text[0] - '0';
}

int desktop_scale(const char* text) {
    if (!text || !*text) return 0;
    char* end = nullptr;
    long value = strtol(text, &end, 10);
    if (*end != 0 || value < 1) return 0;
    return value > DISPLAY_SCALE_MAX ? DISPLAY_SCALE_MAX : int(value);
}

int choose_display_scale(const ScaleFacts& f) {
    if (f.requested >= 1 && f.requested <= DISPLAY_SCALE_MAX) return f.requested;
    if (int own = exact_scale(f.vornik_scale)) return own;
    // The desktop's scale: GTK's variable, else the fonts' resolution over the usual 96 dpi.
    int scale = desktop_scale(f.gdk_scale);
    if (scale == 0) scale = f.xft_dpi >= 96 ? f.xft_dpi / 96 : 1;
    if (scale > DISPLAY_SCALE_MAX) scale = DISPLAY_SCALE_MAX;
    // A window taller than the screen could not be played: a smaller scale then.
    if (f.screen_height > 0) {
        while (scale > 1 && f.window_height * scale > f.screen_height) --scale;
    }
    return scale;
}

void decide_display_scale(int window_height) {
    if (chosen) return;
    ScaleFacts f{};
    f.requested = requested;
    f.vornik_scale = getenv("VORNIK_SCALE");
    f.gdk_scale = getenv("GDK_SCALE");
    f.window_height = window_height;
    if (!requested && f.vornik_scale && *f.vornik_scale && !exact_scale(f.vornik_scale)) {
        fprintf(stderr, "vornik: VORNIK_SCALE=%s is not a scale from 1 to %d; ignored\n",
                f.vornik_scale, DISPLAY_SCALE_MAX);
    }
    if (!requested && !exact_scale(f.vornik_scale)) {
        backend::Density d = backend::desktop_density();
        f.xft_dpi = d.xft_dpi;
        f.screen_height = d.screen_height;
    }
    chosen = choose_display_scale(f);
}

void reset_display_scale() {
    chosen = 0;
}

int to_program(int screen) {
    const int n = display_scale();
    return screen >= 0 ? screen / n : -((-screen + n - 1) / n);
}

void scale_mask(const std::vector<uint8_t>& mask, int width, int height, int n,
                std::vector<uint8_t>* out) {
    out->resize(size_t(width) * size_t(n) * size_t(height) * size_t(n));
    uint8_t* to = out->data();
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = mask.data() + size_t(y) * size_t(width);
        uint8_t* first = to;
        for (int x = 0; x < width; ++x) {
            for (int i = 0; i < n; ++i) *to++ = row[x];
        }
        for (int i = 1; i < n; ++i, to += size_t(width) * size_t(n)) {
            std::copy(first, first + size_t(width) * size_t(n), to);
        }
    }
}

void request_display_scale(int scale) {
    requested = scale >= 1 && scale <= DISPLAY_SCALE_MAX ? scale : 0;
}

int display_scale() {
    return chosen ? chosen : 1;
}

}  // namespace platform
