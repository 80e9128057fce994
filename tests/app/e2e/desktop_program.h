// The real program on a private X server with and without a window manager: the set-up that
// the drag and mouse-control tests share.
//
// Callers: the end-to-end tests of this folder, instantiated with ::testing::Bool() (true: with
// openbox) and desktop_name for the instances' names; on the test's one thread.
#pragma once

#include <string>

#include "tests/app/e2e/e2e_checks.h"
#include "tests/platform/sdl/xserver.h"

namespace e2e {

class DesktopProgram : public sdltest::ProgramTest, public ::testing::WithParamInterface<bool> {
   protected:
    // ProgramTest's set-up, openbox when the parameter says so, `settings` as vornik.ini (none:
    // the program's defaults), then the program started; frame_ is where its frame window
    // first stands. Call it from SetUp and stop there on a fatal failure.
    void start_on_desktop(const char* settings = nullptr) {
        ProgramTest::SetUp();
        if (HasFatalFailure()) return;
        if (GetParam()) start_window_manager();
        if (HasFatalFailure()) return;
        if (settings) write_file("vornik.ini", settings);
        start();
        if (HasFatalFailure()) return;
        frame_ = frame();
        ASSERT_GE(frame_.x, 0);
    }

    // Until the play screen shows `what` (a picture e2e::shows knows), at most `ms`.
    bool shows(const std::string& what, int ms = 3000) {
        return wait_for_shot(ms, [&](const sdltest::Shot& shot, const sdltest::Geometry& f) {
            return e2e::shows(shot, f.x, f.y, what);
        });
    }

    sdltest::Geometry frame_;
};

inline std::string desktop_name(const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "WithWindowManager" : "Bare";
}

}  // namespace e2e
