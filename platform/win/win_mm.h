// The millisecond clock and the one-voice sound player.
//
// Callers: the main loop's pacing and the random seed (timeGetTime); the sound effects
// (sndPlaySoundA). The player mixes into the backend's audio stream, one voice at a time;
// the backend's audio callback runs on a thread of its own, behind the device lock.
#pragma once

#ifdef _WIN32
#include "platform/win/system.h"  // the Windows build: the system's own names
#else

#include "platform/win/win_types.h"

namespace win {

DWORD timeGetTime();  // ms since the machine started (the virtual clock on headless), wraps at 2^32

constexpr UINT SND_SYNC = 0x0000;
constexpr UINT SND_ASYNC = 0x0001;
constexpr UINT SND_NODEFAULT = 0x0002;
constexpr UINT SND_MEMORY = 0x0004;
constexpr UINT SND_LOOP = 0x0008;
constexpr UINT SND_NOSTOP = 0x0010;

// Plays a whole in-memory RIFF WAVE image (SND_MEMORY), once or looped; SND_NOSTOP refuses
// while a sound plays; null stops. A malformed image is refused (FALSE).
BOOL sndPlaySoundA(LPCSTR sound, UINT flags);

}  // namespace win

#endif  // _WIN32
