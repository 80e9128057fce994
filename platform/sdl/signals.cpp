// See signals.h: ending signals become SDL_QUIT through a pipe and a waiting thread.
#include "platform/sdl/signals.h"

#include <SDL2/SDL.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace sdl_backend {
namespace {

constexpr int ENDING_SIGNALS[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

int wake_pipe[2] = {-1, -1};  // [0]: the thread reads, [1]: the handler writes
int told_pipe[2] = {-1, -1};  // [0]: the event wait watches, [1]: the thread writes

void on_ending_signal(int) {
    const int saved = errno;
    const char byte = 1;
    ssize_t ignored = write(wake_pipe[1], &byte, 1);  // full pipe: a request already waits
    (void)ignored;
    errno = saved;
}

int watch(void*) {
    for (;;) {
        char byte;
        const ssize_t got = read(wake_pipe[0], &byte, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return 0;
        SDL_Event quit = {};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        // The backend's own wait on the X connection is not one that SDL's wake-up reaches.
        ssize_t ignored = write(told_pipe[1], &byte, 1);  // full: a wake-up already waits
        (void)ignored;
    }
}

}  // namespace

void signals_install() {
    if (wake_pipe[0] >= 0) return;
    if (pipe2(wake_pipe, O_CLOEXEC) != 0) return;  // the signals keep their defaults
    fcntl(wake_pipe[1], F_SETFL, O_NONBLOCK);      // the handler must never block
    if (pipe2(told_pipe, O_CLOEXEC | O_NONBLOCK) != 0) told_pipe[0] = told_pipe[1] = -1;
    SDL_Thread* watcher = SDL_CreateThread(watch, "vornik-signals", nullptr);
    if (watcher == nullptr) return;
    SDL_DetachThread(watcher);  // it waits for as long as the program runs

    struct sigaction action = {};
    action.sa_handler = on_ending_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : ENDING_SIGNALS) sigaction(number, &action, nullptr);
    signal(SIGPIPE, SIG_IGN);
}

int signal_wake_fd() {
    return told_pipe[0];
}

void signal_wake_drain() {
    char bytes[16];
    while (told_pipe[0] >= 0 && read(told_pipe[0], bytes, sizeof bytes) > 0) {
    }
}

}  // namespace sdl_backend
