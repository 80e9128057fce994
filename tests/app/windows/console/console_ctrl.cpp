// console_ctrl.exe: a console of its own for a program, and one console control event sent to
// it, as a player's Ctrl+C in the console that started the program sends it. Built by the
// windows preset for the Wine tests (tests/app/windows/test_windows.cpp).
//
//     console_ctrl.exe c|break WAIT_MS REPORT PROGRAM [ARGUMENT...]
//
// Starts PROGRAM with its standard handles on the console, so that the program takes that
// console as its own (as it does when started from cmd); waits until it is idle and WAIT_MS
// more; sends CTRL_C_EVENT (or CTRL_BREAK_EVENT) to every process of the console, itself
// excepted; waits at most 15 s for the program's end. REPORT (a file) gets a line each:
// "alive 1" when the program still ran as the event went (0: it had ended already); "sent 1",
// or "sent 0 error N" with the system's error; then "exit N" or "running". The exit status:
// the program's; 3 when it could not start, 4 when it did not end, 5 when the event could not
// be sent (the program is ended then).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

BOOL WINAPI keep_running(DWORD) {
    return TRUE;  // the event is for the program, not for this one
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: console_ctrl c|break WAIT_MS REPORT PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    const DWORD event = std::strcmp(argv[1], "break") == 0 ? CTRL_BREAK_EVENT : CTRL_C_EVENT;
    const DWORD wait_ms = DWORD(std::atoi(argv[2]));
    FILE* report = std::fopen(argv[3], "wb");  // lines end in \n alone
    if (!report) return 2;
    std::setvbuf(report, nullptr, _IONBF, 0);

    // A console of this process's own, whatever it was started with, and the standard handles
    // on it: the program started below gets them.
    FreeConsole();
    AllocConsole();
    SetConsoleCtrlHandler(keep_running, TRUE);
    HANDLE console =
        CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    SetStdHandle(STD_OUTPUT_HANDLE, console);
    SetStdHandle(STD_ERROR_HANDLE, console);

    std::string line;
    for (int i = 4; i < argc; ++i) {
        if (i > 4) line += ' ';
        line += '"';
        line += argv[i];
        line += '"';
    }
    STARTUPINFOA start{};
    start.cb = sizeof start;
    PROCESS_INFORMATION program{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start,
                        &program)) {
        std::fprintf(report, "not started: error %lu\n", GetLastError());
        return 3;
    }
    WaitForInputIdle(program.hProcess, 20000);
    Sleep(wait_ms);
    std::fprintf(report, "alive %d\n", WaitForSingleObject(program.hProcess, 0) == WAIT_TIMEOUT);
    if (!GenerateConsoleCtrlEvent(event, 0)) {
        std::fprintf(report, "sent 0 error %lu\n", GetLastError());
        TerminateProcess(program.hProcess, 1);
        return 5;
    }
    std::fprintf(report, "sent 1\n");
    if (WaitForSingleObject(program.hProcess, 15000) != WAIT_OBJECT_0) {
        std::fprintf(report, "running\n");
        TerminateProcess(program.hProcess, 1);
        return 4;
    }
    DWORD code = 0;
    GetExitCodeProcess(program.hProcess, &code);
    std::fprintf(report, "exit %lu\n", code);
    return int(code);
}
