// See x_errors.h: the late wakeup message to a destroyed window is not fatal.
#include "platform/sdl/x_errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include "platform/backend.h"

namespace sdl_backend {
namespace {

XErrorHandler previous = nullptr;  // the handler before ours (Xlib's default: prints, exits)
bool installed = false;

int on_x_error(Display* display, XErrorEvent* error) {
    if (error->request_code == X_SendEvent && error->error_code == BadWindow) return 0;
    return previous ? previous(display, error) : 0;
}

// The connection is gone: Xlib's default handler would end the program there and then.
int on_connection_lost(Display*) {
    platform::display_lost();
}

}  // namespace

void x_errors_install() {
    if (installed) return;
    installed = true;
    // Xlib keeps one handler for the process: it serves SDL's connections and ours alike.
    previous = XSetErrorHandler(on_x_error);
    XSetIOErrorHandler(on_connection_lost);
}

}  // namespace sdl_backend
