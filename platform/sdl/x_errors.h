// The X protocol errors the SDL backend expects and lets pass.
//
// Caller: the window code (window.cpp), once, when SDL's video has started; on the program's
// one thread, before any window is made. May call Xlib and platform::display_lost (backend.h) only.
//
// SDL 2.26 wakes its own event wait by sending a client message to its newest window over a
// second X connection of its own. When the program destroys that window a moment later (a
// popup menu or a dialog that closes), the X server may take the destruction from the main
// connection first: the late message then fails with BadWindow, and Xlib's default handler
// ends the whole program. Such a message to a window that is gone says nothing: that one
// error is dropped here, every other error goes on to the handler that was there before.
//
// A lost connection (the X server ended, the session logged out) goes to
// platform::display_lost(), which lets the program save before it ends.
#pragma once

namespace sdl_backend {

void x_errors_install();

}  // namespace sdl_backend
