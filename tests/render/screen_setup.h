// The play screen alone on the headless desktop, as the render tests, the soak test and the
// paint benchmark use it: one place that makes it.
#pragma once

#include "platform/services/resource_table.h"
#include "platform/win/win.h"

// Makes the program's resources `table` (`count` entries), builds the swap arc, loads the
// sounds, registers the class "window area" and makes the play screen as a shown popup at
// (left, top) of the desktop. Call it on a fresh desktop (headless::reset()). Returns the
// window, null when the class or the window could not be made.
win::HWND open_play_screen(const win::ResourceEntry* table, int count, int left, int top);
