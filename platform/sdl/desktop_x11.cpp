// The X desktop around our windows: compositing, the window manager's frames and moves.
//
// A compositing manager draws every window through its own picture, and there the SHAPE
// outline may not be honoured (XWayland keeps it, weston ignores it): a 32-bit visual with
// alpha lets the pixels outside the outline be transparent instead. Window managers that
// refuse a program's own moves still move a window on request (_NET_WM_MOVERESIZE, as
// toolkits do for their title bars). A reparenting window manager moves its frame, not our
// window, and may not tell us: its frame is watched so that the position the desktop shows
// is the one the layer hit-tests with.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>

#include "platform/sdl/sdl_internal.h"

namespace sdl_backend {
namespace {

bool moveresize_known = false;  // _NET_SUPPORTED was read
bool moveresize = false;        // the window manager moves windows on request

constexpr long MOVERESIZE_MOVE = 8;  // _NET_WM_MOVERESIZE direction: move, by the pointer
constexpr long SOURCE_APPLICATION = 1;

// Runs `request` with X errors ignored (the window it names may be gone already).
template <typename Request>
bool without_errors(Display* display, Request request) {
    XSync(display, False);
    static bool failed;
    failed = false;
    XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) {
        failed = true;
        return 0;
    });
    request();
    XSync(display, False);
    XSetErrorHandler(previous);
    return !failed;
}

}  // namespace

DesktopX11 probe_x11_desktop() {
    DesktopX11 found;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return found;
    const int screen = DefaultScreen(display);
    char name[32];
    std::snprintf(name, sizeof name, "_NET_WM_CM_S%d", screen);
    found.compositing = XGetSelectionOwner(display, XInternAtom(display, name, False)) != None;
    XVisualInfo info;
    if (XMatchVisualInfo(display, screen, 32, TrueColor, &info) && info.red_mask == 0xFF0000 &&
        info.green_mask == 0xFF00 && info.blue_mask == 0xFF) {
        found.argb_visual = info.visualid;
    }
    // The X resources of the screen, as the desktop's settings daemon or xrdb left them.
    if (const char* resources = XResourceManagerString(display)) {
        XrmInitialize();
        if (XrmDatabase db = XrmGetStringDatabase(resources)) {
            char* type = nullptr;
            XrmValue value{};
            if (XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr) {
                const double dpi = std::strtod(value.addr, nullptr);
                if (dpi > 0 && dpi < 10000) found.xft_dpi = int(dpi);
            }
            XrmDestroyDatabase(db);
        }
    }
    XCloseDisplay(display);
    return found;
}

bool wm_moves_on_request(_XDisplay* display) {
    if (moveresize_known || display == nullptr) return moveresize;
    moveresize_known = true;
    const Atom supported = XInternAtom(display, "_NET_SUPPORTED", False);
    const Atom wanted = XInternAtom(display, "_NET_WM_MOVERESIZE", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, DefaultRootWindow(display), supported, 0, 1024, False, XA_ATOM,
                           &type, &format, &count, &after, &data) == Success &&
        data != nullptr) {
        if (type == XA_ATOM && format == 32) {
            const Atom* atoms = reinterpret_cast<const Atom*>(data);
            for (unsigned long i = 0; i < count; ++i) moveresize = moveresize || atoms[i] == wanted;
        }
        XFree(data);
    }
    return moveresize;
}

bool wm_move(_XDisplay* display, unsigned long xwindow, int root_x, int root_y) {
    if (!wm_moves_on_request(display) || xwindow == 0) return false;
    // The window manager takes the pointer for the move: no grab of ours may stand in its way.
    XUngrabPointer(display, CurrentTime);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = Window(xwindow);
    e.xclient.message_type = XInternAtom(display, "_NET_WM_MOVERESIZE", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = root_x;
    e.xclient.data.l[1] = root_y;
    e.xclient.data.l[2] = MOVERESIZE_MOVE;
    e.xclient.data.l[3] = Button1;
    e.xclient.data.l[4] = SOURCE_APPLICATION;
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(display);
    return true;
}

bool real_position(_XDisplay* display, unsigned long xwindow, int* x, int* y) {
    if (display == nullptr || xwindow == 0) return false;
    Window child;
    return XTranslateCoordinates(display, Window(xwindow), DefaultRootWindow(display), 0, 0, x, y,
                                 &child) != 0;
}

unsigned long watch_frame(_XDisplay* display, unsigned long parent) {
    if (display == nullptr || parent == 0 || parent == DefaultRootWindow(display)) return 0;
    // Its moves come to us as its ConfigureNotify. The frame is the window manager's and may
    // be destroyed at any moment: a failed request only means there is nothing to watch.
    const bool watched = without_errors(
        display, [&] { XSelectInput(display, Window(parent), StructureNotifyMask); });
    return watched ? parent : 0;
}

}  // namespace sdl_backend
