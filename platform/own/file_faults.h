// Fault injection for the file functions of win_file.h, for tests only.
//
// Callers: tests, before calling code that writes files through the plain win:: functions.
// A step set here makes the next call of that step fail once, the way a full disk or an I/O
// error would; the fault is then spent. The program itself never calls this.
#pragma once

namespace platform {

enum FileStep {
    FILE_STEP_CREATE,       // the next CreateFileA that creates (CREATE_NEW or CREATE_ALWAYS)
    FILE_STEP_WRITE,        // the next WriteFile fails and writes nothing
    FILE_STEP_SHORT_WRITE,  // the next WriteFile writes only the first half and succeeds
    FILE_STEP_FLUSH,        // the next FlushFileBuffers
    FILE_STEP_CLOSE,        // the next CloseHandle of a file open for writing (it is closed anyway)
    FILE_STEP_RENAME,       // the next MoveFileExA, before anything is renamed
    FILE_STEP_COUNT
};

void fail_next_file_step(FileStep step);
// Drops every fault not yet spent.
void clear_file_faults();

}  // namespace platform
