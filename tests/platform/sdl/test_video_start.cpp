// SDL's video starts in a quieter environment than the program's (no input method, no Compose
// table, no session-bus launch, the C locale), and only for its start: afterwards the program,
// and whatever it runs (the web page's opener), has the environment it was given, each
// variable set to its value or unset as it was.
#include <SDL2/SDL.h>

#include <cstdlib>

#include "platform/sdl/sdl_internal.h"
#include "tests/platform/sdl/xserver.h"

namespace sdltest {
namespace {

TEST(VideoStartTest, TheEnvironmentIsGivenBackAsItWas) {
    if (SDL_WasInit(SDL_INIT_VIDEO))
        GTEST_SKIP() << "SDL's video started before in this process; this test is its first start"
                        " in a process of its own (ctest runs it so)";
    ASSERT_TRUE(use_process_x_server()) << "no X server";
    setenv("XMODIFIERS", "@im=ibus", 1);
    unsetenv("XCOMPOSEFILE");
    setenv("LC_ALL", "C.UTF-8", 1);
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ASSERT_TRUE(sdl_backend::video_start());
    const char* modifiers = std::getenv("XMODIFIERS");
    const char* locale = std::getenv("LC_ALL");
    EXPECT_STREQ(modifiers ? modifiers : "(unset)", "@im=ibus");
    EXPECT_EQ(std::getenv("XCOMPOSEFILE"), nullptr);
    EXPECT_STREQ(locale ? locale : "(unset)", "C.UTF-8");
    EXPECT_EQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr);
}

}  // namespace
}  // namespace sdltest
