// The program's last work when its display goes away (the X server ended, the session logged
// out): the backend cannot go on, and the program cannot close its windows the usual way.
//
// Callers: the program sets the hook once at start-up (it saves what the player must keep);
// a backend calls display_lost() when its connection to the display is gone, from inside
// whatever call found it out. The hook may write files but must not touch a window, a device
// context or anything else of the display. display_lost() runs the hook once, says on
// standard error that the display was lost, and ends the process with status 1 at once
// (no exit handlers: they could reach for the display).
#pragma once

namespace platform {

void on_display_lost(void (*hook)());
[[noreturn]] void display_lost();

}  // namespace platform
