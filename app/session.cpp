// Recording and replaying games over the recording format of app/recording.h.
#include "app/session.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "app/options.h"
#include "app/recording.h"
#include "app/sound_handover.h"
#include "game/game.h"
#include "platform/own/file_status.h"
#include "platform/win/win_file.h"
#include "platform/win/win_user.h"

namespace {

enum Mode : int { NO_SESSION, RECORDING, REPLAYING };

constexpr int FLUSH_STEPS = 32;  // a crash loses at most about a second of play

Mode mode = NO_SESSION;
char file_name[4096];
FILE* messages = stderr;  // where the session's lines go, as its opener asked
uint32_t steps = 0;       // steps made in the session
uint64_t last_hash = 0;   // state hash after the last step (or at the start)
int32_t last_score = 0;   // score after the last step

// Recording. The records gather in out_buffer and go to the file together; where each one
// ends is kept, so that a write cut short (a full disk) can be cut back to a whole record.
constexpr int BUFFERED_MAX = 128;  // records between two writes (a write every 32 steps)

struct RecordEnd {
    uint16_t at;     // bytes of out_buffer up to the record's end
    uint32_t steps;  // steps that the file holds up to there
};

win::HANDLE out_file = win::INVALID_HANDLE_VALUE;
bool out_created = false;  // record_open made the file: there was none at its path
bool out_started = false;  // the file has been emptied for this recording
uint8_t out_buffer[8192];
size_t out_length = 0;
RecordEnd buffered[BUFFERED_MAX];  // the records in out_buffer
int buffered_count = 0;
uint32_t buffered_steps = 0;        // steps written or in out_buffer
int64_t kept_bytes = 0;             // bytes of whole records in the file
uint32_t kept_steps = 0;            // steps the file holds
bool header_kept = false;           // the file holds the whole header
uint32_t bytes_hash = FNV32_START;  // of the records since the last checkpoint
uint32_t quiet = 0;                 // steps not yet written whose outside fields were unchanged
Outside before;                     // the outside fields as the last step left them
bool write_failed = false;          // nothing more is gathered nor written

// Replay.
uint8_t* replay_data = nullptr;
size_t replay_size = 0;
RecordingSummary summary;
RecordReader reader;
uint32_t quiet_left = 0;  // steps of the current quiet record still to make
bool over = false;        // the recording has no more steps, or the player ended it
bool ran_out = false;     // the recording has no more steps
bool parted = false;      // a checkpoint or the end differed
uint32_t agreed_at = 0;   // the last checkpoint that agreed

Outside read_outside() {
    Outside o;
    o.value[OUT_INPUT_HELD] = game.input_held;
    o.value[OUT_INPUT_PRESSED] = game.input_pressed;
    o.value[OUT_INPUT_PREVIOUS] = game.input_previous;
    o.value[OUT_MOUSE_MODE] = game.mouse_mode;
    o.value[OUT_MOUSE_MOVED] = game.mouse_moved;
    o.value[OUT_MOUSE_COL] = game.mouse_col;
    o.value[OUT_MOUSE_ROW] = game.mouse_row;
    o.value[OUT_MOUSE_CLICKED] = game.mouse_clicked;
    o.value[OUT_MOUSE_NEXT] = game.mouse_next;
    o.value[OUT_MOUSE_X] = game.mouse_x;
    o.value[OUT_MOUSE_Y] = game.mouse_y;
    o.value[OUT_INACTIVE] = (game.game_flags & FLAG_INACTIVE) != 0;
    o.value[OUT_PAUSED] = (game.game_flags & FLAG_PAUSED) != 0;
    return o;
}

void write_outside(const Outside& o) {
    game.input_held = o.value[OUT_INPUT_HELD];
    game.input_pressed = o.value[OUT_INPUT_PRESSED];
    game.input_previous = o.value[OUT_INPUT_PREVIOUS];
    game.mouse_mode = o.value[OUT_MOUSE_MODE];
    game.mouse_moved = o.value[OUT_MOUSE_MOVED];
    game.mouse_col = o.value[OUT_MOUSE_COL];
    game.mouse_row = o.value[OUT_MOUSE_ROW];
    game.mouse_clicked = o.value[OUT_MOUSE_CLICKED];
    game.mouse_next = o.value[OUT_MOUSE_NEXT];
    game.mouse_x = o.value[OUT_MOUSE_X];
    game.mouse_y = o.value[OUT_MOUSE_Y];
    game.game_flags &= ~(FLAG_INACTIVE | FLAG_PAUSED);
    if (o.value[OUT_INACTIVE]) game.game_flags |= FLAG_INACTIVE;
    if (o.value[OUT_PAUSED]) game.game_flags |= FLAG_PAUSED;
}

bool same(const Outside& a, const Outside& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

uint64_t fnv64(const void* data, size_t size, uint64_t hash) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) {
        hash ^= p[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

// The bytes of `game` from field offset `from` up to `to`.
uint64_t hash_range(size_t from, size_t to, uint64_t hash) {
    return fnv64(reinterpret_cast<const uint8_t*>(&game) + from, to - from, hash);
}

// ---- Recording -------------------------------------------------------------------------------

void say_write_failure(int error) {
    if (write_failed) return;
    write_failed = true;
    std::fprintf(messages, "vornik: cannot write the recording %s: %s\n", file_name,
                 std::strerror(error));
}

// After a write that put only `written` bytes of out_buffer into the file: the file ends
// again where its last whole record ends.
void keep_whole_records(win::DWORD written) {
    win::DWORD whole = 0;
    for (int i = 0; i < buffered_count && buffered[i].at <= written; ++i) {
        whole = buffered[i].at;
        kept_steps = buffered[i].steps;
        header_kept = true;  // the header is the file's first record
    }
    kept_bytes += whole;
    if (whole == written) return;
    win::LONG high = win::LONG(kept_bytes >> 32);
    win::SetFilePointer(out_file, win::LONG(uint32_t(kept_bytes)), &high, win::FILE_BEGIN);
    // Should the cut fail, the reader still shows the file as far as its last whole record.
    win::SetEndOfFile(out_file);
}

void flush_file() {
    if (write_failed || out_file == win::INVALID_HANDLE_VALUE || out_length == 0) return;
    if (!out_started) {
        // The file that was there is replaced only now, once the recording has something.
        if (!win::SetEndOfFile(out_file)) {
            say_write_failure(platform::last_file_error());
            return;
        }
        out_started = true;
    }
    win::DWORD written = 0;
    const bool whole =
        win::WriteFile(out_file, out_buffer, win::DWORD(out_length), &written, nullptr) &&
        written == out_length;
    if (whole) {
        kept_bytes += int64_t(out_length);
        kept_steps = buffered_steps;
        header_kept = true;
    } else {
        const int error = platform::last_file_error();
        keep_whole_records(written);
        say_write_failure(error);
    }
    out_length = 0;
    buffered_count = 0;
}

// `steps`: the steps the record stands for (a change 1, quiet ones their count, others 0).
void append(const uint8_t* record, size_t n, uint32_t steps, bool hashed = true) {
    if (write_failed) return;  // the game plays on; its recording has stopped
    if (out_length + n > sizeof out_buffer || buffered_count == BUFFERED_MAX) flush_file();
    if (write_failed) return;
    std::memcpy(out_buffer + out_length, record, n);
    out_length += n;
    buffered_steps += steps;
    buffered[buffered_count++] = RecordEnd{uint16_t(out_length), buffered_steps};
    if (hashed) bytes_hash = fnv32(record, n, bytes_hash);
}

void write_quiet_steps() {
    if (quiet == 0) return;
    uint8_t record[RECORD_MAX];
    append(record, write_quiet(quiet, record), quiet);
    quiet = 0;
}

// Closes the recording after its end record; says what the file holds when not all of it
// could be written. False then.
bool close_recording() {
    write_quiet_steps();
    uint8_t record[RECORD_MAX];
    append(record, write_end(steps, last_score, last_hash, bytes_hash, record), 0, false);
    flush_file();
    // Written is not yet kept: a disk may refuse the data only when it is flushed to it.
    if (!write_failed && out_started && !win::FlushFileBuffers(out_file))
        say_write_failure(platform::last_file_error());
    if (!win::CloseHandle(out_file)) say_write_failure(platform::last_file_error());
    out_file = win::INVALID_HANDLE_VALUE;
    if (!write_failed) return true;
    if (header_kept) {
        std::fprintf(messages, "vornik: the recording %s holds the first %u steps\n", file_name,
                     kept_steps);
    } else if (!out_started) {
        // It could not even be emptied: whatever was there is still there.
        if (out_created) win::DeleteFileA(file_name);
        std::fprintf(messages, "vornik: the recording %s was not written\n", file_name);
    } else {
        // Not even its header: no recording at all, which no replay could show.
        win::DeleteFileA(file_name);
        std::fprintf(messages, "vornik: nothing of the recording %s could be kept; it is removed\n",
                     file_name);
    }
    return false;
}

// ---- Replay ----------------------------------------------------------------------------------

const char* fault_text(RecordingFault fault) {
    switch (fault) {
        case RECORDING_NOT_ONE:
            return "is not a recording";
        case RECORDING_CUT:
            return "is cut short";
        case RECORDING_TOO_LARGE:
            return "is too large to be a recording";
        default:
            return "is damaged";
    }
}

void free_replay() {
    std::free(replay_data);
    replay_data = nullptr;
    replay_size = 0;
}

// Checks the checkpoints that follow the step just made.
void check_points(FILE* err) {
    Record r;
    RecordingFault fault;
    RecordReader peek = reader;
    while (next_record(&peek, &r, &fault) == 1 && r.kind == RECORD_CHECK) {
        reader = peek;
        if (uint32_t(last_hash) == r.state_hash) {
            if (!parted) agreed_at = r.steps;
        } else if (!parted) {
            parted = true;
            std::fprintf(err,
                         "vornik: the replay parts from the recording by step %u (it agreed at "
                         "step %u)\n",
                         r.steps, agreed_at);
        }
    }
}

}  // namespace

namespace {

// Why the file at `path` cannot be a recording that is replaced or shown, or null.
const char* not_a_file(const platform::FileStatus& status, char* reason, size_t capacity) {
    if (status.kind == platform::FILE_KIND_NOT_REGULAR) return "it is not a regular file";
    if (status.kind != platform::FILE_KIND_UNKNOWN) return nullptr;
    std::snprintf(reason, capacity, "%s", std::strerror(status.error));
    return reason;
}

}  // namespace

bool record_open(const char* path, FILE* err) {
    std::snprintf(file_name, sizeof file_name, "%s", path);
    messages = err;
    // A pipe or a device is refused before it is opened (its open could wait for a reader).
    const platform::FileStatus status = platform::file_status(path);
    char reason[256];
    if (const char* why = not_a_file(status, reason, sizeof reason)) {
        std::fprintf(err, "vornik: cannot write the recording %s: %s\n", path, why);
        return false;
    }
    // Opened without cutting it: a start that never makes a step (no display, say) leaves a
    // recording already there as it was.
    out_created = status.kind == platform::FILE_KIND_MISSING;
    out_file = win::CreateFileA(path, win::GENERIC_READ | win::GENERIC_WRITE, win::FILE_SHARE_READ,
                                nullptr, out_created ? win::CREATE_NEW : win::OPEN_EXISTING,
                                win::FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out_file == win::INVALID_HANDLE_VALUE) {
        std::fprintf(err, "vornik: cannot create the recording %s: %s\n", path,
                     std::strerror(platform::last_file_error()));
        return false;
    }
    // A file there that is not empty is replaced only when it is a recording.
    char mark[sizeof RECORDING_MAGIC] = {};
    win::DWORD got = 0;
    const bool read = win::ReadFile(out_file, mark, sizeof mark, &got, nullptr);
    if (!read ||
        (got > 0 && (got < sizeof mark || std::memcmp(mark, RECORDING_MAGIC, sizeof mark) != 0))) {
        win::CloseHandle(out_file);
        out_file = win::INVALID_HANDLE_VALUE;
        if (read) {
            std::fprintf(err, "vornik: %s is not a recording; it is left as it is\n", path);
        } else {
            std::fprintf(err, "vornik: cannot read the recording %s: %s\n", path,
                         std::strerror(platform::last_file_error()));
        }
        return false;
    }
    win::SetFilePointer(out_file, 0, nullptr, win::FILE_BEGIN);
    mode = RECORDING;
    steps = 0;
    out_started = false;
    out_length = 0;
    buffered_count = 0;
    buffered_steps = 0;
    kept_bytes = 0;
    kept_steps = 0;
    header_kept = false;
    quiet = 0;
    write_failed = false;
    bytes_hash = FNV32_START;
    return true;
}

bool replay_open(const char* path, FILE* err) {
    std::snprintf(file_name, sizeof file_name, "%s", path);
    messages = err;
    const platform::FileStatus status = platform::file_status(path);
    char reason[256];
    const char* why = not_a_file(status, reason, sizeof reason);
    if (!why && status.kind == platform::FILE_KIND_MISSING) why = std::strerror(ENOENT);
    if (why) {
        std::fprintf(err, "vornik: cannot read the recording %s: %s\n", path, why);
        return false;
    }
    win::HANDLE in = win::CreateFileA(path, win::GENERIC_READ, win::FILE_SHARE_READ, nullptr,
                                      win::OPEN_EXISTING, win::FILE_ATTRIBUTE_NORMAL, nullptr);
    if (in == win::INVALID_HANDLE_VALUE) {
        std::fprintf(err, "vornik: cannot read the recording %s: %s\n", path,
                     std::strerror(platform::last_file_error()));
        return false;
    }
    // The whole file, read before anything is shown; its size is known first, so that more
    // than the largest recording is refused without reading any of it.
    win::LONG high = 0;
    const win::DWORD low = win::SetFilePointer(in, 0, &high, win::FILE_END);
    const int64_t size = int64_t(uint64_t(uint32_t(high)) << 32 | low);
    if (size > int64_t(RECORDING_SIZE_MAX) || high < 0) {
        win::CloseHandle(in);
        std::fprintf(err, "vornik: %s %s\n", path, fault_text(RECORDING_TOO_LARGE));
        return false;
    }
    uint8_t* data = static_cast<uint8_t*>(std::malloc(size_t(size) + 1));
    win::DWORD got = 0;
    const bool read = data && win::SetFilePointer(in, 0, nullptr, win::FILE_BEGIN) == 0 &&
                      win::ReadFile(in, data, win::DWORD(size), &got, nullptr);
    const int error = data ? platform::last_file_error() : ENOMEM;
    win::CloseHandle(in);
    if (!read) {
        std::free(data);
        std::fprintf(err, "vornik: cannot read the recording %s: %s\n", path, std::strerror(error));
        return false;
    }

    const RecordingFault fault = check_recording(data, got, &summary);
    if (fault != RECORDING_GOOD) {
        if (fault == RECORDING_OTHER_VERSION) {
            std::fprintf(err,
                         "vornik: %s is a recording of format version %u; this program reads "
                         "version %u\n",
                         path, unsigned(summary.header.version), unsigned(RECORDING_VERSION));
        } else if (fault == RECORDING_NOT_ONE || fault == RECORDING_TOO_LARGE ||
                   !summary.header.version) {
            std::fprintf(err, "vornik: %s %s\n", path, fault_text(fault));
        } else {
            std::fprintf(err, "vornik: the recording %s %s after step %u\n", path,
                         fault_text(fault), summary.fault_step);
        }
        std::free(data);
        return false;
    }
    if (!summary.ended) {
        std::fprintf(err,
                     "vornik: the recording %s has no end (its game did not end normally); "
                     "showing its %u steps\n",
                     path, summary.steps);
    }
    replay_data = data;
    replay_size = got;
    mode = REPLAYING;
    steps = 0;
    over = false;
    ran_out = false;
    parted = false;
    agreed_at = 0;
    quiet_left = 0;
    return true;
}

bool replaying() {
    return mode == REPLAYING;
}

void session_begin() {
    if (mode == RECORDING) {
        RecordingHeader h{};
        h.version = RECORDING_VERSION;
        std::snprintf(h.program_version, sizeof h.program_version, "%s", VORNIK_VERSION);
        h.seed = random_seed;
        h.mouse_mode = game.mouse_mode == 1;
        h.high_score = game.high_score;
        const int32_t keys[7] = {game.key_up,     game.key_down, game.key_left, game.key_right,
                                 game.key_rotate, game.key_next, game.key_pause};
        for (int i = 0; i < 7; ++i) h.keys[i] = keys[i];
        uint8_t header[RECORDING_HEADER_MAX];
        append(header, write_header(h, header), 0, false);  // written with the first steps
        before = read_outside();
    } else if (mode == REPLAYING) {
        RecordingHeader h;
        read_header(replay_data, replay_size, &h, &reader);
        random_seed = h.seed;
        game.mouse_mode = h.mouse_mode;
        game.high_score = h.high_score;
        int32_t* keys[7] = {&game.key_up,     &game.key_down, &game.key_left, &game.key_right,
                            &game.key_rotate, &game.key_next, &game.key_pause};
        for (int i = 0; i < 7; ++i) *keys[i] = h.keys[i];
        before = read_outside();
    } else {
        return;
    }
    last_hash = state_hash();
    last_score = game.score;
}

bool replay_step_input() {
    if (mode != REPLAYING || over) return false;
    if (win::GetAsyncKeyState(win::VK_ESCAPE) & 0x8001) {
        over = true;
        return false;
    }
    Outside next = before;
    if (quiet_left > 0) {
        --quiet_left;
    } else {
        Record r;
        RecordingFault fault;
        for (;;) {
            if (next_record(&reader, &r, &fault) != 1 || r.kind == RECORD_END) {
                over = ran_out = true;
                return false;
            }
            if (r.kind == RECORD_QUIET) {
                quiet_left = r.steps - 1;
                break;
            }
            if (r.kind == RECORD_CHANGE) {
                for (int f = 0; f < OUT_COUNT; ++f)
                    if (r.mask & (1u << f)) next.value[f] = r.values.value[f];
                break;
            }
        }
    }
    // A pause from the menu, as the menu made it: through the core, with its stop.
    if (next.value[OUT_PAUSED] != before.value[OUT_PAUSED]) {
        set_pause(next.value[OUT_PAUSED] != 0);
        hand_over_sounds();
    }
    write_outside(next);
    return true;
}

void record_step_input() {
    if (mode != RECORDING) return;
    const Outside now = read_outside();
    if (same(now, before)) {
        ++quiet;
        return;
    }
    write_quiet_steps();
    uint8_t record[RECORD_MAX];
    append(record, write_change(before, now, record), 1);
}

void session_step_done() {
    if (mode == NO_SESSION) return;
    ++steps;
    before = read_outside();
    last_hash = state_hash();
    last_score = game.score;
    if (mode == REPLAYING) {
        if (quiet_left == 0) check_points(messages);  // a checkpoint follows its step's record
        return;
    }
    if (steps % RECORDING_CHECK_STEPS == 0) {
        write_quiet_steps();
        uint8_t record[RECORD_MAX];
        append(record, write_check(steps, uint32_t(last_hash), bytes_hash, record), 0, false);
        bytes_hash = FNV32_START;
    }
    if (steps % FLUSH_STEPS == 0) flush_file();
}

int session_end(FILE* out, FILE* err) {
    int status = 0;
    messages = err;
    if (mode == RECORDING && steps == 0 && !out_started) {
        // Nothing was played: no recording is made, and none there before is lost.
        win::CloseHandle(out_file);
        out_file = win::INVALID_HANDLE_VALUE;
        if (out_created) win::DeleteFileA(file_name);
        std::fprintf(err, "vornik: no step was played; the recording %s was not written\n",
                     file_name);
    } else if (mode == RECORDING) {
        status = close_recording() ? 0 : 1;
    } else if (mode == REPLAYING) {
        // The game ended by itself where the recording ends: its end must agree too. A
        // replay the player stopped has nothing more to compare.
        const bool ended_itself = ran_out || (game.game_flags & FLAG_QUIT) != 0;
        if (!parted && summary.ended && ended_itself &&
            (steps != summary.steps || last_hash != summary.end_hash)) {
            parted = true;
            std::fprintf(err,
                         "vornik: the replay ends unlike the recording (after step %u of %u; it "
                         "agreed at step %u)\n",
                         steps, summary.steps, agreed_at);
        }
        status = parted ? 1 : 0;
        free_replay();
    } else {
        return 0;
    }
    std::fprintf(out, "ticks=%u score=%d hash=%016llx\n", steps, int(last_score),
                 static_cast<unsigned long long>(last_hash));
    std::fflush(out);
    mode = NO_SESSION;
    return status;
}

uint64_t state_hash() {
    uint64_t h = 14695981039346656037ull;
    h = hash_range(offsetof(GameState, board), offsetof(GameState, key_up), h);
    h = hash_range(offsetof(GameState, popup_col), offsetof(GameState, mouse_mode), h);
    h = hash_range(offsetof(GameState, level), offsetof(GameState, input_held), h);
    h = hash_range(offsetof(GameState, game_flags), offsetof(GameState, danger_lamp), h);
    h = hash_range(offsetof(GameState, high_score), offsetof(GameState, window_type), h);
    h = hash_range(offsetof(GameState, end_ticks), sizeof(GameState), h);
    return fnv64(&random_seed, sizeof random_seed, h);
}
