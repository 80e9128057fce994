// The browser backend's clock, audio stream and address opener.
//
// Audio: a WebAudio context at the player's own rate, pulling from the player's render through
// a script processor on the page's thread, so that no lock is needed (the page's handlers run
// only while the program waits). Browsers start a context only after the player has pressed a
// key, clicked or touched: the page resumes it at the first such event (page/vornik.js).
#include <emscripten.h>

#include <cstring>

#include "platform/backend.h"

// clang-format off
EM_JS(double, page_clock_ms, (), { return performance.timeOrigin + performance.now(); });
EM_JS(int, page_audio_start, (int rate, int frames), {
    return VORNIK_PAGE.audio_start(rate, frames) ? 1 : 0;
});
EM_JS(void, page_audio_stop, (), { VORNIK_PAGE.audio_stop(); });
EM_JS(void, page_open, (const char* address), {
    window.open(VORNIK_PAGE.address(UTF8ToString(address)), "_blank", "noopener");
});
// clang-format on

namespace {

constexpr int CHUNK_FRAMES = 512;  // per pull: 46 ms at 11025 Hz
int16_t chunk[CHUNK_FRAMES];
backend::AudioRender render = nullptr;
bool device_failed = false;

}  // namespace

// The page's script processor asks for `frames` samples (at most CHUNK_FRAMES) and reads them
// from the returned buffer.
extern "C" EMSCRIPTEN_KEEPALIVE const int16_t* web_audio_render(int frames) {
    if (frames > CHUNK_FRAMES) frames = CHUNK_FRAMES;
    if (render) {
        render(chunk, frames);
    } else {
        std::memset(chunk, 0, sizeof chunk);
    }
    return chunk;
}

namespace backend {

// Milliseconds since the epoch: never going back within a page, and different at each start,
// so that the game's seed is.
uint64_t ticks_ms() {
    return uint64_t(page_clock_ms());
}

bool audio_start(AudioRender r) {
    if (device_failed || !r) return false;
    if (!page_audio_start(AUDIO_RATE, CHUNK_FRAMES)) {
        device_failed = true;
        return false;
    }
    render = r;
    return true;
}

void audio_stop() {
    render = nullptr;
    page_audio_stop();
}

void audio_lock() {}
void audio_unlock() {}

bool open_address(const char* address) {
    if (!address) return false;
    page_open(address);
    return true;
}

}  // namespace backend
