// What the settings file needs beyond the CreateFile-style calls of win_file.h: what stands at
// a path, the reason of the latest failure, the folders a new file needs, and one lock that
// keeps two copies of the program from saving into one folder at the same moment.
//
// Callers: the settings file, at start-up and when it saves. One thread.
#pragma once

#include <cstdint>

#include "platform/win_types.h"

namespace platform {

enum FileKind {
    FILE_MISSING,      // nothing there, or a symlink that leads nowhere
    FILE_REGULAR,      // a regular file (reached through symlinks)
    FILE_NOT_REGULAR,  // a folder, pipe, device or socket
    FILE_UNKNOWN,      // cannot be told: `error` says why (a folder that may not be searched,
                       // a symlink loop)
};

struct FileStatus {
    FileKind kind;
    int64_t size;   // bytes, for a regular file
    bool writable;  // a regular file that this process may write, with a write permission
                    // bit set (root, too, keeps off a file that its player made read-only)
    int error;      // errno value, for FILE_UNKNOWN
};

FileStatus file_status(const char* path);

// The errno value of the latest file function of win_file.h (or of this header) that failed;
// a fault set by file_faults.h gives EIO, or ENOSPC for a short write. 0 before any failure.
int last_file_error();

// Creates the missing folders before the last '/' of `path` (mode 0700, as a settings folder
// is private). True when they all exist afterwards.
bool create_folders_for(const char* path);

// An exclusive lock on the folder that holds `path`, shared by every copy of the program that
// saves there; waits for it up to `timeout_ms`. INVALID_HANDLE_VALUE when it was not had (the
// wait ran out, or the file system has no such locks): the caller may go on without it.
win::HANDLE lock_folder_of(const char* path, int timeout_ms);
void unlock_folder(win::HANDLE lock);

}  // namespace platform
