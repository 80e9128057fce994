// The headless backend's clock, audio stream and address opener.
#include <cstring>
#include <mutex>

#include "platform/backend.h"
#include "platform/headless/headless_clock.h"

namespace {

// Time here is a millisecond counter that moves when advance_ms() or skip_ms() adds to it, and
// advancing it is what drives the sound. advance_ms() converts the elapsed time to frames, pulls
// them from the render stored by audio_start() and appends them to the recording. The render
// pointer is changed and called under audio_mutex.
uint64_t clock_ms;                            // the virtual clock
backend::AudioRender audio_render = nullptr;  // the player's render, once the stream is open
bool audio_device = true;                     // audio_start() finds a device
uint64_t frame_carry;                         // ms x rate not yet turned into whole frames
std::mutex audio_mutex;                       // the device lock
char address[2048];                           // last address opened
bool opener_present = true;                   // set_opener

std::vector<int16_t>& recorded() {
    static std::vector<int16_t> frames;
    return frames;
}

}  // namespace

namespace backend {

uint64_t ticks_ms() {
    return clock_ms;
}

bool audio_start(AudioRender render) {
    if (!audio_device || !render) return false;
    audio_lock();
    audio_render = render;
    // A remainder left by an earlier stream must not add a frame to this one.
    frame_carry = 0;
    audio_unlock();
    return true;
}

void audio_stop() {
    // std::mutex is not recursive, so the render, which runs with this lock held, must not start
    // or stop the stream itself.
    audio_lock();
    audio_render = nullptr;
    audio_unlock();
}

void audio_lock() {
    audio_mutex.lock();
}
void audio_unlock() {
    audio_mutex.unlock();
}

bool open_address(const char* target) {
    if (!target || !opener_present) return false;
    // Up to 2047 characters are kept; strncpy writes no terminator when the target is longer,
    // hence the next line.
    std::strncpy(address, target, sizeof address - 1);
    address[sizeof address - 1] = '\0';
    return true;
}

}  // namespace backend

namespace headless {

void advance_ms(uint64_t ms) {
    clock_ms += ms;
    if (!audio_render) return;
    // At 11025 frames a second, 10 ms adds 110250: 110 frames and 250 carried. The fourth such
    // call reaches 111000 and gives 111 frames, so short steps lose nothing.
    frame_carry += ms * backend::AUDIO_RATE;
    uint64_t frames = frame_carry / 1000;
    frame_carry %= 1000;
    int16_t chunk[512];
    while (frames > 0) {
        const int n = frames < 512 ? int(frames) : 512;
        // The lock is taken for each chunk of at most 512 frames; one second is 21 full chunks and
        // one of 273.
        backend::audio_lock();
        audio_render(chunk, n);
        backend::audio_unlock();
        recorded().insert(recorded().end(), chunk, chunk + n);
        frames -= uint64_t(n);
    }
}

uint64_t now_ms() {
    return clock_ms;
}

void skip_ms(uint64_t ms) {
    clock_ms += ms;
}

const std::vector<int16_t>& audio_recorded() {
    return recorded();
}
void audio_clear() {
    recorded().clear();
}
bool audio_open() {
    return audio_render != nullptr;
}

void set_audio_device(bool present) {
    audio_device = present;
    if (!present) {
        backend::audio_lock();
        audio_render = nullptr;
        backend::audio_unlock();
    }
}

const char* opened_address() {
    return address;
}

void set_opener(bool present) {
    opener_present = present;
}

}  // namespace headless
