// The layer's side of the message log of platform/own/message_log.h.
//
// Callers: message.cpp, where a window procedure is called (SendMessageA) and where the queue
// hands a message out (PeekMessageA with PM_REMOVE, GetMessageA). Each call is behind a test
// of message_log_on, so that the log costs one branch while it is off.
#pragma once

#include "platform/win/win_user.h"

namespace platform {

extern bool message_log_on;

// Writes the line for `message` to `window`, if the window is one of the program's.
void log_message(win::HWND window, bool sent, win::UINT message, win::WPARAM wparam,
                 win::LPARAM lparam);

}  // namespace platform
