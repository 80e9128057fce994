// The SDL backend's native windows: creation, placement, outline, icon and presenting.
//
// Each top-level window of the layer is one SDL window drawn through its window surface. On
// X11 the framebuffer acceleration hint is "0" before the first SDL_GetWindowSurface:
// otherwise SDL recreates the X window to draw through a GL texture, which loses the outline
// and costs a core (on Wayland the same hint leaves SDL without any window surface). A window
// without caption is borderless and, on X11, clipped to its outline with the SHAPE extension;
// on a compositing desktop it also has a 32-bit visual whose pixels outside the outline are
// transparent, since a compositor may draw the window without its shape. Elsewhere it stays a
// borderless rectangle.
//
// Presents: the layer's pixels are copied into SDL's window surface (multiplied at a zoom), or,
// where that surface has the layer's own format (zoom 1, XRGB8888, no alpha added outside the
// outline), the surface itself is lent to the layer, which draws into it: a present then only
// sends the changed part to the X server. SDL frees the surface when it makes a new one (after a
// size change), so the lend ends before this backend asks for the surface again.
//
// Moves: where the window manager refuses the program's own moves, the real position is
// reported back at once, and a drag (the left button held on a window that holds the capture)
// is handed to the window manager (_NET_WM_MOVERESIZE); its release is then reported here,
// since the window manager keeps the pointer until the move ends.
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/sdl/sdl_internal.h"
#include "platform/sdl/signals.h"
#include "platform/sdl/x_errors.h"

namespace sdl_backend {
namespace {

constexpr uint64_t ECHO_MS = 1000;  // how long our own move or size may come back to us

enum class Video { unstarted, running, failed };
Video video = Video::unstarted;
Display* display = nullptr;  // SDL's X connection, once a window told us
bool display_known = false;  // `display` was looked up
bool has_shape = false;      // the X server offers SHAPE
bool argb_windows = false;   // windows get the 32-bit visual with alpha (X11, compositing)
bool moves_refused = false;  // the window manager has refused a move of ours
DesktopX11 desktop;          // what the X desktop offers, asked once at the start (X11 only)
uint64_t raise_serial = 0;   // last stacking number handed out

std::vector<backend::NativeWindow*>& all() {
    static std::vector<backend::NativeWindow*> list;
    return list;
}

// Finds SDL's X connection and the window's X id through the window manager info.
void learn_x11(backend::NativeWindow* w) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(w->sdl, &info) || info.subsystem != SDL_SYSWM_X11) {
        display_known = true;
        return;
    }
    w->xwindow = info.info.x11.window;
    if (!display_known) {
        display = info.info.x11.display;
        has_shape = shape_available(display);
        display_known = true;
        pointer_events_start();
    }
}

void remember(backend::NativeWindow::Echo* ring, int* next, int a, int b) {
    ring[*next] = {a, b, SDL_GetTicks64() + ECHO_MS};
    *next = (*next + 1) % backend::NativeWindow::ECHOES;
}

// `consume`: each echo counts once; false only looks.
bool in_ring(backend::NativeWindow::Echo* ring, int a, int b, bool consume = true) {
    const uint64_t now = SDL_GetTicks64();
    for (int i = 0; i < backend::NativeWindow::ECHOES; ++i) {
        if (ring[i].until > now && ring[i].a == a && ring[i].b == b) {
            if (consume) ring[i].until = 0;
            return true;
        }
    }
    return false;
}

void apply_shape(backend::NativeWindow* w) {
    w->shaped = false;
    if (w->mask.empty() || w->xwindow == 0 || !has_shape) return;
    w->shaped = shape_set(display, w->xwindow, w->mask.data(), w->width, w->height, w->alpha);
}

void clear_shape(backend::NativeWindow* w) {
    if (w->shaped) shape_clear(display, w->xwindow, w->alpha);
    w->shaped = false;
}

// Picks the video driver and says on standard error what a Wayland session without X11
// costs. SDL_VIDEODRIVER, when set, decides.
bool set(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != 0;
}

void choose_driver() {
    const char* display_name = std::getenv("DISPLAY");
    // With an X display (XWayland too) beside a Wayland one, X11: only there is the window
    // shaped and moved by the program.
    // Wayland needs its runtime folder: without it (and without WAYLAND_DISPLAY) trying it
    // only adds libwayland's complaint to an X display's failure.
    if (display_name != nullptr && *display_name != 0)
        SDL_SetHint(SDL_HINT_VIDEODRIVER,
                    set("WAYLAND_DISPLAY") || set("XDG_RUNTIME_DIR") ? "x11,wayland" : "x11");
}

// Whether the environment names a desktop to show the game on (SDL_VIDEODRIVER: one asked
// for outright). Without one SDL would try its drivers in turn, each saying why it failed.
bool display_named() {
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER");
}

// For SDL's start only, then put back as they were, so that what the program starts later (the
// web page's opener) gets the environment unchanged. The game never takes text input (it is
// turned off right after the start), yet Xlib would open the desktop's input method and read
// the whole Compose table for it, and SDL's input-method support would look for a session bus
// (without one, libdbus runs dbus-launch to make one): a third of the start-up's time. For that
// input method SDL also switches to the desktop's locale for a moment, and Xlib reads its
// locale tables a second time for it: in the C locale, which the program runs in, it does not.
struct StartEnvironment {
    const char* name;
    const char* value;  // while SDL starts
    std::string old;    // the value before
    bool had = false;
};
StartEnvironment start_environment[] = {
    {"XMODIFIERS", "@im=none", {}, false},
    {"XCOMPOSEFILE", "/dev/null", {}, false},
    {"LC_ALL", "C", {}, false},
    {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vornik-no-bus", {}, false},
};

void quick_start_environment() {
    for (StartEnvironment& e : start_environment) {
        const char* old = std::getenv(e.name);
        e.had = old != nullptr;
        e.old = old ? old : "";
        // A session bus that exists is left alone: only the attempt to launch one is saved.
        if (e.had && std::strcmp(e.name, "DBUS_SESSION_BUS_ADDRESS") == 0) continue;
        setenv(e.name, e.value, 1);
    }
}

void restore_environment() {
    for (const StartEnvironment& e : start_environment) {
        if (e.had) {
            setenv(e.name, e.old.c_str(), 1);
        } else {
            unsetenv(e.name);
        }
    }
}

// Starts SDL's video. What the display libraries print meanwhile (Xlib prints a server's
// refusal, libwayland its complaints) is held back: on success it goes to standard error as
// it was, on failure the player gets one line, with the libraries' first line as the reason.
bool video_init() {
    if (!display_named()) {
        std::fprintf(
            stderr,
            "vornik: cannot open the display: neither DISPLAY nor WAYLAND_DISPLAY is set\n");
        return false;
    }
    std::fflush(stderr);
    FILE* held = std::tmpfile();
    const int saved = held ? dup(2) : -1;
    if (saved >= 0) dup2(fileno(held), 2);
    quick_start_environment();
    const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    restore_environment();
    std::string said;
    if (saved >= 0) {
        std::fflush(stderr);
        dup2(saved, 2);
        close(saved);
        std::rewind(held);
        char line[512];
        while (std::fgets(line, sizeof line, held)) said += line;
    }
    if (held) std::fclose(held);
    if (started) {
        std::fputs(said.c_str(), stderr);
        return true;
    }
    std::string reason;
    for (size_t at = 0; at < said.size() && reason.empty();) {
        size_t end = said.find('\n', at);
        if (end == std::string::npos) end = said.size();
        reason = said.substr(at, end - at);
        at = end + 1;
    }
    if (reason.empty()) reason = "no display server answers";
    std::string where;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        if (!set(name)) continue;
        where += (where.empty() ? "" : ", ") + std::string(name) + "=" + std::getenv(name);
    }
    std::fprintf(stderr, "vornik: cannot open the display: %s (%s)\n", reason.c_str(),
                 where.c_str());
    return false;
}

void say_what_wayland_lacks() {
    const char* display_name = std::getenv("DISPLAY");
    if (display_name != nullptr && *display_name != 0) {
        std::fprintf(stderr,
                     "vornik: SDL_VIDEODRIVER=wayland: the window's outline and its drag need "
                     "X11; the game runs in a plain rectangle\n");
    } else {
        std::fprintf(stderr,
                     "vornik: no X display: the window's outline and its drag need XWayland; the "
                     "game runs in a plain rectangle\n");
    }
}

// A window with alpha (0xAARRGGBB, premultiplied for the compositor), over the part `r` of
// its surface just copied: opaque inside the outline, fully transparent outside it.
void apply_alpha(const backend::NativeWindow* w, SDL_Surface* surface, const SDL_Rect& r) {
    const bool masked = !w->mask.empty() && r.x + r.w <= w->width && r.y + r.h <= w->height;
    for (int y = r.y; y < r.y + r.h; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                                    size_t(y) * surface->pitch);
        const uint8_t* inside = masked ? w->mask.data() + size_t(y) * size_t(w->width) : nullptr;
        for (int x = r.x; x < r.x + r.w; ++x)
            row[x] = (inside == nullptr || inside[x]) ? (row[x] | 0xFF000000u) : 0u;
    }
}

}  // namespace

bool video_start() {
    if (video == Video::running) return true;
    if (video == Video::failed) return false;
    choose_driver();
    // SDL 2.26 crashes in libdecor's fallback (no decoration plugin installed) when a box
    // with a caption closes; without libdecor a box gets the compositor's own decorations
    // where it offers them.
    SDL_SetHint(SDL_HINT_VIDEO_WAYLAND_ALLOW_LIBDECOR, "0");
    // The layer takes the mouse capture itself; SDL's own grabs on button presses would end
    // ours on release.
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
    // A close box on the last window is that window's close request, not a second "quit".
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // A puzzle left open should not keep the screen saver away.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // The ending signals are ours (signals.h), SIGHUP and SIGQUIT with SIGINT and SIGTERM.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // No joystick subsystem: it turns every wait into 1 ms polling.
    if (!video_init()) {
        video = Video::failed;
        SDL_InitSubSystem(SDL_INIT_EVENTS);  // waits still work
        return false;
    }
    video = Video::running;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && std::strcmp(driver, "wayland") == 0) {
        say_what_wayland_lacks();
        // There SDL draws a window surface through GL. Loaded once for the whole run: SDL
        // would unload the GL driver with each window that goes and load it again with the
        // next box.
        SDL_GL_LoadLibrary(nullptr);
    } else {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    if (driver != nullptr && std::strcmp(driver, "x11") == 0) {
        desktop = probe_x11_desktop();
        if (desktop.compositing && desktop.argb_visual != 0) {
            char id[32];
            std::snprintf(id, sizeof id, "0x%lx", desktop.argb_visual);
            SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, id);
            argb_windows = true;
        }
    }
    x_errors_install();  // before any window: SDL's late wakeups must not end us
    signals_install();
    SDL_StopTextInput();  // an input method must not eat keys
    SDL_EventState(SDL_TEXTINPUT, SDL_DISABLE);
    SDL_EventState(SDL_TEXTEDITING, SDL_DISABLE);
    SDL_EventState(SDL_DROPFILE, SDL_DISABLE);  // files are never dropped on us
    SDL_EventState(SDL_DROPTEXT, SDL_DISABLE);
    SDL_EventState(SDL_DROPBEGIN, SDL_DISABLE);
    SDL_EventState(SDL_DROPCOMPLETE, SDL_DISABLE);
    // The X events themselves: the pointer's screen position of every press and move.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    return true;
}

bool video_running() {
    return video == Video::running;
}

_XDisplay* x_display() {
    return display;
}
backend::NativeWindow* window_by_id(uint32_t sdl_id) {
    for (backend::NativeWindow* w : all())
        if (w->sdl_id == sdl_id) return w;
    return nullptr;
}

backend::NativeWindow* window_by_xid(unsigned long xwindow) {
    if (xwindow == 0) return nullptr;
    for (backend::NativeWindow* w : all())
        if (w->xwindow == xwindow) return w;
    return nullptr;
}

backend::NativeWindow* window_at(int x, int y) {
    backend::NativeWindow* best = nullptr;
    for (backend::NativeWindow* w : all()) {
        if (!w->shown) continue;
        const int cx = x - w->x, cy = y - w->y;
        if (cx < 0 || cy < 0 || cx >= w->width || cy >= w->height) continue;
        // Where the desktop could not shape it, the window is its whole rectangle.
        if (w->shaped && !w->mask.empty() && w->mask[size_t(cy) * size_t(w->width) + cx] == 0)
            continue;
        if (best == nullptr || (w->topmost && !best->topmost) ||
            (w->topmost == best->topmost && w->raised > best->raised))
            best = w;
    }
    return best;
}

uint64_t next_raise() {
    return ++raise_serial;
}

bool echo_of_move(backend::NativeWindow* w, int x, int y) {
    return in_ring(w->moved, x, y);
}

backend::NativeWindow* window_by_frame(unsigned long xframe) {
    if (xframe == 0) return nullptr;
    for (backend::NativeWindow* w : all())
        if (w->xframe == xframe) return w;
    return nullptr;
}

void desktop_placed(backend::NativeWindow* w) {
    int x = 0, y = 0;
    if (!real_position(display, w->xwindow, &x, &y)) return;
    // Our own move on its way (its echo comes yet), or nothing new.
    if (in_ring(w->moved, x, y, false) || (x == w->x && y == w->y)) return;
    w->x = x;
    w->y = y;
    backend::Event e{};
    e.kind = backend::EVENT_MOVED;
    e.window = w;
    e.x = x;
    e.y = y;
    push_event(e);
}

bool echo_of_size(backend::NativeWindow* w, int width, int height) {
    return in_ring(w->sized, width, height);
}

void repaint(backend::NativeWindow* w) {
    if (w->shown && w->presented) SDL_UpdateWindowSurface(w->sdl);
}

}  // namespace sdl_backend

namespace backend {

using sdl_backend::video_start;

NativeWindow* window_create(const NativeWindowDesc& desc) {
    if (!video_start()) return nullptr;
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (!desc.caption) flags |= SDL_WINDOW_BORDERLESS;
    // SDL's Wayland driver makes a menu or utility window an xdg popup, which the compositor
    // refuses (and drops the window) without a recent click of its parent to place it by:
    // there menus and boxes are windows of their own.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool wayland = driver != nullptr && std::strcmp(driver, "wayland") == 0;
    if (desc.popup && !wayland)
        flags |= desc.no_activate ? SDL_WINDOW_POPUP_MENU : SDL_WINDOW_UTILITY;
    if (desc.topmost) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    const int width = std::max(1, desc.width), height = std::max(1, desc.height);
    SDL_Window* sdl =
        SDL_CreateWindow(desc.title ? desc.title : "", desc.x, desc.y, width, height, flags);
    if (sdl == nullptr) return nullptr;

    NativeWindow* w = new NativeWindow;
    w->sdl = sdl;
    w->sdl_id = SDL_GetWindowID(sdl);
    w->x = desc.x;
    w->y = desc.y;
    w->width = width;
    w->height = height;
    w->no_activate = desc.no_activate;
    w->topmost = desc.topmost;
    w->owner = desc.owner;
    w->layer_window = desc.layer_window;
    w->zoom = std::max(desc.zoom, 1);
    if (w->zoom > 1) w->zoomed_row.resize(size_t(width));
    sdl_backend::learn_x11(w);
    if (w->xwindow != 0 && sdl_backend::argb_windows) {
        // The 32-bit visual took: the outside of an outline is drawn transparent.
        const SDL_Surface* surface = SDL_GetWindowSurface(sdl);
        w->alpha = surface != nullptr && surface->format->BytesPerPixel == 4 &&
                   surface->format->Amask == 0xFF000000u;
    }
    if (desc.owner != nullptr) SDL_SetWindowModalFor(sdl, desc.owner->sdl);  // kept above it
    sdl_backend::all().push_back(w);
    return w;
}

void window_destroy(NativeWindow* window) {
    if (window == nullptr) return;
    sdl_backend::capture_window_gone(window);
    sdl_backend::focus_window_gone(window);
    auto& list = sdl_backend::all();
    list.erase(std::remove(list.begin(), list.end(), window), list.end());
    for (NativeWindow* w : list)
        if (w->owner == window) w->owner = nullptr;
    SDL_DestroyWindow(window->sdl);
    delete window;
}

void window_show(NativeWindow* window, bool shown) {
    if (window == nullptr || window->shown == shown) return;
    if (shown) {
        NativeWindow* had_focus = sdl_backend::focus_holder();
        SDL_ShowWindow(window->sdl);  // waits until the X server has mapped it
        // Without a window manager SDL gives every window it shows the focus; a window that
        // never takes it hands it straight back.
        if (window->no_activate && had_focus != nullptr && had_focus->shown)
            SDL_SetWindowInputFocus(had_focus->sdl);
        window->shown = true;
        window->raised = sdl_backend::next_raise();
        // Without a window manager the position given at creation stands; with one, learn
        // where it was put.
        SDL_GetWindowPosition(window->sdl, &window->x, &window->y);
        if (window->presented) SDL_UpdateWindowSurface(window->sdl);
        sdl_backend::capture_retry();
    } else {
        sdl_backend::capture_window_gone(window);
        sdl_backend::focus_window_gone(window);
        SDL_HideWindow(window->sdl);
        window->shown = false;
    }
}

}  // namespace backend

namespace sdl_backend {
namespace {

// A drag of `w` by the program: the left button held down on a window holding the capture.
bool dragged(backend::NativeWindow* w) {
    return w->xwindow != 0 && left_button_held() && capture_holder() == w;
}

// Hands the drag of `w` to the window manager; the layer gets the release that ends it.
bool hand_drag_over(backend::NativeWindow* w) {
    int cx = 0, cy = 0;
    backend::cursor_position(&cx, &cy);
    if (!wm_move(display, w->xwindow, cx, cy)) return false;
    pointer_taken_by_desktop(w);
    backend::Event release{};
    release.kind = backend::EVENT_MOUSE_BUTTON;
    release.window = window_at(cx, cy);
    release.x = cx;
    release.y = cy;
    release.button = backend::BUTTON_LEFT;
    release.down = false;
    push_event(release);
    return true;
}

// Tells the layer where the window really is after a move that did not happen as asked.
void report_position(backend::NativeWindow* w) {
    backend::Event e{};
    e.kind = backend::EVENT_MOVED;
    e.window = w;
    e.x = w->x;
    e.y = w->y;
    push_event(e);
}

}  // namespace
}  // namespace sdl_backend

namespace backend {

void window_move(NativeWindow* window, int x, int y) {
    using namespace sdl_backend;
    if (window == nullptr) return;
    if (window->x == x && window->y == y) return;  // SDL would wait for a move that never comes
    if (drag_handed_over(window) || (moves_refused && dragged(window) && hand_drag_over(window))) {
        report_position(window);  // it stays where it is until the window manager moves it
        return;
    }
    const int before_x = window->x, before_y = window->y;
    remember(window->moved, &window->moved_next, x, y);
    window->x = x;
    window->y = y;
    // On X11 this waits (up to 100 ms) until the window manager has answered.
    SDL_SetWindowPosition(window->sdl, x, y);
    int real_x = x, real_y = y;
    if (!window->shown || !real_position(display, window->xwindow, &real_x, &real_y)) return;
    if (real_x == x && real_y == y) return;
    // Refused or adjusted: the desktop's place stands, and no echo of ours will come.
    in_ring(window->moved, x, y);
    window->x = real_x;
    window->y = real_y;
    report_position(window);
    if (real_x == before_x && real_y == before_y) {
        moves_refused = true;
        if (dragged(window)) hand_drag_over(window);
    }
}

void window_resize(NativeWindow* window, int width, int height) {
    if (window == nullptr) return;
    width = std::max(1, width);
    height = std::max(1, height);
    if (window->width == width && window->height == height) return;  // keeps the shape
    sdl_backend::remember(window->sized, &window->sized_next, width, height);
    window->width = width;
    window->height = height;
    window->copied_to = nullptr;  // SDL makes a new window surface: the next present is whole
    window->lent = nullptr;       // taken back by the layer before
    window->lend_over = false;
    // The old outline no longer fits; the layer gives the new one after resizing.
    window->mask.clear();
    sdl_backend::clear_shape(window);
    SDL_SetWindowSize(window->sdl, width, height);
}

void window_set_topmost(NativeWindow* window, bool topmost) {
    if (window == nullptr) return;
    window->topmost = topmost;
    SDL_SetWindowAlwaysOnTop(window->sdl, topmost ? SDL_TRUE : SDL_FALSE);
}

void window_set_title(NativeWindow* window, const char* title) {
    if (window == nullptr) return;
    SDL_SetWindowTitle(window->sdl, title ? title : "");
}

void window_set_shape(NativeWindow* window, const uint8_t* mask, int width, int height) {
    if (window == nullptr) return;
    // With alpha the outline is in the pixels too: the next present copies them all.
    if (window->alpha) window->copied_to = nullptr;
    if (mask == nullptr || width != window->width || height != window->height) {
        // The whole rectangle (or an outline for another size, which cannot be right).
        window->mask.clear();
        sdl_backend::clear_shape(window);
        return;
    }
    window->mask.assign(mask, mask + size_t(width) * size_t(height));
    sdl_backend::apply_shape(window);
}

void window_set_icon(NativeWindow* window, const uint8_t* rgba, int width, int height) {
    if (window == nullptr || rgba == nullptr || width <= 0 || height <= 0) return;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(rgba), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (icon == nullptr) return;
    SDL_SetWindowIcon(window->sdl, icon);  // SDL keeps its own copy
    SDL_FreeSurface(icon);
}

void window_focus(NativeWindow* window) {
    if (window == nullptr || !window->shown || window->no_activate) return;
    window->raised = sdl_backend::next_raise();
    SDL_RaiseWindow(window->sdl);
    // Without a window manager nobody hands out the focus: take it. The answer comes back
    // as a focus event.
    SDL_SetWindowInputFocus(window->sdl);
}

void window_present(NativeWindow* window, const uint32_t* pixels, int width, int height, int stride,
                    const Area& changed) {
    if (window == nullptr || pixels == nullptr) return;
    if (window->lent != nullptr) {
        // Drawn in place: only the changed part is sent to the X server. While the pixels are
        // lent, SDL_GetWindowSurface is never called: with the surface invalid (after a size
        // change) it would free them.
        if (pixels != window->lent) return;
        const int left = std::max(changed.left, 0), top = std::max(changed.top, 0);
        const int right = std::min(changed.right, width), bottom = std::min(changed.bottom, height);
        if (window->copied_to == nullptr) {
            window->lend_over = true;
        } else if (window->shown && left < right && top < bottom) {
            const SDL_Rect part{left, top, right - left, bottom - top};
            if (SDL_UpdateWindowSurfaceRects(window->sdl, &part, 1) != 0) window->lend_over = true;
        }
        return;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(window->sdl);
    if (surface == nullptr) return;
    const int z = window->zoom;  // each of the layer's pixels is z x z of the screen's
    const int w = std::min(width, surface->w / z), h = std::min(height, surface->h / z);
    if (w <= 0 || h <= 0) return;
    // Only the changed part is copied and sent to the X server, unless SDL made a new window
    // surface (after a resize) that holds nothing of ours yet.
    SDL_Rect part{0, 0, w, h};  // the layer's pixels
    if (window->presented && window->copied_to == surface) {
        const int left = std::max(changed.left, 0), top = std::max(changed.top, 0);
        const int right = std::min(changed.right, w), bottom = std::min(changed.bottom, h);
        if (left >= right || top >= bottom) return;
        part = {left, top, right - left, bottom - top};
    }
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    const Uint32 format = surface->format->format;
    const bool native = format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
    const uint32_t* from = pixels + size_t(part.y) * size_t(stride) + part.x;
    auto* to = static_cast<uint8_t*>(surface->pixels) + size_t(part.y) * z * surface->pitch +
               size_t(part.x) * z * surface->format->BytesPerPixel;
    if (z == 1 && native) {
        // The usual X11 framebuffer: the layer's pixels as they are.
        for (int y = 0; y < part.h; ++y) {
            std::memcpy(to + size_t(y) * surface->pitch, from + size_t(y) * size_t(stride),
                        size_t(part.w) * 4);
        }
    } else if (z == 1) {
        SDL_ConvertPixels(part.w, part.h, SDL_PIXELFORMAT_ARGB8888, from, stride * 4, format, to,
                          surface->pitch);
    } else {
        // Nearest neighbour: each pixel repeated z times along its row, the row z times.
        const size_t bytes = size_t(part.w) * z * surface->format->BytesPerPixel;
        for (int y = 0; y < part.h; ++y) {
            const uint32_t* row = from + size_t(y) * size_t(stride);
            uint8_t* first = to + size_t(y) * z * surface->pitch;
            uint32_t* wide =
                native ? reinterpret_cast<uint32_t*>(first) : window->zoomed_row.data();
            for (int x = 0; x < part.w; ++x) {
                for (int i = 0; i < z; ++i) *wide++ = row[x];
            }
            if (!native) {
                SDL_ConvertPixels(part.w * z, 1, SDL_PIXELFORMAT_ARGB8888,
                                  window->zoomed_row.data(), part.w * z * 4, format, first,
                                  surface->pitch);
            }
            for (int i = 1; i < z; ++i)
                std::memcpy(first + size_t(i) * surface->pitch, first, bytes);
        }
    }
    SDL_Rect screen{part.x * z, part.y * z, part.w * z, part.h * z};
    if (window->alpha) sdl_backend::apply_alpha(window, surface, screen);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    window->presented = true;
    window->copied_to = surface;
    if (window->shown) SDL_UpdateWindowSurfaceRects(window->sdl, &screen, 1);
}

uint32_t* window_lend(NativeWindow* window, int width, int height) {
    if (window == nullptr) return nullptr;
    if (window->lent != nullptr) return window->lend_over ? nullptr : window->lent;
    // The surface that holds the whole frame, as the layer's pixels are: 32 bits, the
    // layer's order of bytes, no row padding, nothing of the backend's own added (a zoom, the
    // alpha outside the outline).
    SDL_Surface* s = window->copied_to;
    if (s == nullptr || !window->presented || window->zoom != 1 || window->alpha) return nullptr;
    const Uint32 format = s->format->format;
    if (format != SDL_PIXELFORMAT_RGB888 && format != SDL_PIXELFORMAT_ARGB8888) return nullptr;
    if (s->w != width || s->h != height || s->pitch != width * 4 || SDL_MUSTLOCK(s)) return nullptr;
    window->lent = static_cast<uint32_t*>(s->pixels);
    return window->lent;
}

void window_unlend(NativeWindow* window) {
    if (window == nullptr) return;
    window->lent = nullptr;
    window->lend_over = false;
    window->copied_to = nullptr;  // the next present is whole, into a surface made anew if need be
}

WorkArea desktop_work_area() {
    WorkArea a{0, 0, 0, 0};
    SDL_Rect usable;  // SDL reads _NET_WORKAREA, and gives the display's bounds without it
    if (video_start() && SDL_GetDisplayUsableBounds(0, &usable) == 0)
        a = {usable.x, usable.y, usable.w, usable.h};
    return a;
}

Density desktop_density() {
    Density d{0, 0};
    if (!video_start()) return d;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) d.screen_height = usable.h;
    d.xft_dpi = sdl_backend::desktop.xft_dpi;  // read with the rest of the desktop at the start
    return d;
}

}  // namespace backend
