// The recording format: writing its header and records, reading and checking them.
#include "app/recording.h"

#include <cstring>

#include "game/game.h"

// Turns a game's steps into compact bytes and back, refusing bytes that break the format. The
// writers fill a caller's buffer and return the length, keeping no state, so the caller carries
// the running checksum and the previous outside fields. On the way back, read_header() must
// succeed first, as it sets up the RecordReader that next_record() then advances one record at a
// time. check_recording() runs that same pair over the whole file and adds what a single record
// cannot show: step counts, checksums and the end. The table here bounds the field values that
// next_record() accepts.
const int32_t OUTSIDE_MAX[OUT_COUNT] = {
    0x1FF,
    0x1FF,
    0x1FF,  // the input words: INPUT_ bits
    0xFFFF,
    0xFFFF,  // x and y as the messages carry them
    1,       // moved
    FIELD_COLS - 1,
    FIELD_ROWS - 2,  // the cursor's column and upper row
    1,
    1,
    1,  // control mode, clicked, next
    1,
    1,  // inactive, paused
};

namespace {

// Seven bits go out per byte, low ones first: 300 becomes 0xAC 0x02, since 300 & 0x7F is 0x2C plus
// the high bit, and 300 >> 7 is 2. A 32-bit value takes at most five bytes.
size_t put_varint(uint64_t v, uint8_t* out) {
    size_t n = 0;
    while (v >= 0x80) {
        out[n++] = uint8_t(v | 0x80);
        v >>= 7;
    }
    out[n++] = uint8_t(v);
    return n;
}
size_t put_u16(uint32_t v, uint8_t* out) {
    // The cast drops the bits above 16, which put_u32() relies on for its low half.
    out[0] = uint8_t(v);
    out[1] = uint8_t(v >> 8);
    return 2;
}
size_t put_u32(uint32_t v, uint8_t* out) {
    put_u16(v, out);
    put_u16(v >> 16, out + 2);
    return 4;
}
// Folds the sign into the lowest bit so that small moves either way stay short: -3 gives 5, and
// unzigzag(5) is 2 ^ -1, again -3. Differences from -64 to 63 fit one varint byte.
uint32_t zigzag(int32_t v) {
    return (uint32_t(v) << 1) ^ uint32_t(v >> 31);
}
int32_t unzigzag(uint32_t v) {
    return int32_t(v >> 1) ^ -int32_t(v & 1);
}
// Writer and reader both ask this, so a change here changes the format.
bool is_delta(int field) {
    return field == OUT_MOUSE_X || field == OUT_MOUSE_Y;
}

// A cursor over bytes that fails, and stays failed, on reading past the end.
struct Bytes {
    const uint8_t* data;
    size_t size;
    // Never above `size`, or the subtraction in take() would wrap.
    size_t at;
    bool cut = false;

    bool take(size_t n) {
        if (cut || size - at < n) {
            cut = true;
            return false;
        }
        at += n;
        return true;
    }
    uint32_t u8() { return take(1) ? data[at - 1] : 0; }
    uint32_t u16() { return take(2) ? uint32_t(data[at - 2]) | uint32_t(data[at - 1]) << 8 : 0; }
    uint32_t u32() {
        // Read in its own statement because the operands of | have no fixed order of evaluation;
        // u64() does the same.
        const uint32_t low = u16();
        return low | u16() << 16;
    }
    uint64_t u64() {
        const uint64_t low = u32();
        return low | uint64_t(u32()) << 32;
    }
    // A varint of at most 32 bits; `too_long` when it has more.
    uint32_t varint(bool* too_long) {
        uint64_t v = 0;
        // Five bytes at most, carrying 35 bits, hence the range test on the last one.
        for (int shift = 0; shift < 35; shift += 7) {
            const uint32_t b = u8();
            if (cut) return 0;
            v |= uint64_t(b & 0x7F) << shift;
            if (!(b & 0x80)) {
                if (v > 0xFFFFFFFFu) *too_long = true;
                return uint32_t(v);
            }
        }
        *too_long = true;
        return 0;
    }
};

}  // namespace

// Hashing pieces in turn gives the same result as hashing them joined, so a writer can go record
// by record while check_recording() hashes the whole stretch at once.
uint32_t fnv32(const uint8_t* data, size_t size, uint32_t hash) {
    for (size_t i = 0; i < size; ++i) {
        hash ^= data[i];
        hash *= 16777619u;
    }
    return hash;
}

size_t write_header(const RecordingHeader& h, uint8_t* out) {
    size_t n = 0;
    std::memcpy(out, RECORDING_MAGIC, sizeof RECORDING_MAGIC);
    n += sizeof RECORDING_MAGIC;
    n += put_u16(h.version, out + n);
    // A longer version text is cut to the maximum; the length byte stands in for the NUL.
    size_t length = strnlen(h.program_version, RECORDING_PROGRAM_VERSION_MAX);
    out[n++] = uint8_t(length);
    std::memcpy(out + n, h.program_version, length);
    n += length;
    n += put_u32(h.seed, out + n);
    out[n++] = uint8_t(h.mouse_mode);
    n += put_u32(uint32_t(h.high_score), out + n);
    for (int32_t key : h.keys) n += put_u16(uint32_t(key), out + n);
    n += put_u32(fnv32(out, n), out + n);
    return n;
}

// `steps` must be at least 1: next_record() refuses an empty quiet record.
size_t write_quiet(uint32_t steps, uint8_t* out) {
    out[0] = RECORD_QUIET;
    return 1 + put_varint(steps, out + 1);
}

// If only mouse_x went from 100 to 97, the mask is 1 << 3 and the difference -3 is stored as 5, so
// the record is 'C', 8, 5.
size_t write_change(const Outside& before, const Outside& now, uint8_t* out) {
    uint32_t mask = 0;
    for (int f = 0; f < OUT_COUNT; ++f)
        if (now.value[f] != before.value[f]) mask |= 1u << f;
    out[0] = RECORD_CHANGE;
    size_t n = 1 + put_varint(mask, out + 1);
    for (int f = 0; f < OUT_COUNT; ++f) {
        if (!(mask & (1u << f))) continue;
        const uint32_t v =
            is_delta(f) ? zigzag(now.value[f] - before.value[f]) : uint32_t(now.value[f]);
        n += put_varint(v, out + n);
    }
    return n;
}

// `bytes_hash` covers the records since the last checkpoint, without this one.
size_t write_check(uint32_t step, uint32_t state_hash, uint32_t bytes_hash, uint8_t* out) {
    out[0] = RECORD_CHECK;
    size_t n = 1 + put_varint(step, out + 1);
    n += put_u32(state_hash, out + n);
    return n + put_u32(bytes_hash, out + n);
}

size_t write_end(uint32_t steps, int32_t score, uint64_t state_hash, uint32_t bytes_hash,
                 uint8_t* out) {
    out[0] = RECORD_END;
    size_t n = 1 + put_varint(steps, out + 1);
    n += put_varint(uint32_t(score), out + n);
    // Low half first, the order in which u64() reads it.
    n += put_u32(uint32_t(state_hash), out + n);
    n += put_u32(uint32_t(state_hash >> 32), out + n);
    return n + put_u32(bytes_hash, out + n);
}

RecordingFault read_header(const uint8_t* data, size_t size, RecordingHeader* header,
                           RecordReader* reader) {
    if (size > RECORDING_SIZE_MAX) return RECORDING_TOO_LARGE;
    *header = RecordingHeader{};
    // Settled before any memcmp(), so `data` is not read when there are no bytes.
    if (size == 0) return RECORDING_NOT_ONE;
    if (size < sizeof RECORDING_MAGIC) {
        // A prefix of the magic word is a recording cut short; anything else is none.
        return std::memcmp(data, RECORDING_MAGIC, size) == 0 ? RECORDING_CUT : RECORDING_NOT_ONE;
    }
    if (std::memcmp(data, RECORDING_MAGIC, sizeof RECORDING_MAGIC) != 0) return RECORDING_NOT_ONE;
    Bytes b{data, size, sizeof RECORDING_MAGIC};
    header->version = uint16_t(b.u16());
    if (b.cut) return RECORDING_CUT;
    // Tested before the other fields, whose layout holds for this version only; the number stays
    // in `header` for the caller's message.
    if (header->version != RECORDING_VERSION) return RECORDING_OTHER_VERSION;
    const uint32_t length = b.u8();
    if (b.cut) return RECORDING_CUT;
    // Keeps the copy inside program_version, whose last byte stays 0 from the reset above.
    if (length > RECORDING_PROGRAM_VERSION_MAX) return RECORDING_DAMAGED;
    const size_t text = b.at;
    if (!b.take(length)) return RECORDING_CUT;
    std::memcpy(header->program_version, data + text, length);
    header->seed = b.u32();
    header->mouse_mode = int32_t(b.u8());
    header->high_score = int32_t(b.u32());
    for (int32_t& key : header->keys) key = int32_t(b.u16());
    const size_t hashed = b.at;
    const uint32_t sum = b.u32();
    // One test serves all the reads before it, since `cut` stays set once a read has failed.
    if (b.cut) return RECORDING_CUT;
    if (sum != fnv32(data, hashed)) return RECORDING_DAMAGED;
    // Each field over its whole range: the high score's four bytes may read as a negative.
    if (header->mouse_mode < 0 || header->mouse_mode > 1) return RECORDING_DAMAGED;
    if (header->high_score < 0 || header->high_score > SCORE_MAX) return RECORDING_DAMAGED;
    *reader = RecordReader{data, size, b.at, Outside{}};
    // Change records carry the control mode only when it changes, so its start comes from the
    // header; the other fields start at 0.
    reader->current.value[OUT_MOUSE_MODE] = header->mouse_mode;
    return RECORDING_GOOD;
}

// `reader` moves only when a whole good record was read; after a fault it still stands at that
// record's start.
int next_record(RecordReader* reader, Record* record, RecordingFault* fault) {
    if (reader->at >= reader->size) return 0;
    Bytes b{reader->data, reader->size, reader->at};
    bool too_long = false;
    *record = Record{};
    record->kind = uint8_t(b.u8());
    auto fail = [&](RecordingFault f) {
        *fault = f;
        return -1;
    };
    switch (record->kind) {
        case RECORD_QUIET:
            record->steps = b.varint(&too_long);
            // A replay counts down from steps - 1, which would wrap at 0. The `cut` test keeps a
            // failed read's 0 from passing for damage.
            if (!b.cut && !too_long && record->steps == 0) return fail(RECORDING_DAMAGED);
            break;
        case RECORD_CHANGE: {
            record->mask = b.varint(&too_long);
            if (b.cut || too_long) break;
            if (record->mask == 0 || record->mask >= (1u << OUT_COUNT)) {
                return fail(RECORDING_DAMAGED);
            }
            // A copy, so that a fault halfway leaves the reader's fields untouched.
            Outside next = reader->current;
            for (int f = 0; f < OUT_COUNT && !b.cut; ++f) {
                if (!(record->mask & (1u << f))) continue;
                const uint32_t v = b.varint(&too_long);
                if (b.cut || too_long) break;
                // In 64 bits neither the sum nor a large varint can wrap into the allowed range:
                // 100 with a stored 5 gives 97, while 4294967295 stays too large.
                int64_t value = is_delta(f) ? int64_t(next.value[f]) + unzigzag(v) : int64_t(v);
                if (value < 0 || value > OUTSIDE_MAX[f]) return fail(RECORDING_DAMAGED);
                next.value[f] = int32_t(value);
            }
            record->values = next;
            break;
        }
        case RECORD_CHECK:
            record->steps = b.varint(&too_long);
            record->state_hash = b.u32();
            record->bytes_hash = b.u32();
            break;
        case RECORD_END:
            record->steps = b.varint(&too_long);
            // A varint above INT32_MAX turns negative here and is refused below.
            record->score = int32_t(b.varint(&too_long));
            record->end_hash = b.u64();
            record->bytes_hash = b.u32();
            if (!b.cut && !too_long && (record->score < 0 || record->score > SCORE_MAX)) {
                return fail(RECORDING_DAMAGED);
            }
            break;
        default:
            return fail(RECORDING_DAMAGED);
    }
    // Comes before the length fault, so bytes that run out are reported as cut.
    if (b.cut) return fail(RECORDING_CUT);
    if (too_long) return fail(RECORDING_DAMAGED);
    if (record->kind == RECORD_CHANGE) reader->current = record->values;
    reader->at = b.at;
    return 1;
}

RecordingFault check_recording(const uint8_t* data, size_t size, RecordingSummary* summary) {
    *summary = RecordingSummary{};
    RecordReader reader;
    RecordingFault fault = read_header(data, size, &summary->header, &reader);
    if (fault != RECORDING_GOOD) return fault;

    // The header is left out, having its own checksum.
    size_t hashed_from = reader.at;  // where the bytes of the next checksum begin
    uint32_t steps = 0;
    Record r;
    for (;;) {
        if (summary->ended && reader.at < size) {
            summary->fault_step = steps;
            return RECORDING_DAMAGED;  // nothing may follow the end
        }
        // The checksum stops here, before the checkpoint or end record that carries it.
        const size_t start = reader.at;
        const int got = next_record(&reader, &r, &fault);
        if (got == 0) break;
        // The bytes end inside the last record (a full disk, a killed write): the steps
        // before it stand, as in a recording whose game did not end.
        if (got < 0 && fault == RECORDING_CUT) break;
        if (got < 0) {
            summary->fault_step = steps;
            return fault;
        }
        bool good = true;
        switch (r.kind) {
            case RECORD_QUIET:
                // Compared by subtraction, as adding first could wrap.
                good = r.steps <= UINT32_MAX - steps;
                if (good) steps += r.steps;
                break;
            case RECORD_CHANGE:
                good = steps < UINT32_MAX;
                ++steps;
                break;
            case RECORD_CHECK:
            case RECORD_END: {
                // The count must match exactly: 127 quiet steps and one change must be followed by
                // a checkpoint at 128. The state hash is not judged here, as that takes replaying
                // the game.
                good = r.steps == steps &&
                       r.bytes_hash == fnv32(data + hashed_from, start - hashed_from);
                hashed_from = reader.at;
                if (r.kind == RECORD_END) {
                    summary->ended = true;
                    summary->end_hash = r.end_hash;
                    summary->score = r.score;
                }
                break;
            }
        }
        if (!good) {
            summary->fault_step = steps;
            return RECORDING_DAMAGED;
        }
    }
    summary->steps = steps;
    return RECORDING_GOOD;
}
