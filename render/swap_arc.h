// The swap arc: 36 points of a small circle, one every 10 degrees, along which the two panels
// of a swap travel round each other.
//
// Built once by build_swap_arc(), which the program's start-up code calls before the entry
// runs (app/app.h: start_up); read-only afterwards. Only the play screen's paint reads it.
#pragma once

#include <cstdint>

struct SwapArcEntry {
    int32_t dx;  // pixels right of the circle's centre
    int32_t dy;  // pixels below the circle's centre
};

constexpr int SWAP_ARC_POINTS = 36;

// Entry 0 is at the top; rising entries turn clockwise on the screen (y down).
extern SwapArcEntry swap_arc[SWAP_ARC_POINTS];

// Fills swap_arc; calling it again gives the same table.
void build_swap_arc();
