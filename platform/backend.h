// The backend: the small native interface under the platform layer.
//
// Two backends implement it, one per folder: sdl/ (the real one: SDL2, X11 SHAPE, SDL2_ttf)
// and headless/ (tests: virtual clock, injected input, frames and audio in memory). A program
// links exactly one. Only the platform layer calls these functions.
#pragma once

#include <cstdint>

namespace backend {

// ---- Clock ---------------------------------------------------------------------------------
uint64_t ticks_ms();  // milliseconds since an arbitrary start, never going back

// ---- Audio ---------------------------------------------------------------------------------
// The layer's one-voice player fills `frames` mono 16-bit samples at AUDIO_RATE per call.
constexpr int AUDIO_RATE = 11025;
using AudioRender = void (*)(int16_t* out, int frames);
// Opens the audio stream once and starts pulling from `render`. Returns false when there is
// no device: the program then runs silently (the player still keeps its voice's timing).
bool audio_start(AudioRender render);
// The render callback runs behind this lock; the player takes it to change its voice.
void audio_lock();
void audio_unlock();

// ---- Shell ---------------------------------------------------------------------------------
// Opens an address with the desktop's handler, with an argument vector and no shell.
bool open_address(const char* address);

// Windows, events, cursor and capture: declared below by the layer's window code.

}  // namespace backend
