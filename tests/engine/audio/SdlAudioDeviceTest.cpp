#include "engine/audio/Audio.h"
#include "engine/audio/SdlAudioDevice.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace meadow {
namespace {

// SDL's dummy driver runs a real audio thread without a sound card: the device opens, takes plays
// from the main thread while its thread mixes, and closes without leaving the subsystem behind.
TEST(SdlAudioDeviceTest, OpensPlaysAndClosesOnTheDummyDriver) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const AudioClip* clip = Audio::AddClip(AudioClip{"device-test", std::vector<float>(2000, 0.25f), 44100});
    std::string error;
    const int requests = Audio::deviceRequests();
    ASSERT_TRUE(Audio::UseDevice(error)) << error;
    EXPECT_TRUE(Audio::deviceOpen());
    EXPECT_EQ(Audio::deviceRequests(), requests + 1);
    for (int i = 0; i < 200; ++i) {
        const uint32_t voice = Audio::Play(clip, 0.5f, 1.f + 0.01f * i, 0.f, i % 7 == 0);
        if (i % 3 == 0) {
            Audio::Stop(voice);
        }
        Audio::SetPaused(i % 50 == 49);
    }
    Audio::SetPaused(false);
    SDL_Delay(20);
    Audio::UseSilent();
    EXPECT_FALSE(Audio::deviceOpen());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    unsetenv("SDL_AUDIODRIVER");
}

} // namespace
} // namespace meadow
