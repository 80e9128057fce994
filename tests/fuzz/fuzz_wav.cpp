// libFuzzer harness for the WAV reader of the one-voice player (win::sndPlaySoundA).
//
// A sound image has no size of its own: its RIFF header's size bounds it, and the player reads
// nothing past it. Each input becomes an image in a heap block of exactly its size, with the
// RIFF size cut down to what the block holds when it claims more; the player is asked to play
// it (once, looped, or refusing while another sound plays), and the headless clock then pulls
// 40 ms of the stream, so that the sample reads run too. Any read outside the block is the
// address sanitizer's report.
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/headless/headless_clock.h"
#include "platform/win/win_mm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 13 || size > (1u << 20)) return 0;  // the flags byte, and the RIFF header
    const uint8_t flags = data[0];
    std::vector<uint8_t> image(data + 1, data + size);
    uint32_t riff;
    std::memcpy(&riff, image.data() + 4, 4);
    if (riff > image.size() - 8) {
        riff = uint32_t(image.size() - 8);
        std::memcpy(image.data() + 4, &riff, 4);
    }
    win::UINT how = win::SND_ASYNC | win::SND_MEMORY | win::SND_NODEFAULT;
    if (flags & 1) how |= win::SND_LOOP;
    if (flags & 2) how |= win::SND_NOSTOP;
    const auto* sound = reinterpret_cast<const char*>(image.data());
    win::sndPlaySoundA(sound, how);
    headless::advance_ms(40);
    if (flags & 4) {  // again over itself
        win::sndPlaySoundA(sound, how);
        headless::advance_ms(15);
    }
    win::sndPlaySoundA(nullptr, 0);  // before the image goes
    headless::audio_clear();
    return 0;
}
