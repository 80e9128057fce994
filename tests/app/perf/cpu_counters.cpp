// The process's own counters, for the measuring scripts (side_by_side): for each PID named,
// one line "CPU_NS WAKEUPS": the time on a processor of all its threads, the ended ones too
// (the process's CPU clock, in nanoseconds), and how often its main thread went to sleep and
// was woken (voluntary context switches). "- -" for a process that is gone. No tracer: the
// program runs at its own speed.
//
//   cpu_counters PID...
#include <sys/types.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

long long wakeups_of(long pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%ld/task/%ld/status", pid, pid);
    FILE* f = std::fopen(path, "r");
    if (f == nullptr) return -1;
    char line[256];
    long long n = -1;
    while (std::fgets(line, sizeof line, f)) {
        if (std::sscanf(line, "voluntary_ctxt_switches: %lld", &n) == 1) break;
    }
    std::fclose(f);
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: cpu_counters PID...\n");
        return 2;
    }
    for (int i = 1; i < argc; ++i) {
        const long pid = std::strtol(argv[i], nullptr, 10);
        clockid_t clock;
        timespec t{};
        const long long wakeups = wakeups_of(pid);
        if (pid <= 0 || clock_getcpuclockid(pid_t(pid), &clock) != 0 ||
            clock_gettime(clock, &t) != 0 || wakeups < 0) {
            std::printf("- -\n");
            continue;
        }
        std::printf("%lld %lld\n", (long long)t.tv_sec * 1000000000LL + t.tv_nsec, wakeups);
    }
    return 0;
}
