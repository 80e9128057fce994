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
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

// Over XCB rather than a second Xlib display: the questions go out together and the
// connection closes without a round trip, where Xlib would add its own start and end.
DesktopX11 probe_x11_desktop() {
    DesktopX11 found;
    int screen_number = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screen_number);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return found;
    }
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < screen_number && screens.rem > 0; ++i) xcb_screen_next(&screens);
    xcb_screen_iterator_t first = xcb_setup_roots_iterator(setup);
    if (screens.rem == 0 || first.rem == 0) {
        xcb_disconnect(c);
        return found;
    }
    const xcb_screen_t* screen = screens.data;
    char name[32];
    std::snprintf(name, sizeof name, "_NET_WM_CM_S%d", screen_number);
    // Without the atom nobody can own the selection: only_if_exists.
    const xcb_intern_atom_cookie_t atom_asked =
        xcb_intern_atom(c, 1, uint16_t(std::strlen(name)), name);
    // The X resources, as the desktop's settings daemon or xrdb left them on the first screen.
    const xcb_get_property_cookie_t resources_asked = xcb_get_property(
        c, 0, first.data->root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, 100000000);
    for (xcb_depth_iterator_t d = xcb_screen_allowed_depths_iterator(screen); d.rem > 0;
         xcb_depth_next(&d)) {
        if (d.data->depth != 32) continue;
        for (xcb_visualtype_iterator_t v = xcb_depth_visuals_iterator(d.data); v.rem > 0;
             xcb_visualtype_next(&v)) {
            if (v.data->_class != XCB_VISUAL_CLASS_TRUE_COLOR) continue;
            if (v.data->red_mask == 0xFF0000 && v.data->green_mask == 0xFF00 &&
                v.data->blue_mask == 0xFF)
                found.argb_visual = v.data->visual_id;
            break;  // the first 32-bit TrueColor visual decides
        }
        if (found.argb_visual != 0) break;
    }
    if (xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(c, atom_asked, nullptr)) {
        if (atom->atom != XCB_ATOM_NONE) {
            if (xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
                    c, xcb_get_selection_owner(c, atom->atom), nullptr)) {
                found.compositing = owner->owner != XCB_WINDOW_NONE;
                std::free(owner);
            }
        }
        std::free(atom);
    }
    if (xcb_get_property_reply_t* resources = xcb_get_property_reply(c, resources_asked, nullptr)) {
        const int length = xcb_get_property_value_length(resources);
        if (resources->format == 8 && length > 0) {
            const std::string text(static_cast<const char*>(xcb_get_property_value(resources)),
                                   size_t(length));
            XrmInitialize();
            if (XrmDatabase db = XrmGetStringDatabase(text.c_str())) {
                char* type = nullptr;
                XrmValue value{};
                if (XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr) {
                    const double dpi = std::strtod(value.addr, nullptr);
                    if (dpi > 0 && dpi < 10000) found.xft_dpi = int(dpi);
                }
                XrmDestroyDatabase(db);
            }
        }
        std::free(resources);
    }
    xcb_disconnect(c);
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
