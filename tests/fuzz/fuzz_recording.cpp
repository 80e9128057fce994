// libFuzzer harness for the recording reader (app/recording.cpp), which a replay runs over
// whatever file it is given.
//
// Besides the sanitizers' checks, it aborts when the reader accepts bytes that its record
// walk then disagrees with: a fault in the walk, another count of steps, a field outside its
// range, or a record after the end.
#include <cstdint>
#include <cstdlib>

#include "app/recording.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RecordingSummary summary;
    if (check_recording(data, size, &summary) != RECORDING_GOOD) return 0;

    RecordingHeader header;
    RecordReader reader;
    if (read_header(data, size, &header, &reader) != RECORDING_GOOD) std::abort();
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
        if (r.kind == RECORD_END) ended = true;
    }
    if (got != 0 || steps != summary.steps || ended != summary.ended) std::abort();
    return 0;
}
