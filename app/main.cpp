// The program's start: the command line, then the entry with the program's own module; a
// recording or replay session around it.
#include <cstdio>

#include "app/app.h"
#include "app/options.h"
#include "app/session.h"

int main(int argc, char** argv) {
    Options options;
    const int status = read_command_line(argc, argv, &options, stdout, stderr);
    if (status >= 0) return status;
    // A file that cannot be written or shown ends the program before anything is shown.
    if (options.record && !record_open(options.record, stderr)) return 2;
    if (options.replay && !replay_open(options.replay, stderr)) return 2;

    start_up();
    const int result = win_main(win::GetModuleHandleA(nullptr), nullptr, nullptr, 0);
    const int session = session_end(stdout, stderr);
    return result != 0 ? result : session;
}
