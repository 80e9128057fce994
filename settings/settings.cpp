// Reading and writing vornik.ini.
#include "settings/settings.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "game/game.h"
#include "platform/own/file_status.h"
#include "platform/own/folders.h"
#include "platform/own/paths.h"
#include "platform/win/win_file.h"

namespace {

constexpr int32_t KEY_CODE_MAX = 65535;
constexpr int32_t WINDOW_TYPE_MAX = 5;
constexpr char SAVE_MARK[] = ".save-";  // between the file's name and the process id
constexpr int LOCK_WAIT_MS = 5000;      // another copy's save takes milliseconds

char settings_path[win::MAX_PATH] = "vornik.ini";  // the file that load_settings read
bool save_refused = false;  // that file could not be read, or is read-only: never replaced

// One setting of the file. `high` < 0 marks the control mode: any nonzero number gives 1.
struct SettingKey {
    const char* key;            // compared byte for byte, the '=' included
    int length;                 // bytes of `key`
    int32_t GameState::*field;  // where the value goes
    int32_t high;               // values are clamped to 0..high
};

constexpr int32_t MODE_FLAG = -1;

// In the file's order, which is also the order in which the scan tries them.
const SettingKey SETTING_KEYS[10] = {
    {"UP=", 3, &GameState::key_up, KEY_CODE_MAX},
    {"DOWN=", 5, &GameState::key_down, KEY_CODE_MAX},
    {"LEFT=", 5, &GameState::key_left, KEY_CODE_MAX},
    {"RIGHT=", 6, &GameState::key_right, KEY_CODE_MAX},
    {"ROT=", 4, &GameState::key_rotate, KEY_CODE_MAX},
    {"NEXT=", 5, &GameState::key_next, KEY_CODE_MAX},
    {"PAUSE=", 6, &GameState::key_pause, KEY_CODE_MAX},
    {"MOUSE=", 6, &GameState::mouse_mode, MODE_FLAG},
    {"HIGHTSCORE=", 11, &GameState::high_score, SCORE_MAX},
    {"WINTYPE=", 8, &GameState::window_type, WINDOW_TYPE_MAX},
};

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// A number the way atoi reads one, from `p` up to `end`; digits beyond the 32-bit range
// saturate at its top (or bottom, with a '-') instead of wrapping.
int32_t read_number(const char* p, const char* end) {
    while (p < end && is_space(*p)) ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    int64_t value = 0;  // magnitude, held at 2^31 once it gets there
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        if (value > int64_t(INT32_MAX) + 1) value = int64_t(INT32_MAX) + 1;
    }
    if (negative) return int32_t(-value);
    return value > INT32_MAX ? INT32_MAX : int32_t(value);
}

// Copies the folder part of `path` (with its separator) and the name into the two outputs.
// False when they do not fit.
bool split_path(const char* path, char* folder, int folder_cap, const char** name) {
    *name = platform::path_name(path);
    int length = int(*name - path);
    if (length >= folder_cap) return false;
    memcpy(folder, path, size_t(length));
    folder[length] = 0;
    return true;
}

// The temporary file of store_file_bytes for `path`: "<folder>.<name>.save-<pid>".
bool temporary_name(const char* path, char* out, int capacity) {
    char folder[win::MAX_PATH];
    const char* name;
    if (!split_path(path, folder, sizeof folder, &name)) return false;
    int length = snprintf(out, size_t(capacity), "%s.%s%s%u", folder, name, SAVE_MARK,
                          unsigned(win::GetCurrentProcessId()));
    return length > 0 && length < capacity;
}

// True for "<digits>" of a process id: what follows SAVE_MARK in our temporary names.
bool is_process_id(const char* text) {
    int digits = 0;
    for (; *text; ++text, ++digits) {
        if (*text < '0' || *text > '9' || digits == 10) return false;
    }
    return digits > 0;
}

}  // namespace

void default_settings() {
    game.key_up = 38;      // VK_UP
    game.key_down = 40;    // VK_DOWN
    game.key_left = 37;    // VK_LEFT
    game.key_right = 39;   // VK_RIGHT
    game.key_rotate = 32;  // VK_SPACE
    game.key_next = 13;    // VK_RETURN
    game.key_pause = 83;   // the S key
    game.mouse_mode = 0;
    game.high_score = 0;
    game.window_type = 5;
}

namespace {

// Returns how many keys it found.
int scan_settings(GameState& into, const char* text, int length) {
    if (text == nullptr || length <= 0) return 0;
    int found = 0;
    const void* zero = memchr(text, 0, size_t(length));
    const char* end = zero ? static_cast<const char*>(zero) : text + length;

    for (const char* p = text; p < end; ++p) {  // one character on, after a match too
        for (const SettingKey& setting : SETTING_KEYS) {
            if (end - p < setting.length || memcmp(p, setting.key, size_t(setting.length)) != 0) {
                continue;
            }
            ++found;
            const char* value = p + setting.length;
            if (value == end) return found;  // nothing after the '=': the field keeps its value
            int32_t number = read_number(value, end);
            if (setting.high == MODE_FLAG) {
                number = number != 0 ? 1 : 0;
            } else {
                number = number < 0 ? 0 : number > setting.high ? setting.high : number;
            }
            into.*setting.field = number;
            p = value;  // the loop's step then puts p one past the value's first character
            break;
        }
    }
    return found;
}

// Why the file that `status` describes must not be replaced by a save, or null when it may
// (nothing there yet, or a regular file that this program could have read and may write).
// `reason` holds the text when it needs one.
const char* refusal(const platform::FileStatus& status, char* reason, int capacity) {
    switch (status.kind) {
        case platform::FILE_KIND_MISSING:
            return nullptr;
        case platform::FILE_KIND_NOT_REGULAR:
            return "not a regular file";
        case platform::FILE_KIND_UNKNOWN:
            snprintf(reason, size_t(capacity), "cannot be read: %s", strerror(status.error));
            return reason;
        case platform::FILE_KIND_REGULAR:
            break;
    }
    if (status.size > SETTINGS_MAX_BYTES) return "longer than 256 bytes";
    if (!status.writable) return "read-only";
    return nullptr;
}

// The HIGHTSCORE that the file at `path` holds now, or -1 when it holds none that can be read.
int32_t stored_high_score(const char* path) {
    char buffer[SETTINGS_MAX_BYTES];
    int count = load_file_bytes(path, buffer, SETTINGS_MAX_BYTES);
    if (count == 0) return -1;
    GameState stored = {};  // only its high score is taken
    stored.high_score = -1;
    scan_settings(stored, buffer, count);
    return stored.high_score;
}

void report_unsaved(const char* path, const char* why) {
    fprintf(stderr, "vornik: the settings could not be saved to %s: %s\n", path, why);
}

}  // namespace

void apply_settings_text(const char* text, int length) {
    scan_settings(game, text, length);
}

int format_settings(char* out, int capacity) {
    return snprintf(out, size_t(capacity),
                    "UP=%d\r\nDOWN=%d\r\nLEFT=%d\r\nRIGHT=%d\r\nROT=%d\r\nNEXT=%d\r\n"
                    "PAUSE=%d\r\nMOUSE=%d\r\nHIGHTSCORE=%d\r\nWINTYPE=%d\r\n",
                    game.key_up, game.key_down, game.key_left, game.key_right, game.key_rotate,
                    game.key_next, game.key_pause, game.mouse_mode == 1 ? 1 : 0, game.high_score,
                    game.window_type);
}

bool holds_no_settings(const char* path) {
    const platform::FileStatus status = platform::file_status(path);
    if (status.kind != platform::FILE_KIND_REGULAR || status.size == 0 ||
        status.size > SETTINGS_MAX_BYTES) {
        return false;
    }
    char buffer[SETTINGS_MAX_BYTES];
    const int count = load_file_bytes(path, buffer, SETTINGS_MAX_BYTES);
    if (count == 0) return false;  // unread: load_settings says so, and never replaces it
    GameState scratch = {};
    return scan_settings(scratch, buffer, count) == 0;
}

void load_settings(const char* path) {
    default_settings();
    save_refused = false;
    const char* why = nullptr;
    char reason[128];
    if (path == nullptr || strlen(path) >= sizeof settings_path) {
        path = path ? path : "(none)";
        why = "the path is too long";
    } else {
        strcpy(settings_path, path);
        remove_stale_saves(path);
        platform::FileStatus status = platform::file_status(path);
        why = refusal(status, reason, sizeof reason);
        // Read whenever it can be: a read-only file still gives its settings.
        if (status.kind == platform::FILE_KIND_REGULAR && status.size > 0 &&
            status.size <= SETTINGS_MAX_BYTES) {
            char buffer[SETTINGS_MAX_BYTES];
            int count = load_file_bytes(path, buffer, SETTINGS_MAX_BYTES);
            if (count > 0) {
                apply_settings_text(buffer, count);
            } else {
                snprintf(reason, sizeof reason, "cannot be read: %s",
                         strerror(platform::last_file_error()));
                why = reason;
            }
        }
    }
    if (why == nullptr) return;
    // Its settings are not what this run has: replacing the file would lose them.
    save_refused = true;
    fprintf(stderr, "vornik: %s: %s; the settings will not be saved\n", path, why);
}

bool save_settings() {
    if (save_refused) return false;  // said at the start
    const char* path = settings_path;
    char text[2 * SETTINGS_MAX_BYTES];
    int length = format_settings(text, sizeof text);
    if (length < 0 || length > SETTINGS_MAX_BYTES) return false;  // too long: nothing is written
    if (!platform::create_folders_for(path)) {
        report_unsaved(path, strerror(platform::last_file_error()));
        return false;
    }

    // Another copy of the program may save into the same file: under the lock, its high score
    // is read and the higher one kept, so neither copy's best is lost.
    win::HANDLE lock = platform::lock_folder_of(path, LOCK_WAIT_MS);
    char reason[128];
    const char* why = refusal(platform::file_status(path), reason, sizeof reason);
    bool saved = false;
    if (why == nullptr) {
        int32_t own = game.high_score;
        int32_t stored = stored_high_score(path);
        if (stored > own) {
            game.high_score = stored;
            length = format_settings(text, sizeof text);
            game.high_score = own;
        }
        saved = length <= SETTINGS_MAX_BYTES && store_file_bytes(path, text, length) == 1;
        if (!saved) why = strerror(platform::last_file_error());
    }
    platform::unlock_folder(lock);
    if (!saved) report_unsaved(path, why);
    return saved;
}

int load_file_bytes(const char* path, char* buffer, int capacity) {
    if (path == nullptr || buffer == nullptr || capacity <= 0) return 0;
    win::HANDLE file = win::CreateFileA(path, win::GENERIC_READ, win::FILE_SHARE_READ, nullptr,
                                        win::OPEN_EXISTING, win::FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == win::INVALID_HANDLE_VALUE) return 0;

    win::LONG size_high = 0;
    win::DWORD size = win::SetFilePointer(file, 0, &size_high, win::FILE_END);
    bool usable = size != win::INVALID_SET_FILE_POINTER && size_high == 0 && size != 0 &&
                  size <= win::DWORD(capacity) &&
                  win::SetFilePointer(file, 0, nullptr, win::FILE_BEGIN) == 0;
    win::DWORD read = 0;
    if (usable) usable = win::ReadFile(file, buffer, size, &read, nullptr) != win::FALSE;
    win::CloseHandle(file);
    return usable ? int(read) : 0;
}

int store_file_bytes(const char* path, const char* data, int length) {
    if (path == nullptr || (data == nullptr && length != 0) || length < 0) return 0;
    char temporary[win::MAX_PATH];
    if (!temporary_name(path, temporary, sizeof temporary)) return 0;
    remove_stale_saves(path);

    // Created exclusively: never an existing file, nor through a symlink planted at the name.
    win::HANDLE file =
        win::CreateFileA(temporary, win::GENERIC_WRITE, win::FILE_SHARE_WRITE, nullptr,
                         win::CREATE_NEW, win::FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == win::INVALID_HANDLE_VALUE) return 0;
    win::DWORD written = 0;
    bool whole = win::WriteFile(file, data, win::DWORD(length), &written, nullptr) != win::FALSE &&
                 written == win::DWORD(length);
    whole = whole && win::FlushFileBuffers(file) != win::FALSE;
    whole = win::CloseHandle(file) != win::FALSE && whole;
    whole = whole && win::MoveFileExA(temporary, path,
                                      win::MOVEFILE_REPLACE_EXISTING |
                                          win::MOVEFILE_WRITE_THROUGH) != win::FALSE;
    if (!whole) win::DeleteFileA(temporary);  // gone already when only the folder sync failed
    return whole ? 1 : 0;
}

void remove_stale_saves(const char* path) {
    if (path == nullptr) return;
    char folder[win::MAX_PATH];
    const char* name;
    if (!split_path(path, folder, sizeof folder, &name)) return;
    // The search narrows the folder's entries to names of the temporaries' shape; the file's
    // own name is then compared byte for byte, since '*', '?' or '[' in it are no pattern.
    char pattern[win::MAX_PATH];
    int length = snprintf(pattern, sizeof pattern, "%s.*%s*", folder, SAVE_MARK);
    if (length <= 0 || length >= int(sizeof pattern)) return;
    char own[win::MAX_PATH];  // "." name SAVE_MARK
    int prefix = snprintf(own, sizeof own, ".%s%s", name, SAVE_MARK);
    if (prefix <= 0 || prefix >= int(sizeof own)) return;

    win::WIN32_FIND_DATAA found;
    win::HANDLE search = win::FindFirstFileA(pattern, &found);
    if (search == win::INVALID_HANDLE_VALUE) return;
    do {
        if (found.dwFileAttributes & win::FILE_ATTRIBUTE_DIRECTORY) continue;
        if (strncmp(found.cFileName, own, size_t(prefix)) != 0) continue;
        if (!is_process_id(found.cFileName + prefix)) continue;  // not a name of ours
        char stale[win::MAX_PATH];
        length = snprintf(stale, sizeof stale, "%s%s", folder, found.cFileName);
        // A save in progress holds its file open, so DeleteFileA leaves it alone.
        if (length > 0 && length < int(sizeof stale)) win::DeleteFileA(stale);
    } while (win::FindNextFileA(search, &found));
    win::FindClose(search);
}
