// A private Wayland desktop for end-to-end tests: weston's X11 backend nested in a private
// Xvfb, with XWayland, so that input comes through xdotool on the outer X server and the
// compositor's own picture is taken with weston-screenshooter.
//
// Callers: the tests of tests/platform/wayland/, on the test's one thread (one test per process).
// Every wait is bounded; weston, XWayland and the outer Xvfb go when the session goes, and
// die with the test process if that goes first. A session that cannot start says why.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "tests/platform/sdl/xserver.h"

namespace wltest {

constexpr int OUTPUT_WIDTH = 1280;  // weston's output, pixels; at (0, 0) of the outer screen
constexpr int OUTPUT_HEIGHT = 1024;
constexpr int PANEL_HEIGHT = 32;  // weston's desktop panel along the top, with a clock

class Weston {
   public:
    ~Weston() { stop(); }
    // Starts it all. Sets DISPLAY (the outer X server, for xdotool), XDG_RUNTIME_DIR and
    // WAYLAND_DISPLAY for this process and its children. False with `why` filled in.
    bool start(std::string* why);
    void stop();
    // XWayland's display, ":N".
    const std::string& xwayland() const { return xwayland_; }
    // The compositor's picture of its whole output.
    bool picture(sdltest::Shot* out);
    // The pointer into the output at (x, y), as a user's would come: weston sees it enter.
    bool pointer_to(int x, int y);
    // The log weston wrote, for failure messages.
    std::string log() const;

   private:
    sdltest::XServer outer_;
    pid_t pid_ = -1;
    std::string runtime_;  // XDG_RUNTIME_DIR, mode 0700, ours
    std::string xwayland_;
};

// xdotool on XWayland's display (`display`, ":N") instead of the outer one.
sdltest::Result x_tool(const std::string& display, const std::vector<std::string>& args);

}  // namespace wltest
