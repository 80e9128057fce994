// The program's last work when its display goes away (the X server ended, the session logged
// out): the backend cannot go on, and the program cannot close its windows the usual way.
//
// Callers: the program sets the hook once at start-up (it saves what the player must keep).
// When the backend finds its connection to the display gone (platform::display_lost in
// backend.h), the hook runs once, standard error says the display was lost, and the process
// ends with status 1 at once (no exit handlers: they could reach for the display). The hook
// may write files but must not touch a window, a device context or anything else of the
// display.
#pragma once

namespace platform {

void on_display_lost(void (*hook)());
}  // namespace platform
