// The private folder of one fuzzer process, for harnesses whose reader takes a file.
//
// It lies inside $VORNIK_FUZZ_WORK when set (run_fuzz.sh sets it to a folder of its own on a
// RAM disk and removes that folder at its end, whatever way the fuzzer ended), else in /tmp.
// The process's working folder is never changed: libFuzzer reads relative paths of the command
// line at any time. Removed at exit.
#pragma once

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

namespace fuzz_work {

inline std::string& folder() {
    static std::string path;
    return path;
}

// Removes the folder's files that the harness named, then the folder.
inline void remove_at_exit() {
    atexit([] {
        const std::string& f = folder();
        if (f.empty()) return;
        for (const char* name : {"vornik.ini", "script.rc", "icon.ico", "data.bin",
                                 "input.ico"}) {  // the harnesses' files
            unlink((f + "/" + name).c_str());
        }
        rmdir(f.c_str());
    });
}

// Makes the folder; aborts when it cannot.
inline const std::string& make() {
    const char* base = getenv("VORNIK_FUZZ_WORK");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        fprintf(stderr, "fuzz: no working folder in %s\n", base ? base : "/tmp");
        abort();
    }
    folder() = pattern;
    remove_at_exit();
    return folder();
}

inline std::string path(const char* name) {
    return folder() + "/" + name;
}

// Writes `size` bytes to the file `name` of the folder.
inline void write(const char* name, const void* data, size_t size) {
    FILE* f = fopen(path(name).c_str(), "wb");
    if (f == nullptr || (size > 0 && fwrite(data, 1, size, f) != size) || fclose(f) != 0) {
        fprintf(stderr, "fuzz: cannot write %s\n", path(name).c_str());
        abort();
    }
}

}  // namespace fuzz_work
