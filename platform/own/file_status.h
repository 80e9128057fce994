// What stands at a path, and the reason of the latest file call that failed: what the
// settings file and the recording need beyond the CreateFile-style calls of win_file.h.
//
// Callers: the settings file and the recording, at start-up and when they write. One thread.
#pragma once

#include <cstdint>

namespace platform {

enum FileKind {
    FILE_KIND_MISSING,      // nothing there, or a symlink that leads nowhere
    FILE_KIND_REGULAR,      // a regular file (reached through symlinks)
    FILE_KIND_NOT_REGULAR,  // a folder, pipe, device or socket
    FILE_KIND_UNKNOWN,      // cannot be told: `error` says why (a folder that may not be searched,
                            // a symlink loop)
};

struct FileStatus {
    FileKind kind;
    int64_t size;   // bytes, for a regular file
    bool writable;  // a regular file that this process may write, with a write permission
                    // bit set (root, too, keeps off a file that its player made read-only)
    int error;      // errno value, for FILE_KIND_UNKNOWN
};

FileStatus file_status(const char* path);

// The errno value of the latest file function of win_file.h (or of this header) that failed;
// a fault set by file_faults.h gives EIO, or ENOSPC for a short write. 0 before any failure.
int last_file_error();

}  // namespace platform
