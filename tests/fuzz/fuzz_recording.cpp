// libFuzzer harness for the recording reader (app/recording.cpp), which a replay runs over
// whatever file it is given.
//
// Besides the sanitizers' checks, it aborts when the reader accepts bytes that its record
// walk then disagrees with: a fault in the walk, another count of steps, a field outside its
// range (in the header, the records or the end), or a record after the end.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "app/recording.h"
#include "game/game.h"

namespace {

// What a replay puts into the game record from an accepted header must lie where the settings
// reader would have put it.
bool header_in_range(const RecordingHeader& h) {
    if (h.version != RECORDING_VERSION) return false;
    if (strnlen(h.program_version, sizeof h.program_version) > RECORDING_PROGRAM_VERSION_MAX)
        return false;
    if (h.mouse_mode != 0 && h.mouse_mode != 1) return false;
    if (h.high_score < 0 || h.high_score > SCORE_MAX) return false;
    for (int32_t key : h.keys)
        if (key < 0 || key > 65535) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RecordingSummary summary;
    if (check_recording(data, size, &summary) != RECORDING_GOOD) return 0;

    RecordingHeader header;
    RecordReader reader;
    if (read_header(data, size, &header, &reader) != RECORDING_GOOD) std::abort();
    if (!header_in_range(header) || !header_in_range(summary.header)) std::abort();
    uint64_t steps = 0;
    bool ended = false;
    Record r;
    RecordingFault fault;
    int got;
    while ((got = next_record(&reader, &r, &fault)) == 1) {
        if (ended) std::abort();
        if (r.kind == RECORD_QUIET) steps += r.steps;
        if (r.kind == RECORD_CHANGE) {
            ++steps;
            for (int f = 0; f < OUT_COUNT; ++f) {
                if (r.values.value[f] < 0 || r.values.value[f] > OUTSIDE_MAX[f]) std::abort();
            }
        }
        if (r.kind == RECORD_END) {
            ended = true;
            if (r.score < 0 || r.score > SCORE_MAX) std::abort();
        }
    }
    // Only the last record may be cut, and not after an end.
    if (got < 0 && (fault != RECORDING_CUT || ended)) std::abort();
    if (steps != summary.steps || ended != summary.ended) std::abort();
    return 0;
}
