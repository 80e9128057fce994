// The audio stream on SDL's drivers: opened where there is a device, silent where there is
// none, what the player renders reaches the device, and the device is closed while nothing
// sounds.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/services/sound_player.h"
#include "tests/platform/sdl/xserver.h"

namespace sdltest {
namespace {

TEST_F(DesktopTest, AudioOpensOnTheDummyDriver) {
    ASSERT_NO_FATAL_FAILURE(start_probe({"SDL_AUDIODRIVER=dummy"}));
    probe_.send("audio");
    EXPECT_EQ(probe_.wait_for("AUDIO"), "AUDIO 1");
}

TEST_F(DesktopTest, NoAudioDeviceLeavesTheProgramRunningSilently) {
    ASSERT_NO_FATAL_FAILURE(start_probe({"SDL_AUDIODRIVER=no-such-driver"}));
    probe_.send("audio");
    EXPECT_EQ(probe_.wait_for("AUDIO"), "AUDIO 0");
    probe_.send("play");
    EXPECT_FALSE(probe_.wait_for("PLAY").empty());
    // Still answering, and still getting its input.
    ASSERT_TRUE(xdotool({"key", "38"}));
    EXPECT_FALSE(probe_.wait_for("KEYDOWN 65").empty());
    EXPECT_EQ(probe_.terminate(), 0);
}

// The probe's sound, once, as SDL's disk driver wrote it to `file`: 0.3 s of +-8000 in runs
// of 25 samples, at 11025 Hz mono 16-bit, after some silence and followed by silence only.
void expect_the_sound_once(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(file.c_str());
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);

    // The wave starts somewhere after the silence before it; from there it is exact.
    size_t start = 0;
    while (start < samples.size() && samples[start] == 0) ++start;
    ASSERT_LT(start, samples.size()) << "nothing but silence in " << bytes.size() << " bytes";
    ASSERT_GE(samples.size() - start, 3307u);
    int wrong = 0;
    for (size_t i = 0; i < 3307; ++i) {
        const int16_t want = (i / 25) % 2 ? -8000 : 8000;
        if (samples[start + i] != want) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
    // And it stops after one play.
    for (size_t i = start + 3307; i < samples.size(); ++i) {
        if (samples[i] != 0) {
            ADD_FAILURE() << "sound after the end at sample " << i - start;
            break;
        }
    }
}

std::string disk_file() {
    const std::string file = "/tmp/vornik-disk-audio-" + std::to_string(getpid()) + ".raw";
    std::remove(file.c_str());
    return file;
}

TEST_F(DesktopTest, PlayedSoundReachesTheDeviceAsIs) {
    const std::string file = disk_file();
    ASSERT_NO_FATAL_FAILURE(start_probe({"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + file}));
    probe_.send("play");
    EXPECT_EQ(probe_.wait_for("PLAY"), "PLAY 1");
    probe_.drain(900);  // the disk driver writes at the sound's own pace
    EXPECT_EQ(probe_.terminate(), 0);
    expect_the_sound_once(file);
}

// Silent for the quiet time, the device is closed (SDL's audio thread is gone); the next sound
// opens it again and is heard whole.
TEST_F(DesktopTest, TheDeviceClosesAfterTheQuietTimeAndTheNextSoundOpensIt) {
    const std::string file = disk_file();
    ASSERT_NO_FATAL_FAILURE(start_probe({"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + file}));
    auto audio_threads = [&] {
        int found = 0;
        const std::string tasks = "/proc/" + std::to_string(probe_.pid()) + "/task";
        for (const auto& task : std::filesystem::directory_iterator(tasks))
            found += read_file((task.path() / "comm").string()).rfind("SDLAudio", 0) == 0;
        return found;
    };
    probe_.send("play");
    EXPECT_EQ(probe_.wait_for("PLAY"), "PLAY 1");
    const int64_t played = now_ms();
    EXPECT_TRUE(wait_until(2000, [&] { return audio_threads() > 0; })) << "no audio thread";
    EXPECT_TRUE(wait_until(platform::AUDIO_QUIET_MS + 3000, [&] { return audio_threads() == 0; }))
        << "the device stayed open";
    EXPECT_GE(now_ms() - played, platform::AUDIO_QUIET_MS) << "closed before the quiet time";

    std::remove(file.c_str());  // the device, opened again, writes a new one
    probe_.send("play");
    EXPECT_EQ(probe_.wait_for("PLAY"), "PLAY 1");
    // The thread names itself once it runs, a moment after the device has opened.
    EXPECT_TRUE(wait_until(2000, [&] { return audio_threads() > 0; })) << "not opened again";
    probe_.drain(900);
    EXPECT_EQ(probe_.terminate(), 0);
    expect_the_sound_once(file);
}

}  // namespace
}  // namespace sdltest
