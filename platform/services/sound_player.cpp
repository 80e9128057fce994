// sndPlaySoundA: one voice that plays a whole in-memory RIFF WAVE image (PCM, mono, 16 bits,
// 11025 Hz), once or looped, mixed into the backend's audio stream.
//
// The voice is shared with the backend's audio callback, which runs behind audio_lock(); every
// change to the voice takes that lock. Without an audio device the voice still keeps its
// timing from the backend's clock, so that SND_NOSTOP refuses for as long as a sound would
// be heard.
#include "platform/services/sound_player.h"

#include <algorithm>
#include <cstdint>

#include "platform/backend.h"
#include "platform/own/display_scale.h"
#include "platform/own/mute.h"
#include "platform/win/win_mm.h"

namespace {

// The image has no size of its own: the RIFF size field bounds the parse, and a size beyond
// this is taken for garbage rather than a sound (16 MiB is over 12 minutes of audio).
constexpr uint32_t MAX_RIFF_SIZE = 16u << 20;
constexpr uint32_t SAMPLE_RATE = 11025;  // the only rate the player takes

struct Voice {
    const uint8_t* samples;  // first byte of the little-endian 16-bit samples
    uint32_t frames;         // samples in the sound
    uint32_t position;       // next sample the stream takes
    uint64_t start_ms;       // backend clock when it started
    bool looped;             // repeats without a gap until stopped or replaced
    bool active;             // started and neither stopped nor used up
};

// untried: not opened yet; running; closed: closed while nothing sounded (see close_due),
// opened again for the next sound; none: no device (not tried again).
enum class Stream { untried, running, closed, none };

Voice voice;                      // the one voice; changed behind the audio lock
Stream stream = Stream::untried;  // the backend's audio stream, opened on first use

uint16_t le16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}
uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
bool tag_is(const uint8_t* p, const char* tag) {
    return p[0] == uint8_t(tag[0]) && p[1] == uint8_t(tag[1]) && p[2] == uint8_t(tag[2]) &&
           p[3] == uint8_t(tag[3]);
}

struct Wave {
    const uint8_t* samples;
    uint32_t frames;
};

// Checks the format chunk: plain PCM, one channel, 11025 Hz, 16 bits.
bool format_ok(const uint8_t* body, uint32_t size) {
    if (size < 16) return false;
    return le16(body) == 1 && le16(body + 2) == 1 && le32(body + 4) == SAMPLE_RATE &&
           le32(body + 8) == SAMPLE_RATE * 2 && le16(body + 12) == 2 && le16(body + 14) == 16;
}

// Reads a RIFF WAVE image without ever reading past the size its RIFF header gives.
bool parse_wave(const uint8_t* image, Wave* out) {
    if (!tag_is(image, "RIFF")) return false;
    const uint32_t riff_size = le32(image + 4);
    if (riff_size < 4 || riff_size > MAX_RIFF_SIZE) return false;
    if (!tag_is(image + 8, "WAVE")) return false;

    const uint64_t end = 8 + uint64_t(riff_size);
    uint64_t offset = 12;
    bool have_format = false;
    const uint8_t* data = nullptr;
    uint32_t data_size = 0;
    while (offset + 8 <= end) {
        const uint8_t* header = image + offset;
        const uint32_t size = le32(header + 4);
        const uint64_t body = offset + 8;
        if (size > end - body) return false;  // the chunk overruns the image
        if (tag_is(header, "fmt ")) {
            if (have_format || !format_ok(image + body, size)) return false;
            have_format = true;
        } else if (tag_is(header, "data")) {
            if (data) return false;
            data = image + body;
            data_size = size;
        }
        offset = body + size + (size & 1);  // chunks are padded to an even size
    }
    if (!have_format || !data) return false;
    if (data_size == 0 || (data_size & 1)) return false;  // whole 16-bit samples only
    out->samples = data;
    out->frames = data_size / 2;
    return true;
}

// The audio callback: the voice's samples, silence when nothing plays. Runs behind the lock.
void render(int16_t* out, int frames) {
    for (int i = 0; i < frames; ++i) {
        if (!voice.active) {
            out[i] = 0;
            continue;
        }
        out[i] = int16_t(le16(voice.samples + 2 * uint64_t(voice.position)));
        if (++voice.position >= voice.frames) {
            voice.position = 0;
            if (!voice.looped) voice.active = false;
        }
    }
}

bool muted = false;  // mute_audio(): the stream is never opened

bool program_inactive = false;  // audio_activity(false) came last
uint64_t quiet_since = 0;       // backend clock when the voice was last seen silent; 0: unknown

void open_stream() {
    if (stream != Stream::untried && stream != Stream::closed) return;
    stream = !muted && backend::audio_start(render) ? Stream::running : Stream::none;
    quiet_since = backend::ticks_ms();  // a fresh device stays at least its quiet time
}

// Milliseconds from `now` until the open device may be closed, if nothing new plays; -1: not
// while the voice plays as it does (a loop), or no device is open. An open device keeps waking
// to write silence even with nothing to play: it is closed once the voice has been silent for
// platform::AUDIO_QUIET_MS, and at once while the program is inactive.
int64_t close_due(uint64_t now) {
    if (stream != Stream::running) return -1;
    backend::audio_lock();
    const Voice v = voice;
    backend::audio_unlock();
    if (v.active) {
        if (v.looped) return -1;
        // The sound ends by then (rounded up, plus a callback's worth): the quiet time counts
        // from there, even when the next look comes later.
        quiet_since =
            now + (uint64_t(v.frames - v.position) * 1000 + SAMPLE_RATE - 1) / SAMPLE_RATE + 30;
    } else if (quiet_since == 0) {
        quiet_since = now;
    }
    const uint64_t due = quiet_since + (program_inactive ? 0 : platform::AUDIO_QUIET_MS);
    return due <= now ? 0 : int64_t(due - now);
}

void close_when_quiet() {
    if (stream != Stream::running || close_due(backend::ticks_ms()) != 0) return;
    backend::audio_stop();
    stream = Stream::closed;
}

bool playing() {
    if (stream == Stream::running) {
        backend::audio_lock();
        const bool active = voice.active;
        backend::audio_unlock();
        return active;
    }
    if (!voice.active) return false;
    if (voice.looped) return true;
    // No device: the sound lasts as long as its samples would take at 11025 per second.
    const uint64_t elapsed = backend::ticks_ms() - voice.start_ms;
    if (elapsed * SAMPLE_RATE < uint64_t(voice.frames) * 1000) return true;
    voice.active = false;
    return false;
}

void set_voice(const Voice& v) {
    if (stream == Stream::running) backend::audio_lock();
    voice = v;
    if (stream == Stream::running) backend::audio_unlock();
    quiet_since = v.active ? 0 : backend::ticks_ms();
}

}  // namespace

namespace platform {

bool sound_playing() {
    return playing();
}

void sound_player_reset() {
    set_voice(Voice{});
    if (stream == Stream::running) backend::audio_stop();
    stream = Stream::untried;
    muted = false;
    program_inactive = false;
    quiet_since = 0;
}

void audio_activity(bool active) {
    program_inactive = !active;
    if (active) {
        if (stream == Stream::closed) open_stream();  // before any sound is due
    } else {
        close_when_quiet();
    }
}

void audio_input() {
    if (stream == Stream::closed && !program_inactive) open_stream();
}

void audio_idle() {
    close_when_quiet();
}

int audio_wait_ms(int timeout_ms) {
    if (stream != Stream::running) return timeout_ms;  // no device to close: no clock to read
    const int64_t due = close_due(backend::ticks_ms());
    if (due < 0) return timeout_ms;
    const int left = int(std::min<int64_t>(due, INT32_MAX));
    return timeout_ms < 0 ? left : std::min(left, timeout_ms);
}

void mute_audio() {
    muted = true;
}

}  // namespace platform

namespace win {

// SND_ASYNC is how the program always plays; a call without it plays asynchronously too.
// SND_NODEFAULT changes nothing: no default sound is ever played in place of a refused one.
BOOL sndPlaySoundA(LPCSTR sound, UINT flags) {
    if (!sound) {
        set_voice(Voice{});
        return TRUE;
    }
    if (!(flags & SND_MEMORY)) return FALSE;  // only images in memory: no files, no aliases
    Wave wave;
    if (!parse_wave(reinterpret_cast<const uint8_t*>(sound), &wave)) return FALSE;
    if ((flags & SND_NOSTOP) && playing()) return FALSE;
    open_stream();  // a device closed for quiet opens again for the sound
    set_voice(
        Voice{wave.samples, wave.frames, 0, backend::ticks_ms(), (flags & SND_LOOP) != 0, true});
    return TRUE;
}

}  // namespace win
