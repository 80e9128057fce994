// The CreateFile-style file functions over POSIX descriptors, with the fault hook for tests.
//
// A file handle is the descriptor plus one, so it is never null nor INVALID_HANDLE_VALUE.
// Windows keeps a file that is open without FILE_SHARE_DELETE from being deleted; here such
// a handle holds a shared flock on the file, and DeleteFileA deletes only what it can lock
// exclusively. This is what lets a writer tell a stale temporary file of a killed process
// from one that another running copy of the program is writing.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <stdio.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <climits>

#include "platform/own/file_faults.h"
#include "platform/own/file_status.h"
#include "platform/own/folders.h"
#include "platform/win/win_file.h"

namespace {

bool fault_pending[platform::FILE_STEP_COUNT];  // true: the next call of that step fails
int last_error = 0;                             // errno of the latest failure

bool take_fault(platform::FileStep step) {
    if (!fault_pending[step]) return false;
    fault_pending[step] = false;
    last_error = step == platform::FILE_STEP_SHORT_WRITE ? ENOSPC : EIO;
    return true;
}

// Keeps errno as the reason of the failure being reported; returns `result` for brevity.
template <typename T>
T failed(T result) {
    last_error = errno;
    return result;
}

// The folder part of `path` (before its last '/'; "." without one) into `out`.
bool folder_of(const char* path, char* out, size_t capacity) {
    const char* slash = strrchr(path, '/');
    if (slash == nullptr) {
        if (capacity < 2) return false;
        strcpy(out, ".");
        return true;
    }
    size_t length = slash == path ? 1 : size_t(slash - path);
    if (length >= capacity) {
        errno = ENAMETOOLONG;
        return false;
    }
    memcpy(out, path, length);
    out[length] = 0;
    return true;
}

// True when the name `path` is the open file `fd` (not deleted nor replaced since).
bool name_is(const char* path, int fd) {
    struct stat named, opened;
    return lstat(path, &named) == 0 && fstat(fd, &opened) == 0 && named.st_dev == opened.st_dev &&
           named.st_ino == opened.st_ino;
}

// CREATE_NEW of a file that keeps others from deleting it: the name must only ever appear
// with the shared lock already held, or another copy's clean-up of stale temporaries (which
// deletes what it can lock exclusively) could take the file between its creation and its
// lock. The file is made unnamed in its folder, locked, then linked to its name, which fails
// when the name exists (a symlink there included, which is not followed). Where unnamed files
// are not supported, it is created, locked, and then checked to still hold its name.
int create_locked(const char* path, int access_flags) {
    char folder[PATH_MAX];
    if (!folder_of(path, folder, sizeof folder)) return -1;
    int fd = open(folder, O_TMPFILE | access_flags | O_CLOEXEC, 0666);
    if (fd >= 0) {
        char self[64];
        snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
        if (flock(fd, LOCK_SH) == 0 &&
            linkat(AT_FDCWD, self, AT_FDCWD, path, AT_SYMLINK_FOLLOW) == 0) {
            return fd;
        }
        int error = errno;
        close(fd);
        errno = error;
        if (errno != ENOENT) return -1;  // ENOENT: no /proc, or the folder went away
        if (access(folder, F_OK) != 0) return -1;
    } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        return -1;
    }
    fd = open(path, O_CREAT | O_EXCL | access_flags | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    if (flock(fd, LOCK_SH | LOCK_NB) != 0 || !name_is(path, fd)) {
        // Taken by a clean-up in the moment before the lock: report it as a failed create.
        if (name_is(path, fd)) unlink(path);
        close(fd);
        errno = EAGAIN;
        return -1;
    }
    return fd;
}

win::HANDLE handle_of(int fd) {
    return reinterpret_cast<win::HANDLE>(intptr_t(fd) + 1);
}

int fd_of(win::HANDLE file) {
    if (file == nullptr || file == win::INVALID_HANDLE_VALUE) return -1;
    return int(reinterpret_cast<intptr_t>(file) - 1);
}

// The one folder search of FindFirstFileA.
struct FindRec {
    DIR* folder;                  // open while a search runs, else null
    char pattern[win::MAX_PATH];  // the name pattern, without its folder
};
FindRec find_rec;

// Fills `found` with the next entry of the search that matches, false when none is left.
bool next_match(win::WIN32_FIND_DATAA* found) {
    while (dirent* entry = readdir(find_rec.folder)) {
        if (fnmatch(find_rec.pattern, entry->d_name, 0) != 0) continue;
        size_t length = strlen(entry->d_name);
        if (length >= sizeof found->cFileName) continue;  // no Windows name is this long
        bool folder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN) {
            struct stat info;
            folder =
                fstatat(dirfd(find_rec.folder), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISDIR(info.st_mode);
        }
        found->dwFileAttributes =
            folder ? win::FILE_ATTRIBUTE_DIRECTORY : win::FILE_ATTRIBUTE_NORMAL;
        memcpy(found->cFileName, entry->d_name, length + 1);
        return true;
    }
    return false;
}

// rename() that refuses (EEXIST) when `to` exists.
int rename_no_replace(const char* from, const char* to) {
#ifdef __EMSCRIPTEN__
    // The browser's files live in the page's own memory, which nothing else changes between
    // a look and the rename: the look is as good as the system's flag, which it has not.
    struct stat info;
    if (lstat(to, &info) == 0) {
        errno = EEXIST;
        return -1;
    }
    return rename(from, to);
#else
    return renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
#endif
}

}  // namespace

namespace platform {

void fail_next_file_step(FileStep step) {
    if (step >= 0 && step < FILE_STEP_COUNT) fault_pending[step] = true;
}

void clear_file_faults() {
    for (bool& pending : fault_pending) pending = false;
}

}  // namespace platform

namespace win {

HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD share, void* /*security*/, DWORD disposition,
                   DWORD /*attributes*/, HANDLE /*template_file*/) {
    if (path == nullptr) return INVALID_HANDLE_VALUE;
    int flags = O_CLOEXEC | O_NONBLOCK;  // a pipe must not block the open; refused below
    bool reads = access & GENERIC_READ, writes = access & GENERIC_WRITE;
    flags |= reads && writes ? O_RDWR : writes ? O_WRONLY : O_RDONLY;
    switch (disposition) {
        case CREATE_NEW:
            flags |= O_CREAT | O_EXCL;
            break;
        case CREATE_ALWAYS:
            flags |= O_CREAT | O_TRUNC;
            break;
        case OPEN_EXISTING:
            break;
        default:
            return INVALID_HANDLE_VALUE;
    }
    if ((flags & O_CREAT) && take_fault(platform::FILE_STEP_CREATE)) return INVALID_HANDLE_VALUE;

    if (disposition == CREATE_NEW && writes && !(share & FILE_SHARE_DELETE)) {
        int fd = create_locked(path, flags & O_ACCMODE);
        return fd < 0 ? failed(INVALID_HANDLE_VALUE) : handle_of(fd);
    }

    int fd;
    do fd = open(path, flags, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return failed(INVALID_HANDLE_VALUE);

    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        last_error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        close(fd);
        return INVALID_HANDLE_VALUE;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!(share & FILE_SHARE_DELETE)) {
        // A file system without flock simply cannot keep the file from deletion.
        if (flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            close(fd);  // being deleted right now
            last_error = ENOENT;
            return INVALID_HANDLE_VALUE;
        }
    }
    return handle_of(fd);
}

BOOL ReadFile(HANDLE file, void* buffer, DWORD size, DWORD* read_count, void* /*overlapped*/) {
    int fd = fd_of(file);
    if (read_count) *read_count = 0;
    if (fd < 0 || (buffer == nullptr && size > 0)) return FALSE;
    DWORD done = 0;
    while (done < size) {
        ssize_t got = read(fd, static_cast<char*>(buffer) + done, size - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return failed(FALSE);
        if (got == 0) break;  // end of file
        done += DWORD(got);
    }
    if (read_count) *read_count = done;
    return TRUE;
}

BOOL WriteFile(HANDLE file, const void* data, DWORD size, DWORD* written, void* /*overlapped*/) {
    int fd = fd_of(file);
    if (written) *written = 0;
    if (fd < 0 || (data == nullptr && size > 0)) return FALSE;
    if (take_fault(platform::FILE_STEP_WRITE)) return FALSE;
    if (take_fault(platform::FILE_STEP_SHORT_WRITE)) size /= 2;  // then reports success
    DWORD done = 0;
    while (done < size) {
        ssize_t put = write(fd, static_cast<const char*>(data) + done, size - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            last_error = put < 0 ? errno : ENOSPC;
            if (written) *written = done;
            return FALSE;
        }
        done += DWORD(put);
    }
    if (written) *written = done;
    return TRUE;
}

DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distance_high, DWORD method) {
    int fd = fd_of(file);
    if (fd < 0) return INVALID_SET_FILE_POINTER;
    int whence = method == FILE_BEGIN     ? SEEK_SET
                 : method == FILE_CURRENT ? SEEK_CUR
                 : method == FILE_END     ? SEEK_END
                                          : -1;
    if (whence < 0) return INVALID_SET_FILE_POINTER;
    int64_t offset = distance;
    if (distance_high)
        offset = int64_t((uint64_t(uint32_t(*distance_high)) << 32) | uint32_t(distance));
    off_t position = lseek(fd, off_t(offset), whence);
    if (position < 0) return INVALID_SET_FILE_POINTER;
    if (distance_high) {
        *distance_high = LONG(uint64_t(position) >> 32);
    } else if (uint64_t(position) >= INVALID_SET_FILE_POINTER) {
        return INVALID_SET_FILE_POINTER;  // the position does not fit the one word asked for
    }
    return DWORD(uint64_t(position) & 0xFFFFFFFFu);
}

BOOL SetEndOfFile(HANDLE file) {
    int fd = fd_of(file);
    if (fd < 0) return FALSE;
    off_t position = lseek(fd, 0, SEEK_CUR);
    if (position < 0) return failed(FALSE);
    int cut;
    do cut = ftruncate(fd, position);
    while (cut != 0 && errno == EINTR);
    return cut == 0 ? TRUE : failed(FALSE);
}

BOOL FlushFileBuffers(HANDLE file) {
    int fd = fd_of(file);
    if (fd < 0) return FALSE;
    if (take_fault(platform::FILE_STEP_FLUSH)) return FALSE;
    return fsync(fd) == 0 ? TRUE : failed(FALSE);
}

BOOL CloseHandle(HANDLE file) {
    int fd = fd_of(file);
    if (fd < 0) return FALSE;
    bool written = (fcntl(fd, F_GETFL) & O_ACCMODE) != O_RDONLY;
    bool failed = written && take_fault(platform::FILE_STEP_CLOSE);
    // Linux releases the descriptor even when close reports an error: never retry it.
    if (close(fd) != 0 && errno != EINTR) {
        last_error = errno;
        failed = true;
    }
    return failed ? FALSE : TRUE;
}

BOOL DeleteFileA(LPCSTR path) {
    if (path == nullptr) return FALSE;
    int fd = open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return FALSE;
        // A symlink (ELOOP) is removed itself; an unreadable file may still be removable.
        return unlink(path) == 0 ? TRUE : FALSE;
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode) ||
        (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)) {
        close(fd);  // a folder, or a file that someone holds open
        return FALSE;
    }
    BOOL deleted = unlink(path) == 0 ? TRUE : FALSE;
    close(fd);
    return deleted;
}

BOOL MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags) {
    if (from == nullptr || to == nullptr) return FALSE;
    if (take_fault(platform::FILE_STEP_RENAME)) return FALSE;
    // rename() works on the names themselves: a symlink at `to` is replaced, not followed.
    int moved =
        (flags & MOVEFILE_REPLACE_EXISTING) ? rename(from, to) : rename_no_replace(from, to);
    if (moved != 0) return failed(FALSE);
    if (!(flags & MOVEFILE_WRITE_THROUGH)) return TRUE;

    // The rename lives in the folder: sync the folder of `to` so the new name is on disk.
    char folder[PATH_MAX];
    if (!folder_of(to, folder, sizeof folder)) return failed(FALSE);
    int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return failed(FALSE);
    // Some file systems cannot sync a folder (EINVAL); the rename itself has then been done.
    bool synced = fsync(fd) == 0 || errno == EINVAL;
    if (!synced) last_error = errno;
    close(fd);
    return synced ? TRUE : FALSE;
}

HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* found) {
    if (pattern == nullptr || found == nullptr || find_rec.folder != nullptr) {
        return INVALID_HANDLE_VALUE;
    }
    char folder[PATH_MAX];
    const char* slash = strrchr(pattern, '/');
    const char* name = slash ? slash + 1 : pattern;
    if (!folder_of(pattern, folder, sizeof folder)) return INVALID_HANDLE_VALUE;
    if (strlen(name) >= sizeof find_rec.pattern) return INVALID_HANDLE_VALUE;
    strcpy(find_rec.pattern, name);
    find_rec.folder = opendir(folder);
    if (find_rec.folder == nullptr) return INVALID_HANDLE_VALUE;
    if (!next_match(found)) {
        FindClose(&find_rec);
        return INVALID_HANDLE_VALUE;
    }
    return &find_rec;
}

BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* found) {
    if (search != &find_rec || find_rec.folder == nullptr || found == nullptr) return FALSE;
    return next_match(found) ? TRUE : FALSE;
}

BOOL FindClose(HANDLE search) {
    if (search != &find_rec || find_rec.folder == nullptr) return FALSE;
    closedir(find_rec.folder);
    find_rec.folder = nullptr;
    return TRUE;
}

DWORD GetCurrentProcessId() {
    return DWORD(getpid());
}

}  // namespace win

namespace platform {

FileStatus file_status(const char* path) {
    FileStatus status = {};
    struct stat info;
    if (path == nullptr || stat(path, &info) != 0) {
        int error = path == nullptr ? EINVAL : errno;
        // ENOENT also for a symlink that leads nowhere, ENOTDIR for a file in place of a folder.
        status.kind = error == ENOENT || error == ENOTDIR ? FILE_KIND_MISSING : FILE_KIND_UNKNOWN;
        status.error = error;
        return status;
    }
    if (!S_ISREG(info.st_mode)) {
        status.kind = FILE_KIND_NOT_REGULAR;
        return status;
    }
    status.kind = FILE_KIND_REGULAR;
    status.size = int64_t(info.st_size);
    status.writable = (info.st_mode & 0222) != 0 && access(path, W_OK) == 0;
    return status;
}

int last_file_error() {
    return last_error;
}

bool create_folders_for(const char* path) {
    char folder[PATH_MAX];
    if (path == nullptr || !folder_of(path, folder, sizeof folder)) return failed(false);
    // Each '/' after the first character ends one folder to make; then the whole.
    for (char* p = folder + 1;; ++p) {
        if (*p != '/' && *p != 0) continue;
        char kept = *p;
        *p = 0;
        // A folder that is there already needs nothing (some systems answer mkdir(".") with
        // EINVAL rather than EEXIST).
        struct stat there;
        if (stat(folder, &there) != 0 && mkdir(folder, 0700) != 0 && errno != EEXIST)
            return failed(false);
        *p = kept;
        if (kept == 0) break;
    }
    struct stat info;
    if (stat(folder, &info) != 0) return failed(false);
    if (!S_ISDIR(info.st_mode)) {
        last_error = ENOTDIR;
        return false;
    }
    return true;
}

win::HANDLE lock_folder_of(const char* path, int timeout_ms) {
    char folder[PATH_MAX];
    if (path == nullptr || !folder_of(path, folder, sizeof folder))
        return win::INVALID_HANDLE_VALUE;
    int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return win::INVALID_HANDLE_VALUE;
    timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) return handle_of(fd);
        if (errno != EWOULDBLOCK && errno != EINTR) break;  // no flock on this file system
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        int64_t waited =
            int64_t(now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
        if (waited >= timeout_ms) break;
        const timespec pause = {0, 200 * 1000};  // a save takes a few milliseconds
        nanosleep(&pause, nullptr);
    }
    close(fd);
    return win::INVALID_HANDLE_VALUE;
}

void unlock_folder(win::HANDLE lock) {
    int fd = fd_of(lock);
    if (fd >= 0) close(fd);  // closing lets the lock go
}

}  // namespace platform
