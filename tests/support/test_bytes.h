// Bytes for tests that hand the program or the layer an image of their own: little-endian
// fields written into a buffer, and whole RIFF WAVE images (PCM, mono, 11025 Hz, 16 bits) for
// the one-voice player. Pictures in memory are dib.h's. Header only: test programs that link no
// test library (the SDL probe) take it too.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace test_bytes {

inline void put16(uint8_t* at, uint16_t v) {
    at[0] = uint8_t(v);
    at[1] = uint8_t(v >> 8);
}
inline void put32(uint8_t* at, uint32_t v) {
    put16(at, uint16_t(v));
    put16(at + 2, uint16_t(v >> 16));
}
inline void put16(std::vector<uint8_t>& bytes, size_t at, uint16_t v) {
    put16(bytes.data() + at, v);
}
inline void put32(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
    put32(bytes.data() + at, v);
}

// Offsets of the fields in the image wav_image builds: one "fmt " chunk of 16 bytes, then the
// "data" chunk.
constexpr size_t WAV_RIFF_SIZE = 4, WAV_WAVE_TAG = 8, WAV_FMT_TAG = 12, WAV_FMT_SIZE = 16,
                 WAV_FORMAT = 20, WAV_CHANNELS = 22, WAV_RATE = 24, WAV_BYTE_RATE = 28,
                 WAV_BLOCK = 32, WAV_BITS = 34, WAV_DATA_TAG = 36, WAV_DATA_SIZE = 40,
                 WAV_SAMPLES = 44;

// A whole WAVE image of `samples` samples; sample i is sample_at(i).
template <class SampleAt>
std::vector<uint8_t> wav_image(size_t samples, SampleAt sample_at) {
    std::vector<uint8_t> w(WAV_SAMPLES + 2 * samples);
    std::memcpy(&w[0], "RIFF", 4);
    put32(w, WAV_RIFF_SIZE, uint32_t(w.size() - 8));
    std::memcpy(&w[WAV_WAVE_TAG], "WAVEfmt ", 8);
    put32(w, WAV_FMT_SIZE, 16);
    put16(w, WAV_FORMAT, 1);    // PCM
    put16(w, WAV_CHANNELS, 1);  // mono
    put32(w, WAV_RATE, 11025);  // samples per second
    put32(w, WAV_BYTE_RATE, 22050);
    put16(w, WAV_BLOCK, 2);
    put16(w, WAV_BITS, 16);
    std::memcpy(&w[WAV_DATA_TAG], "data", 4);
    put32(w, WAV_DATA_SIZE, uint32_t(2 * samples));
    for (size_t i = 0; i < samples; ++i) put16(w, WAV_SAMPLES + 2 * i, uint16_t(sample_at(i)));
    return w;
}

// A square tone of `amplitude` that changes sign every `half_period` samples, starting at
// -amplitude; an amplitude of 0 gives silence.
inline std::vector<uint8_t> square_wave(size_t samples, int half_period, int16_t amplitude) {
    return wav_image(samples, [&](size_t i) {
        return (i / size_t(half_period)) % 2 ? amplitude : int16_t(-amplitude);
    });
}

// Sample i is value + i * step (wrapping at 16 bits), so that a recorded stream tells which
// sound played and where in it.
inline std::vector<uint8_t> ramp_wave(size_t samples, int16_t value, int16_t step = 0) {
    return wav_image(samples, [&](size_t i) { return int16_t(value + int32_t(i) * step); });
}

}  // namespace test_bytes
