// The SDL backend's clock, audio stream and address opener.
//
// Opening the device is quiet: what ALSA and SDL would print while they look for one is
// dropped, and a program without a device says so in one line.
//
// The clock counts milliseconds since the machine started (the kernel's boot-time clock,
// which goes on during suspend, else its monotonic clock), as the program's seed expects: it
// differs from one start to the next, and works before anything is initialised (static
// initialisers may read it). The audio
// device is opened once, 11025 Hz mono signed 16-bit; SDL converts when the device wants
// another format. SDL_AUDIODRIVER picks the driver ("dummy", or "disk" with SDL_DISKAUDIOFILE
// in tests). The address opener starts xdg-open with an argument vector, never a shell.
#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/backend.h"

namespace {

constexpr int AUDIO_BUFFER_FRAMES = 256;  // frames per callback, about 23 ms

enum class AudioState { unopened, open, failed };
AudioState audio_state = AudioState::unopened;
SDL_AudioDeviceID audio_device = 0;           // 0 until opened
backend::AudioRender audio_render = nullptr;  // read by the callback, under the lock

// Runs on SDL's audio thread with the device lock held.
void SDLCALL audio_callback(void*, Uint8* stream, int bytes) {
    const int frames = bytes / int(sizeof(int16_t));
    if (audio_render) {
        audio_render(reinterpret_cast<int16_t*>(stream), frames);
    } else {
        SDL_memset(stream, 0, size_t(bytes));
    }
}

// ALSA prints its errors (eight lines when a machine has no sound card) through a handler of
// its own. SDL loads the library at run time; it is loaded here first, for good, and given a
// handler that drops them, so nothing of ALSA is linked and a machine without it is fine.
void SDLCALL drop_alsa_message(const char*, int, const char*, int, const char*, ...) {}

void quiet_alsa() {
    static bool done = false;
    if (done) return;
    done = true;
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (alsa == nullptr) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(drop_alsa_message);
}

void SDLCALL drop_sdl_message(void*, int, SDL_LogPriority, const char*) {}

// Opens the device with SDL's log silenced (its disk driver, for one, announces itself).
SDL_AudioDeviceID open_device(const SDL_AudioSpec& want, SDL_AudioSpec* have) {
    SDL_LogOutputFunction log = nullptr;
    void* log_data = nullptr;
    SDL_LogGetOutputFunction(&log, &log_data);
    SDL_LogSetOutputFunction(drop_sdl_message, nullptr);
    SDL_AudioDeviceID device = 0;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        // No allowed changes: the device gets exactly our format and SDL converts behind it.
        device = SDL_OpenAudioDevice(nullptr, 0, &want, have, 0);
        if (device == 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    SDL_LogSetOutputFunction(log, log_data);
    return device;
}

}  // namespace

namespace backend {

uint64_t ticks_ms() {
    timespec t{};
    if (clock_gettime(CLOCK_BOOTTIME, &t) != 0) clock_gettime(CLOCK_MONOTONIC, &t);
    return uint64_t(t.tv_sec) * 1000 + uint64_t(t.tv_nsec) / 1000000;
}

bool audio_start(AudioRender render) {
    if (audio_state == AudioState::open) {
        audio_lock();
        audio_render = render;
        audio_unlock();
        return true;
    }
    if (audio_state == AudioState::failed) return false;
    audio_state = AudioState::failed;  // unless everything below works
    quiet_alsa();

    SDL_AudioSpec want{};
    want.freq = AUDIO_RATE;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = AUDIO_BUFFER_FRAMES;
    want.callback = audio_callback;
    SDL_AudioSpec have{};
    audio_device = open_device(want, &have);
    if (audio_device == 0) {
        std::fprintf(stderr, "vornik: no audio device; playing without sound\n");
        return false;
    }
    audio_render = render;
    audio_state = AudioState::open;
    SDL_PauseAudioDevice(audio_device, 0);
    return true;
}

void audio_stop() {
    if (audio_state != AudioState::open) return;
    SDL_CloseAudioDevice(audio_device);  // waits for the callback to return
    audio_device = 0;
    audio_render = nullptr;
    audio_state = AudioState::unopened;
}

void audio_lock() {
    if (audio_device != 0) SDL_LockAudioDevice(audio_device);
}

void audio_unlock() {
    if (audio_device != 0) SDL_UnlockAudioDevice(audio_device);
}

bool open_address(const char* address) {
    if (address == nullptr || address[0] == '\0') return false;
    // The grandchild tells through this pipe whether exec failed: it closes on a good exec.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return false;

    const pid_t child = fork();
    if (child < 0) {
        close(report[0]);
        close(report[1]);
        return false;
    }
    if (child == 0) {
        // The intermediate child: fork the opener and leave at once, so that the opener is
        // adopted by init and never stays behind as our zombie.
        close(report[0]);
        const pid_t opener = fork();
        if (opener != 0) _exit(opener < 0 ? 1 : 0);
        setsid();  // not killed with our terminal's process group
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        signal(SIGPIPE, SIG_DFL);  // ignored by us (signals.h); an ignored signal outlives exec
        // The X connection, audio device and the rest stay ours.
        close_range(3, ~0u, CLOSE_RANGE_CLOEXEC);
        char* const argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(address), nullptr};
        execvp(argv[0], argv);
        const int error = errno;
        ssize_t ignored = write(report[1], &error, sizeof error);
        (void)ignored;
        _exit(127);
    }
    close(report[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got;
    do {
        got = read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    const bool forked = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return forked && got == 0;  // nothing written: the exec went through
}

}  // namespace backend
