// X protocol errors under the SDL backend. SDL wakes its own event wait by a client message sent
// over a second X connection to its newest window; when the program has just destroyed that
// window (a menu or a box that closed), the message fails with BadWindow. That must not end
// the program, while every other X error still reaches the handler that was there before.
//
// The second connection here stands for SDL's: it sends to a window the backend destroyed.
#include <SDL2/SDL.h>

#include <functional>

#include "platform/backend.h"
#include "platform/sdl/sdl_internal.h"
#include "tests/platform/sdl/xserver.h"

// After GoogleTest: Xlib's macros (None, Bool) would break its headers.
#include <X11/Xlib.h>

namespace sdltest {
namespace {

int errors_passed_on = 0;  // errors that reached the handler set before the backend's
int recording(Display*, XErrorEvent*) {
    ++errors_passed_on;
    return 0;
}

struct LateRequest {
    const char* what;
    std::function<void(Display*, Window)> send;  // a request naming the destroyed window
    bool passed_on;                              // it reaches the handler before ours
};

TEST(XErrorsTest, OnlyTheLateMessageToAGoneWindowIsDropped) {
    if (SDL_WasInit(SDL_INIT_VIDEO))
        GTEST_SKIP()
            << "SDL's video started before in this process, so the handler before the "
               "backend's cannot be set here; ctest runs this test in a process of its own";
    ASSERT_TRUE(use_process_x_server()) << "no X server";
    // The handler a program had before the backend started; Xlib's default ends the program.
    XSetErrorHandler(recording);

    backend::NativeWindowDesc desc{};
    desc.x = desc.y = 10;
    desc.width = 60;
    desc.height = 40;
    desc.title = "gone";
    desc.popup = true;  // as a menu or a box
    backend::NativeWindow* w = backend::window_create(desc);
    ASSERT_NE(w, nullptr);
    backend::window_show(w, true);
    const Window gone = Window(w->xwindow);
    ASSERT_NE(gone, 0u) << "SDL does not run on X11 here";
    backend::window_destroy(w);
    Display* own = sdl_backend::x_display();
    ASSERT_NE(own, nullptr);
    XSync(own, False);  // the destruction is done on the server

    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    const LateRequest cases[] = {
        {"a wakeup message",
         [](Display* d, Window target) {
             XEvent e{};
             e.xclient.type = ClientMessage;
             e.xclient.window = target;
             e.xclient.format = 32;
             e.xclient.message_type = XInternAtom(d, "_SDL_WAKEUP", False);
             XSendEvent(d, target, False, NoEventMask, &e);
         },
         false},
        {"a map request", [](Display* d, Window target) { XMapWindow(d, target); }, true},
        {"a property read",
         [](Display* d, Window target) {
             Atom type;
             int format;
             unsigned long count, after;
             unsigned char* data = nullptr;
             XGetWindowProperty(d, target, XInternAtom(d, "WM_NAME", False), 0, 16, False,
                                AnyPropertyType, &type, &format, &count, &after, &data);
             if (data) XFree(data);
         },
         true},
    };
    for (const LateRequest& c : cases) {
        errors_passed_on = 0;
        c.send(other, gone);
        XSync(other, False);  // the error, if any, is handled by now
        EXPECT_EQ(errors_passed_on, c.passed_on ? 1 : 0) << c.what;
    }
    XCloseDisplay(other);

    // The backend goes on working after the dropped error.
    backend::NativeWindow* next = backend::window_create(desc);
    ASSERT_NE(next, nullptr);
    backend::window_show(next, true);
    EXPECT_TRUE(next->shown);
    backend::window_destroy(next);
}

}  // namespace
}  // namespace sdltest
