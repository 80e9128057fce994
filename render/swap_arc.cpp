// The swap arc table.
#include "render/swap_arc.h"

#include <cmath>

SwapArcEntry swap_arc[SWAP_ARC_POINTS];

namespace {

constexpr double ARC_STEP = 0.1745;  // radians per entry, a decimal constant (not pi/18)
constexpr double ARC_RADIUS = 8.0;   // pixels
constexpr int ARC_TOP = 27;          // entry 0 sits at step 27, the top of the circle

}  // namespace

void build_swap_arc() {
    for (int k = 0; k < SWAP_ARC_POINTS; ++k) {
        const double a = ARC_STEP * ((k + ARC_TOP) % SWAP_ARC_POINTS);
        // Truncation toward zero: only entry 9 reaches the full radius.
        swap_arc[k].dx = static_cast<int32_t>(std::cos(a) * ARC_RADIUS);
        swap_arc[k].dy = static_cast<int32_t>(std::sin(a) * ARC_RADIUS);
    }
}
