// own/paths.h on Linux: names after the last '/', a backslash an ordinary character, file://
// addresses of absolute paths only, and the settings' home from the environment.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/own/paths.h"

namespace {

// Feeds fixed strings to the path helpers, which need no such files to exist, and then checks the
// choice of settings folder by changing the process environment. A table covers name, absoluteness
// and address together for each path.
TEST(Paths, NamesAbsolutePathsAndAddressesAsLinuxWritesThem) {
    // In the address the slashes stay, while a space becomes %20, a backslash %5C and a percent
    // sign %25. The root is absolute but has an empty name.
    const struct {
        const char* path;
        const char* name;
        bool absolute;
        const char* address;  // null: none
    } CASES[] = {
        {"/usr/share/doc/vornik/manual.html", "manual.html", true,
         "file:///usr/share/doc/vornik/manual.html"},
        {"vornik.ini", "vornik.ini", false, nullptr},
        {"keep/vornik.ini", "vornik.ini", false, nullptr},
        {"C:\\vornik.ini", "C:\\vornik.ini", false, nullptr},  // one name with a backslash
        {"/tmp/a b\\c/d%e.html", "d%e.html", true, "file:///tmp/a%20b%5Cc/d%25e.html"},
        {"/", "", true, "file:///"},
    };
    for (const auto& c : CASES) {
        SCOPED_TRACE(c.path);
        EXPECT_STREQ(platform::path_name(c.path), c.name);
        EXPECT_EQ(platform::path_is_absolute(c.path), c.absolute);
        char out[128];
        EXPECT_EQ(platform::file_address(c.path, out, sizeof out), c.address != nullptr);
        if (c.address) {
            EXPECT_STREQ(out, c.address);
        }
    }
    // The address would take 19 characters and a terminator, so 12 bytes must give a refusal, not
    // a cut-off address.
    char small[12];
    EXPECT_FALSE(platform::file_address("/usr/share/x", small, sizeof small));  // does not fit
}

TEST(Paths, TheSettingsHomeIsTheAbsoluteXdgFolderElseHomesConfig) {
    const char* saved_xdg = std::getenv("XDG_CONFIG_HOME");
    const char* saved_home = std::getenv("HOME");
    // Copied because setenv may invalidate what getenv returned; afterwards the saved pointers
    // only tell whether each variable was set.
    const std::string xdg = saved_xdg ? saved_xdg : "", home = saved_home ? saved_home : "";
    const char* below = nullptr;
    const char* missing = nullptr;

    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    setenv("HOME", "/home/p", 1);
    EXPECT_STREQ(platform::settings_home(&below, &missing), "/cfg");
    // The part to append to the returned folder: nothing here, but /.config after HOME, giving
    // /home/p/.config.
    EXPECT_STREQ(below, "");
    setenv("XDG_CONFIG_HOME", "relative", 1);  // not to be used
    EXPECT_STREQ(platform::settings_home(&below, &missing), "/home/p");
    EXPECT_STREQ(below, "/.config");
    unsetenv("XDG_CONFIG_HOME");
    // An empty HOME counts as unset, so the result is null and the reason arrives through missing.
    setenv("HOME", "", 1);
    EXPECT_EQ(platform::settings_home(&below, &missing), nullptr);
    EXPECT_STREQ(missing, "neither XDG_CONFIG_HOME nor HOME is set");

    // A variable that was unset is removed again, not left empty, so later tests in this process
    // see the environment as it was.
    saved_xdg ? setenv("XDG_CONFIG_HOME", xdg.c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
    saved_home ? setenv("HOME", home.c_str(), 1) : unsetenv("HOME");
}

}  // namespace
