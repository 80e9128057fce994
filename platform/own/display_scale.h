// The display scale: how many screen pixels each of the program's pixels takes, each way.
//
// Callers: the program's start (main), once each, before win_main; tests. The layer keeps
// working in the program's own pixels whatever the scale: window positions, sizes, mouse and
// screen coordinates are all in them; only the desktop sees the larger pixels.
#pragma once

namespace platform {

constexpr int DISPLAY_SCALE_MAX = 4;

// The display scale asked for: 1..DISPLAY_SCALE_MAX shows every pixel of the program as an
// N x N block of the screen's; 0 (the default) lets the layer choose when the first window
// appears: VORNIK_SCALE when it holds 1..4, else the desktop's (GDK_SCALE, else the X
// resource Xft.dpi / 96, rounded down), lowered until that window fits the screen's height.
void request_display_scale(int scale);

// The scale in use: 1 until the first native window is made, then the one chosen.
int display_scale();

}  // namespace platform
