// The eight sound effects, synthesised like an old sound chip: pulse and soft-square tones,
// a triangle bass and 15-bit shift-register noise, at 11025 Hz, 16-bit mono.
//
// The two loops (clear, danger) are built from segments that each hold a whole number of
// cycles of every tone in them and start at phase 0, so each segment, and the loop itself,
// begins and ends on a zero crossing: played end to start they join without a click. The
// one-shot sounds start from silence and fade to silence.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/assetgen/assets.h"

namespace {

constexpr int RATE = 11025;
constexpr double PI = 3.14159265358979323846;
constexpr double TAU = 2 * PI;

using signal = std::vector<double>;

int samples_for(double seconds) {
    return int(std::lround(seconds * RATE));
}
double note(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12);
}

// Waves of a phase in cycles; each is 0 at phase 0 and rising.
double soft_square(double cycles, double hardness) {
    return std::tanh(hardness * std::sin(TAU * cycles)) / std::tanh(hardness);
}
double triangle(double cycles) {
    return 2 / PI * std::asin(std::sin(TAU * cycles));
}
// A pulse of `duty`, built from its harmonics below the Nyquist limit so it does not alias.
double pulse(double cycles, double frequency, double duty) {
    double v = 0;
    for (int n = 1; n * frequency < RATE / 2.0 - 300; ++n)
        v += 2 / (n * PI) * std::sin(n * PI * duty) * std::cos(n * TAU * (cycles - duty / 2));
    return v * 1.3;
}

// 15-bit noise as an old chip makes it: a shift register clocked at `clock` Hz.
struct noise {
    uint32_t reg = 1;
    double phase = 0;  // clocks, fractional
    double value = 1;
    double next(double clock) {
        phase += clock / RATE;
        while (phase >= 1) {
            phase -= 1;
            uint32_t bit = (reg ^ (reg >> 1)) & 1;
            reg = (reg >> 1) | (bit << 14);
            value = (reg & 1) ? 1 : -1;
        }
        return value;
    }
};

// Attack, then an exponential decay with time constant `tau`, then a short release to 0 at
// `length`; t and all times in seconds.
double envelope(double t, double length, double attack, double tau, double release) {
    if (t < 0 || t >= length) return 0;
    double a = t < attack ? t / attack : 1;
    double d = tau > 0 ? std::exp(-(t - std::min(t, attack)) / tau) : 1;
    double r = t > length - release ? (length - t) / release : 1;
    return a * d * r;
}

// 0 before a, rising to 1 at b, held, falling to 0 from c to d.
double window(double t, double a, double b, double c, double d) {
    if (t <= a || t >= d) return 0;
    if (t < b) return (t - a) / (b - a);
    if (t > c) return (d - t) / (d - c);
    return 1;
}

// A tone with a phase accumulator, for notes that glide.
struct voice {
    double phase = 0;  // cycles
    double step(double frequency) {
        double p = phase;
        phase += frequency / RATE;
        return p;
    }
};

// One note of a melody, added into `out` at `start` (seconds).
enum class wave { pulse_eighth, pulse_quarter, square, soft, tri };
void add_note(signal& out, double start, double length, double frequency, wave w, double gain,
              double tau, double vibrato = 0, double glide = 0) {
    voice v;
    const int first = samples_for(start), count = samples_for(length);
    for (int i = 0; i < count && first + i < int(out.size()); ++i) {
        double t = double(i) / RATE;
        double f = frequency * std::pow(2.0, (glide * t / length) / 12) *
                   (1 + vibrato * std::sin(TAU * 5.5 * t) * std::min(1.0, t / 0.15));
        double c = v.step(f);
        double s = 0;
        switch (w) {
            case wave::pulse_eighth:
                s = pulse(c, f, 0.125);
                break;
            case wave::pulse_quarter:
                s = pulse(c, f, 0.25);
                break;
            case wave::square:
                s = pulse(c, f, 0.5);
                break;
            case wave::soft:
                s = soft_square(c, 2.5);
                break;
            case wave::tri:
                s = triangle(c);
                break;
        }
        out[size_t(first + i)] += gain * s * envelope(t, length, 0.004, tau, 0.012);
    }
}

// Scales to `peak` of full scale, softly limited, and writes the RIFF WAVE image.
bytes wav(const signal& s, double peak) {
    double top = 1e-9;
    for (double v : s) top = std::max(top, std::abs(v));
    bytes b;
    const uint32_t data = uint32_t(s.size() * 2);
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(t[i]));
    };
    tag("RIFF");
    put32(b, 36 + data);
    tag("WAVE");
    tag("fmt ");
    put32(b, 16);
    put16(b, 1);  // PCM
    put16(b, 1);  // mono
    put32(b, RATE);
    put32(b, RATE * 2);  // bytes per second
    put16(b, 2);         // bytes per sample
    put16(b, 16);
    tag("data");
    put32(b, data);
    for (double v : s) {
        double x = std::tanh(1.2 * v / top) / std::tanh(1.2) * peak;
        put16(b, uint16_t(int16_t(std::lround(x * 32767))));
    }
    return b;
}

// ---- The effects ----------------------------------------------------------------------

// The cursor moved: a short high tick that drops a little in pitch.
signal move_sound() {
    signal s(size_t(samples_for(0.154)));
    voice v;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / RATE;
        double f = 1320 - 5000 * std::min(t, 0.05);
        s[i] = soft_square(v.step(f), 1.6) * envelope(t, 0.07, 0.0015, 0.012, 0.01);
    }
    return s;
}

// A swap started: a swish of noise whose colour rises and falls, over a quick upward sweep.
signal swap_sound() {
    signal s(size_t(samples_for(0.160)));
    noise n;
    voice v;
    double low = 0;
    const double length = double(s.size()) / RATE;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / RATE, u = t / length;
        double bell = std::sin(PI * u);
        double clock = 3000 + 9000 * std::sin(PI * u);
        double cutoff = 0.15 + 0.5 * std::sin(PI * std::min(1.0, u * 1.3));
        low += cutoff * (n.next(clock) - low);
        double sweep = soft_square(v.step(380 + 1400 * u), 2) * 0.22 * (1 - u);
        s[i] = (0.8 * low + sweep) * bell * bell;
    }
    return s;
}

// Adds one segment of a loop: tones at `frequencies`, each rounded to a whole number of cycles
// in `count` samples and started at phase 0, shaped by `shape(u)` for u = 0..1 across it.
template <typename Shape>
void loop_segment(signal& out, int first, int count, const std::vector<double>& frequencies,
                  const std::vector<double>& gains, double hardness, Shape shape) {
    for (size_t k = 0; k < frequencies.size(); ++k) {
        const long cycles = std::lround(frequencies[k] * count / RATE);
        for (int i = 0; i < count; ++i) {
            double c = double(cycles) * i / count;
            double u = double(i) / count;
            double w = hardness > 0 ? soft_square(c, hardness) : std::sin(TAU * c);
            out[size_t(first + i)] += gains[k] * w * shape(u);
        }
    }
}

// Panels near the top: an urgent two-tone alarm, high-low-high-low, looped.
signal danger_sound() {
    constexpr int SEGMENT = 1840, SEGMENTS = 4;  // 4 x 0.1669 s = 0.6676 s
    signal s(size_t(SEGMENT * SEGMENTS));
    for (int k = 0; k < SEGMENTS; ++k) {
        double f = k % 2 == 0 ? note(84) : note(79);  // C6, G5
        loop_segment(s, k * SEGMENT, SEGMENT, {f, 2 * f}, {1.0, 0.18}, 2.2, [](double u) {
            double swell = 1 - 0.25 * u;
            return u > 0.86 ? swell * (0.35 + 0.65 * (1 - u) / 0.14) : swell;
        });
    }
    return s;
}

// A clear runs: sparkling arpeggios over C, A minor, F and G, up and down, looped.
signal clear_sound() {
    constexpr int NOTE = 725, NOTES = 24;  // 24 x 65.8 ms = 1.5782 s
    static const int CHORDS[4][3] = {{72, 76, 79}, {69, 72, 76}, {65, 69, 72}, {67, 71, 74}};
    signal s(size_t(NOTE * NOTES));
    for (int i = 0; i < NOTES; ++i) {
        const int* c = CHORDS[i / 6];
        static const int ORDER[6] = {0, 1, 2, 3, 2, 1};  // 3: the root an octave up
        int step = ORDER[i % 6];
        double f = note(step == 3 ? c[0] + 12 : c[step]);
        loop_segment(s, i * NOTE, NOTE, {f, 2 * f, 3 * f}, {1.0, 0.35, 0.22}, 1.6,
                     [](double u) { return std::exp(-u * 2.6); });
        // A glint two octaves up on every other note.
        if (i % 2 == 0)
            loop_segment(s, i * NOTE, NOTE, {4 * f}, {0.25}, 0,
                         [](double u) { return std::exp(-u * 7); });
    }
    return s;
}

// Game start and the all-clear bonus: a bright rising fanfare ending on a held high C.
signal fanfare_sound() {
    signal s(size_t(samples_for(1.367)));
    struct step {
        double at, length;
        int midi;
    };
    const step LEAD[] = {{0.00, 0.08, 67}, {0.08, 0.08, 72}, {0.16, 0.08, 76}, {0.24, 0.16, 79},
                         {0.40, 0.08, 76}, {0.48, 0.08, 79}, {0.56, 0.80, 84}};
    for (const step& n : LEAD)
        add_note(s, n.at, n.length, note(n.midi), wave::pulse_quarter, 0.55,
                 n.length > 0.5 ? 0.5 : 0.2, n.length > 0.5 ? 0.006 : 0);
    const step HARMONY[] = {{0.24, 0.16, 76}, {0.48, 0.08, 76}, {0.56, 0.80, 79}};
    for (const step& n : HARMONY)
        add_note(s, n.at, n.length, note(n.midi), wave::pulse_eighth, 0.28,
                 n.length > 0.5 ? 0.5 : 0.2, n.length > 0.5 ? 0.006 : 0);
    const step BASS[] = {{0.00, 0.24, 48}, {0.24, 0.32, 55}, {0.56, 0.80, 48}};
    for (const step& n : BASS) add_note(s, n.at, n.length, note(n.midi), wave::tri, 0.6, 0.6);
    return s;
}

// The player declines to continue: a slow phrase falling by half steps, the last note sagging.
signal game_over_sound() {
    signal s(size_t(samples_for(1.004)));
    const int MIDI[4] = {67, 66, 65, 64};
    for (int i = 0; i < 4; ++i) {
        bool last = i == 3;
        double at = 0.2 * i, length = last ? 0.4 : 0.19;
        add_note(s, at, length, note(MIDI[i]), wave::square, 0.5, last ? 0.5 : 0.35,
                 last ? 0.012 : 0, last ? -3 : -0.4);
        add_note(s, at, length, note(MIDI[i] - 24), wave::tri, 0.55, 0.5, 0, last ? -3 : -0.4);
    }
    return s;
}

// The continue prompt opens: a phrase that climbs and stops on an open, rising note, as if
// asking.
signal continue_sound() {
    signal s(size_t(samples_for(1.059)));
    struct step {
        double at, length;
        int midi;
        double glide;
    };
    const step LEAD[] = {{0.00, 0.10, 67, 0},
                         {0.10, 0.10, 72, 0},
                         {0.20, 0.10, 76, 0},
                         {0.36, 0.14, 74, 0},
                         {0.50, 0.55, 81, 1.0}};
    for (const step& n : LEAD)
        add_note(s, n.at, n.length, note(n.midi), wave::pulse_quarter, 0.5,
                 n.length > 0.3 ? 0.45 : 0.15, n.length > 0.3 ? 0.008 : 0, n.glide);
    add_note(s, 0.00, 0.30, note(48), wave::tri, 0.55, 0.4);
    add_note(s, 0.36, 0.69, note(50), wave::tri, 0.55, 0.5);
    return s;
}

// The field topped out: the stack crumbles in falling knocks that come faster and faster,
// over a long sliding groan, and ends in a low rumble.
signal topped_out_sound() {
    signal s(size_t(samples_for(2.948)));
    const double length = double(s.size()) / RATE;
    noise n, deep;
    voice groan;
    double low = 0, rumble = 0, rumble_low = 0;
    // Knock times: the gaps shrink from 0.22 s toward 0.06 s.
    std::vector<double> knocks;
    for (double t = 0, gap = 0.22; t < 1.7; t += gap, gap = std::max(0.06, gap * 0.86))
        knocks.push_back(t);
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / RATE;
        double v = 0;
        // Knocks: a short noise burst and a dropping tone, each one lower than the last.
        for (size_t k = 0; k < knocks.size(); ++k) {
            double dt = t - knocks[k];
            if (dt < 0 || dt > 0.12) continue;
            double pitch = note(76 - 2.2 * double(k));
            v += 0.45 * soft_square(pitch * dt - 2 * pitch * dt * dt, 2) *
                 envelope(dt, 0.12, 0.002, 0.03, 0.01);
        }
        low += 0.35 * (n.next(2500 + 4000 * std::max(0.0, 1 - t / 2)) - low);
        double crumble = 0;
        for (size_t k = 0; k < knocks.size(); ++k) {
            double dt = t - knocks[k];
            if (dt >= 0 && dt < 0.08) crumble += std::min(1.0, dt / 0.003) * std::exp(-dt / 0.02);
        }
        v += 0.35 * low * std::min(1.0, crumble);
        // The groan slides from 330 Hz down to 41 Hz with a slow wobble.
        double f =
            330 * std::pow(41.0 / 330, std::min(1.0, t / 2.4)) * (1 + 0.03 * std::sin(TAU * 6 * t));
        v += 0.3 * soft_square(groan.step(f), 1.5) * envelope(t, length, 0.05, 0, 0.5) *
             std::min(1.0, t / 0.4);
        // The rumble at the end.
        rumble += 0.06 * (deep.next(420) - rumble);
        rumble_low += 0.08 * (rumble - rumble_low);
        v += 1.4 * rumble_low * window(t, 1.5, 2.0, length - 0.7, length);
        s[i] = v;
    }
    return s;
}

}  // namespace

std::vector<asset_file> make_sounds() {
    // Peaks: the move tick is kept quieter than the rest, as it plays on every step.
    return {
        {"move.wav", wav(move_sound(), 0.42)},
        {"swap.wav", wav(swap_sound(), 0.55)},
        {"clear.wav", wav(clear_sound(), 0.55)},
        {"danger.wav", wav(danger_sound(), 0.5)},
        {"gameover.wav", wav(game_over_sound(), 0.62)},
        {"fanfare.wav", wav(fanfare_sound(), 0.62)},
        {"continue.wav", wav(continue_sound(), 0.6)},
        {"toppedout.wav", wav(topped_out_sound(), 0.65)},
    };
}
