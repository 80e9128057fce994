// The sound effects over the platform's one-voice player.
#include "sound/sound.h"

#include "platform/win/win_mm.h"
#include "platform/win/win_resource.h"

namespace {

const char* sound_data[SOUND_COUNT];  // locked WAV images by sound id; null: missing, silent
int sound_current = -1;               // id of the last sound started
int sound_priority = -1;              // priority of the last sound started

constexpr win::UINT PLAY_FLAGS = win::SND_ASYNC | win::SND_NODEFAULT | win::SND_MEMORY;

}  // namespace

void load_sounds() {
    for (const char*& data : sound_data) data = nullptr;
    win::HMODULE module = win::GetModuleHandleA(nullptr);
    for (int id : SOUND_LOAD_ORDER) {
        win::HRSRC found =
            win::FindResourceA(module, win::MAKEINTRESOURCEA(SOUND_RESOURCE_IDS[id]), "WAV");
        const void* image = win::LockResource(win::LoadResource(module, found));
        if (!image) return;  // this sound and every later one stay missing
        sound_data[id] = static_cast<const char*>(image);
    }
}

int play_sound(int id, int looped, int priority, bool mouse_control) {
    if (id == SOUND_STOP) {
        win::sndPlaySoundA(nullptr, win::SND_SYNC);
        sound_current = -1;
        sound_priority = -1;
        return -1;
    }
    if (id < 0 || id >= SOUND_COUNT) return 0;
    if (!sound_data[id]) return 0;

    const win::UINT loop = looped == 1 ? win::SND_LOOP : 0;
    // First without interrupting whatever plays.
    win::BOOL result = win::sndPlaySoundA(sound_data[id], PLAY_FLAGS | win::SND_NOSTOP | loop);
    if (result != win::TRUE) {
        if (priority > sound_priority) return result;  // less important than the current one
        // The danger loop never restarts itself; in mouse control no sound does.
        if (id == sound_current && (id == SOUND_DANGER || mouse_control)) return result;
        result = win::sndPlaySoundA(sound_data[id], PLAY_FLAGS | loop);
    }
    if (result == win::TRUE) {
        sound_priority = priority;
        sound_current = id;
    }
    return result;
}

int current_sound() {
    return sound_current;
}

void start_danger_loop() {
    play_sound(SOUND_DANGER, 1, 6);  // never restarts itself, whatever the control mode
}

void stop_danger_loop() {
    if (current_sound() == SOUND_DANGER) play_sound(SOUND_STOP);
}
