// own/file_status.h and own/folders.h on Windows: what stands at a path, the latest failure
// as an errno value, the folders a new file needs, and the lock shared by the copies of the
// program that save into one folder (LockFileEx on a hidden lock file there, since a folder
// itself cannot be locked).
#include <windows.h>

#include <cerrno>
#include <cstring>

#include "platform/own/file_status.h"
#include "platform/own/folders.h"

// <windows.h>'s constants that the program names are win:: constants once win/ is included.
using namespace win;

namespace platform {

namespace {

// The errno value that the program's messages (strerror) give for a system error code.
int errno_of(DWORD code) {
    switch (code) {
        case 0:
            return 0;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return EACCES;
        case ERROR_WRITE_PROTECT:
            return EROFS;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_FILENAME_EXCED_RANGE:
        case ERROR_BUFFER_OVERFLOW:
            return ENAMETOOLONG;
        case ERROR_INVALID_NAME:
        case ERROR_DIRECTORY:
            return EINVAL;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return ENOMEM;
        default:
            return EIO;
    }
}

bool is_separator(char c) {
    return c == '\\' || c == '/';
}

// The folder part of `path` without its last separator; "." for a bare name, "C:" stays "C:"
// (the drive's working folder), "\" and "C:\" stay as they are (the root).
bool folder_of(const char* path, char* out, size_t capacity) {
    const char* last = nullptr;
    for (const char* p = path; *p; ++p)
        if (is_separator(*p) || (*p == ':' && p == path + 1)) last = p;
    size_t length = 0;
    if (last == nullptr) {
        if (capacity < 2) return false;
        std::strcpy(out, ".");
        return true;
    }
    length = size_t(last - path);
    // Keep the separator of a root ("\", "C:\") and the colon of a drive ("C:").
    if (length == 0 || *last == ':' || (length == 2 && path[1] == ':')) ++length;
    if (length + 1 > capacity) return false;
    std::memcpy(out, path, length);
    out[length] = 0;
    return true;
}

}  // namespace

FileStatus file_status(const char* path) {
    FileStatus status{FILE_KIND_MISSING, 0, false, 0};
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data)) {
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return status;
        status.kind = FILE_KIND_UNKNOWN;
        status.error = errno_of(code);
        return status;
    }
    if (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) {
        status.kind = FILE_KIND_NOT_REGULAR;
        return status;
    }
    status.kind = FILE_KIND_REGULAR;
    status.size = int64_t(uint64_t(data.nFileSizeHigh) << 32 | data.nFileSizeLow);
    status.writable = !(data.dwFileAttributes & FILE_ATTRIBUTE_READONLY);
    return status;
}

int last_file_error() {
    return errno_of(GetLastError());
}

bool create_folders_for(const char* path) {
    char folder[MAX_PATH];
    if (path == nullptr || !folder_of(path, folder, sizeof folder)) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    // Every folder from the top down; a drive or a root is there already.
    for (char* p = folder; *p; ++p) {
        if (!is_separator(p[1]) && p[1] != 0) continue;
        const char kept = p[1];
        p[1] = 0;
        const bool root = (p == folder && is_separator(*p)) || (p == folder + 1 && *p == ':') ||
                          (p == folder + 2 && folder[1] == ':');
        if (!root && !(p[0] == '.' && (p == folder || is_separator(p[-1]))) &&
            !CreateDirectoryA(folder, nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
            return false;
        p[1] = kept;
        if (kept == 0) break;
    }
    const DWORD attributes = GetFileAttributesA(folder);
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        SetLastError(ERROR_DIRECTORY);
        return false;
    }
    return true;
}

HANDLE lock_folder_of(const char* path, int timeout_ms) {
    char lock_path[MAX_PATH];
    if (path == nullptr || !folder_of(path, lock_path, sizeof lock_path - 14))
        return INVALID_HANDLE_VALUE;
    std::strcat(lock_path, "\\.vornik.lock");
    HANDLE file = CreateFileA(lock_path, GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (file == INVALID_HANDLE_VALUE) return INVALID_HANDLE_VALUE;
    const DWORD start = GetTickCount();
    for (;;) {
        OVERLAPPED at = {};
        if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at))
            return file;
        if (GetLastError() != ERROR_LOCK_VIOLATION) break;  // no such locks here
        if (GetTickCount() - start >= DWORD(timeout_ms)) break;
        Sleep(1);  // a save takes a few milliseconds
    }
    CloseHandle(file);
    return INVALID_HANDLE_VALUE;
}

void unlock_folder(HANDLE lock) {
    if (lock != INVALID_HANDLE_VALUE && lock != nullptr) CloseHandle(lock);  // lets the lock go
}

}  // namespace platform
