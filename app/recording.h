// The recording file of a game: its header, its records and the reader that checks them.
//
// Callers: app/session.cpp writes recordings as a game goes and replays them; the reader's
// fuzzer (tests/fuzz) calls check_recording() on any bytes. This file knows only the format:
// it touches no game record, no file and no clock, and allocates nothing.
//
// The format (little-endian; varint: 7 bits a byte, low bits first, the high bit set on every
// byte but the last; zigzag: 0, -1, 1, -2 ... as 0, 1, 2, 3 ...):
//   header  "VORNKREC", u16 format version, u8 n and n bytes of the program's version, u32
//           seed, u8 control mode, u32 high score, 7 x u16 key bindings (up, down, left,
//           right, rotate, next, pause), u32 FNV-1a of all the header's bytes before it
//   'Q' n        n steps (n >= 1) whose outside fields are those the step before left
//   'C' mask v.. one step whose outside fields in `mask` changed: the new values in field
//                order, as varints, mouse_x and mouse_y as zigzag differences to their values
//                before
//   'K' n h s    checkpoint after step n: h the low 32 bits of the state hash then (u32),
//                s the FNV-1a of the file's bytes since the previous checkpoint's end (u32)
//   'E' n sc h s the end: n steps in all, the score, the u64 state hash after the last step,
//                s as in a checkpoint
// The outside fields are what a step reads that the core did not write: the sampled input,
// the mouse fields and the flags that the frame window and the menu set between steps.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr char RECORDING_MAGIC[8] = {'V', 'O', 'R', 'N', 'K', 'R', 'E', 'C'};
// 2: in mouse control a rise no longer leaves the cursor above the pointer, so a recording of
// version 1 would replay another game.
constexpr uint16_t RECORDING_VERSION = 2;
constexpr int RECORDING_CHECK_STEPS = 128;  // steps between two checkpoints
constexpr int RECORDING_PROGRAM_VERSION_MAX = 32;
constexpr size_t RECORDING_SIZE_MAX = size_t(64) << 20;  // far above hours of play

constexpr uint8_t RECORD_QUIET = 'Q';
constexpr uint8_t RECORD_CHANGE = 'C';
constexpr uint8_t RECORD_CHECK = 'K';
constexpr uint8_t RECORD_END = 'E';

// The outside fields of a step, in their order in a change record.
enum OutsideField : int {
    OUT_INPUT_HELD,
    OUT_INPUT_PRESSED,
    OUT_INPUT_PREVIOUS,
    OUT_MOUSE_X,  // a zigzag difference
    OUT_MOUSE_Y,  // a zigzag difference
    OUT_MOUSE_MOVED,
    OUT_MOUSE_COL,  // the fields above fit the mask's first byte: the usual changes
    OUT_MOUSE_ROW,
    OUT_MOUSE_MODE,
    OUT_MOUSE_CLICKED,
    OUT_MOUSE_NEXT,
    OUT_INACTIVE,  // FLAG_INACTIVE, 0 or 1
    OUT_PAUSED,    // FLAG_PAUSED, 0 or 1
    OUT_COUNT
};
struct Outside {
    int32_t value[OUT_COUNT];
};
// The highest value each field may take (the lowest is 0).
extern const int32_t OUTSIDE_MAX[OUT_COUNT];

struct RecordingHeader {
    uint16_t version;                                         // format version
    char program_version[RECORDING_PROGRAM_VERSION_MAX + 1];  // as written, NUL-ended
    uint32_t seed;                                            // the random generator at the start
    int32_t mouse_mode;                                       // 0 keyboard, 1 mouse
    int32_t high_score;                                       // 0..SCORE_MAX
    int32_t keys[7];  // up, down, left, right, rotate, next, pause
};

// ---- Writing ---------------------------------------------------------------------------------

// Bytes of the header for `h`; `out` holds at least RECORDING_HEADER_MAX bytes.
constexpr size_t RECORDING_HEADER_MAX =
    8 + 2 + 1 + RECORDING_PROGRAM_VERSION_MAX + 4 + 1 + 4 + 7 * 2 + 4;
size_t write_header(const RecordingHeader& h, uint8_t* out);
// Each returns the bytes written; `out` holds at least RECORD_MAX bytes.
constexpr size_t RECORD_MAX = 1 + 5 + OUT_COUNT * 5 + 16;
size_t write_quiet(uint32_t steps, uint8_t* out);
size_t write_change(const Outside& before, const Outside& now, uint8_t* out);  // now != before
size_t write_check(uint32_t step, uint32_t state_hash, uint32_t bytes_hash, uint8_t* out);
size_t write_end(uint32_t steps, int32_t score, uint64_t state_hash, uint32_t bytes_hash,
                 uint8_t* out);

// FNV-1a over bytes, 32 bits, continuing from `hash` (start with FNV32_START).
constexpr uint32_t FNV32_START = 2166136261u;
uint32_t fnv32(const uint8_t* data, size_t size, uint32_t hash = FNV32_START);

// ---- Reading ---------------------------------------------------------------------------------

enum RecordingFault : int {
    RECORDING_GOOD,
    RECORDING_NOT_ONE,        // no magic word: not a recording
    RECORDING_OTHER_VERSION,  // another format version
    RECORDING_CUT,            // the bytes end inside the header (or, to next_record, a record)
    RECORDING_DAMAGED,        // a value out of range, a wrong count or checksum, an unknown record
    RECORDING_TOO_LARGE,
};

struct Record {
    uint8_t kind;         // RECORD_ value
    uint32_t steps;       // quiet: steps; check and end: the step count
    uint32_t mask;        // change: the fields that changed
    Outside values;       // change: the fields' new values (the whole set, unchanged ones kept)
    uint32_t state_hash;  // check: the low 32 bits of the state hash
    uint32_t bytes_hash;  // check and end: the checksum of the bytes before
    uint64_t end_hash;    // end: the state hash
    int32_t score;        // end: the score
};

// Walks the records after the header. Every record it gives has been checked already by
// check_recording(); next() on other bytes stops at the first fault.
struct RecordReader {
    const uint8_t* data;
    size_t size;
    size_t at;        // offset of the next record
    Outside current;  // the outside fields as the records set them (x and y summed)
};

// Reads the header; fills `reader` to walk the records. RECORDING_GOOD or the fault.
RecordingFault read_header(const uint8_t* data, size_t size, RecordingHeader* header,
                           RecordReader* reader);
// The next record into `record`: 1, 0 at the end of the bytes, -1 on a fault (`fault` set).
int next_record(RecordReader* reader, Record* record, RecordingFault* fault);

struct RecordingSummary {
    RecordingHeader header;
    uint32_t steps;  // steps the records hold
    bool ended;      // an end record closes them
    uint64_t end_hash;
    int32_t score;
    uint32_t fault_step;  // with a fault: the steps read before it
};
// Checks the whole recording: header, every record, the counts, the checksums, nothing after
// the end. RECORDING_GOOD or the first fault, with `summary` filled as far as it got. Bytes that
// end inside the last record are a recording without its end, as far as its whole records go
// (next_record() gives RECORDING_CUT there); bytes that end inside the header are RECORDING_CUT.
RecordingFault check_recording(const uint8_t* data, size_t size, RecordingSummary* summary);
