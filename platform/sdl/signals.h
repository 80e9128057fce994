// The signals that ask the program to end, turned into the desktop's request to end.
//
// Caller: the window code (window.cpp), once, when SDL's video has started. May call SDL and
// POSIX only.
//
// SIGTERM, SIGINT, SIGHUP (the terminal that started us closed) and SIGQUIT each become an
// SDL_QUIT event, the desktop's "end the program" (backend::EVENT_CLOSE without a window):
// the program closes its windows and ends the way it does on its Exit command, saving its
// settings. The handler only writes a byte to a pipe; a thread of its own waits on that pipe,
// pushes the event and tells the event wait, which wakes at once wherever the program waits
// (SDL_PushEvent is safe from any thread; a signal handler may not call it). SIGPIPE is
// ignored: a write to a closed pipe or socket fails instead. Crash signals (SIGSEGV, SIGBUS,
// SIGABRT...) keep their default: a broken process must not write its settings.
#pragma once

namespace sdl_backend {

void signals_install();

// Readable once an ending signal's event has been pushed: the event code's own wait on the X
// connection, which SDL's wake-up does not reach, watches it (-1: none). The event code
// drains it when it wakes for it. Main thread.
int signal_wake_fd();
void signal_wake_drain();

}  // namespace sdl_backend
