// The folders a new file needs, and one lock that keeps two copies of the program from saving
// into one folder at the same moment.
//
// Callers: the settings file, when it saves. One thread.
#pragma once

#include "platform/win/win_types.h"

namespace platform {

// Creates the missing folders before the last '/' of `path` (mode 0700, as a settings folder
// is private). True when they all exist afterwards.
bool create_folders_for(const char* path);

// An exclusive lock on the folder that holds `path`, shared by every copy of the program that
// saves there; waits for it up to `timeout_ms`. INVALID_HANDLE_VALUE when it was not had (the
// wait ran out, or the file system has no such locks): the caller may go on without it.
win::HANDLE lock_folder_of(const char* path, int timeout_ms);
void unlock_folder(win::HANDLE lock);

}  // namespace platform
