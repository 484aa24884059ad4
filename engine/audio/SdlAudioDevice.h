#pragma once

#include "engine/audio/IAudioOutput.h"
#include "engine/audio/Mixer.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace meadow {

// The sound card through SDL audio: the mixer renders on SDL's audio thread, commands reach it
// through the mixer's lock-free queue. Closing waits for the audio thread to leave the mixer.
class SdlAudioDevice final : public IAudioOutput {
public:
    SdlAudioDevice() = default;
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    // Opens the default output device (stereo floats) and starts it. False, with the reason, when
    // there is none; nothing stays open then.
    bool Open(int maxVoices, std::string& error);
    void Submit(const MixerCommand& command) override;
    bool isDevice() const override { return _device != 0; }

    // Commands lost because the queue was full (the audio thread stalled).
    uint64_t dropped() const { return _dropped; }

private:
    static void Callback(void* user, uint8_t* stream, int length);

    Mixer* _mixer = nullptr;
    uint32_t _device = 0;
    uint64_t _dropped = 0;
};

} // namespace meadow
