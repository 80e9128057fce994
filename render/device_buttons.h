// The device's drawn buttons on the skin: the D-pad's four arms, SWAP and NEXT. For each, the
// part of the frame window that a press hits, and the rectangle that its pressed picture
// covers while it is held. The pressed pictures are resource "VORNIK" 103: one 8-bit
// bottom-up BMP with the skin's colour table, the pictures one under the other from its top,
// each at x 0.
//
// Read by the frame window (app/), which hit-tests presses and paints the pressed picture over
// the skin, and by the asset generator (tools/assetgen), which draws the pictures. Nothing here
// calls anything.
#pragma once

enum DeviceButton : int {
    DEVICE_UP,
    DEVICE_DOWN,
    DEVICE_LEFT,
    DEVICE_RIGHT,
    DEVICE_SWAP,
    DEVICE_NEXT,
    DEVICE_BUTTON_COUNT,
};

struct DeviceButtonPlace {
    int hit_left, hit_top, hit_right, hit_bottom;  // frame pixels, right and bottom excluded
    bool round;                                    // hit inside the circle the rectangle bounds
    int x, y, width, height;                       // the pressed picture's place in the frame
    int picture_top;                               // its first row in the pressed pictures
};

constexpr int PRESSED_RESOURCE_ID = 103;
constexpr int PRESSED_WIDTH = 52;    // the pressed pictures' width (a multiple of 4)
constexpr int PRESSED_HEIGHT = 264;  // all six one under the other

constexpr DeviceButtonPlace DEVICE_BUTTONS[DEVICE_BUTTON_COUNT] = {
    {84, 494, 108, 518, false, 78, 488, 40, 40, 0},      // up arm
    {84, 542, 108, 566, false, 78, 536, 40, 40, 40},     // down arm
    {60, 518, 84, 542, false, 54, 512, 40, 40, 80},      // left arm
    {108, 518, 132, 542, false, 102, 512, 40, 40, 120},  // right arm
    {217, 513, 255, 551, true, 211, 507, 52, 52, 160},   // SWAP
    {269, 481, 307, 519, true, 263, 475, 52, 52, 212},   // NEXT
};

// The button under the frame's client point (x, y), or -1.
constexpr int device_button_at(int x, int y) {
    for (int i = 0; i < DEVICE_BUTTON_COUNT; ++i) {
        const DeviceButtonPlace& b = DEVICE_BUTTONS[i];
        if (x < b.hit_left || x >= b.hit_right || y < b.hit_top || y >= b.hit_bottom) continue;
        if (b.round) {
            // Twice the distance from the centre, against the diameter: whole numbers only.
            const int dx = 2 * x + 1 - (b.hit_left + b.hit_right);
            const int dy = 2 * y + 1 - (b.hit_top + b.hit_bottom);
            const int d = b.hit_right - b.hit_left;
            if (dx * dx + dy * dy > d * d) continue;
        }
        return i;
    }
    return -1;
}
