// The program's start: the command line, where the settings live and how large the program
// is shown, then the entry with the program's own module; a recording or replay session
// around it. --help, --version and a refused start end here, before anything opens a display
// or writes a file.
#include <cstdio>

#include "app/app.h"
#include "app/options.h"
#include "app/session.h"
#include "platform/own/display_scale.h"
#include "platform/own/mute.h"
#include "settings/location.h"
#include "settings/settings.h"

int main(int argc, char** argv) {
    Options options;
    int status = read_command_line(argc, argv, &options, stdout, stderr);
    if (status >= 0) return status;
    static char settings_path[win::MAX_PATH];
    status = find_settings_path(options.settings, settings_path, sizeof settings_path);
    if (status != 0) return status;
    // A file named on the command line that is plainly someone else's is never replaced: the
    // program ends before it writes anything. (A vornik.ini found by the usual rule is read
    // for whatever keys it holds.)
    if (options.settings && holds_no_settings(settings_path)) {
        std::fprintf(stderr, "vornik: %s holds no settings; it is left as it is\n", settings_path);
        return 2;
    }
    // A file that cannot be written or shown ends the program before anything is shown.
    if (options.record && !record_open(options.record, stderr)) return 2;
    if (options.replay && !replay_open(options.replay, stderr)) return 2;
    app_settings_path = settings_path;
    platform::request_display_scale(options.scale);
    if (options.mute) platform::mute_audio();

    start_up();
    const int result = win_main(win::GetModuleHandleA(nullptr), nullptr, nullptr, 0);
    const int session = session_end(stdout, stderr);
    if (result < 0) return 1;  // no window: the display could not be opened, or no skin
    return result != 0 ? result : session;
}
