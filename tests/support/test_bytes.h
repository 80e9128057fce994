// A whole RIFF WAVE image for tests that hand the one-voice player a sound of their own:
// PCM, mono, 11025 Hz, 16 bits, `samples` long. The samples are a square tone of `amplitude`
// that changes sign every `half_period` samples; an amplitude of 0 gives silence.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace test_support {

inline std::vector<uint8_t> square_wave(size_t samples, int half_period, int16_t amplitude) {
    std::vector<uint8_t> w(44 + 2 * samples);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) w[at + i] = uint8_t(v >> (8 * i));
    };
    auto put16 = [&](size_t at, uint16_t v) {
        w[at] = uint8_t(v);
        w[at + 1] = uint8_t(v >> 8);
    };
    std::memcpy(&w[0], "RIFF", 4);
    put32(4, uint32_t(w.size() - 8));
    std::memcpy(&w[8], "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);      // PCM
    put16(22, 1);      // mono
    put32(24, 11025);  // samples per second
    put32(28, 22050);  // bytes per second
    put16(32, 2);      // block align
    put16(34, 16);     // bits per sample
    std::memcpy(&w[36], "data", 4);
    put32(40, uint32_t(2 * samples));
    for (size_t i = 0; i < samples; ++i) {
        const int16_t v = (i / size_t(half_period)) % 2 ? amplitude : int16_t(-amplitude);
        put16(44 + 2 * i, uint16_t(v));
    }
    return w;
}

}  // namespace test_support
