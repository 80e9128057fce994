// Whole-file reading and writing in the CreateFile style, over POSIX files.
//
// Callers: the settings file, at start-up and at exit; the recording of a game (--record,
// --replay), at start-up, while the game is played and at its end. Paths are relative to the
// current working directory unless absolute.
#pragma once

#ifdef _WIN32
#include "platform/win/system.h"  // the Windows build: the system's own names
#else

#include "platform/win/win_types.h"

namespace win {

constexpr DWORD GENERIC_READ = 0x80000000u;
constexpr DWORD GENERIC_WRITE = 0x40000000u;
constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;
constexpr DWORD FILE_SHARE_DELETE = 0x4;
constexpr DWORD CREATE_NEW = 1;     // fails when the file exists
constexpr DWORD CREATE_ALWAYS = 2;  // creates or empties
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;
constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFFu;
constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
constexpr DWORD MOVEFILE_WRITE_THROUGH = 0x8;  // the rename is on disk when the call returns

HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD share, void* security, DWORD disposition,
                   DWORD attributes, HANDLE template_file);
BOOL ReadFile(HANDLE file, void* buffer, DWORD size, DWORD* read, void* overlapped);
BOOL WriteFile(HANDLE file, const void* data, DWORD size, DWORD* written, void* overlapped);
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distance_high, DWORD method);
// Makes the file end at its current position: cuts off what follows, or extends it.
BOOL SetEndOfFile(HANDLE file);
BOOL FlushFileBuffers(HANDLE file);
BOOL CloseHandle(HANDLE file);
BOOL DeleteFileA(LPCSTR path);
BOOL MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags);

// Only regular files are opened; a directory, pipe or device fails the open. A file opened
// without FILE_SHARE_DELETE cannot be deleted until it is closed, by this process or another
// (DeleteFileA fails); a symlink is deleted itself, never its target. MoveFileExA renames
// the link itself too, so a symlink at `to` is replaced, not followed.

constexpr int MAX_PATH = 260;  // bytes of a path, the terminating zero included

// One directory entry of a search.
struct WIN32_FIND_DATAA {
    DWORD dwFileAttributes;    // FILE_ATTRIBUTE_ bits
    char cFileName[MAX_PATH];  // the entry's name, without its folder
};

// Entries of one folder whose names match `pattern`'s last part ('*' any run, '?' one
// character); the folder is the part before the last '/', or the current one. Returns
// INVALID_HANDLE_VALUE when nothing matches. One search at a time.
HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* found);
BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* found);
BOOL FindClose(HANDLE search);

DWORD GetCurrentProcessId();

}  // namespace win

#endif  // _WIN32
