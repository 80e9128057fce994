// Where the program may be ended without being asked: a browser tab is closed without Exit.
//
// Callers: the browser backend, which sets it at its start and posts WM_PAGE_HIDDEN to every
// top-level window when the page is hidden (the last moment it surely runs); the program,
// which then saves its settings, and also at the moments a player expects them kept (the key
// box ended with OK, a new high score at the end of a game). Everywhere else the program
// saves when it ends, as always.
#pragma once

#include "platform/win/win_types.h"

namespace platform {

// In the program's own range of messages (from 0x8000 on, where no system message lies).
constexpr win::UINT WM_PAGE_HIDDEN = 0x8100;

bool ends_unasked();              // false unless set
void set_ends_unasked(bool yes);  // the browser backend at its start; tests

}  // namespace platform
