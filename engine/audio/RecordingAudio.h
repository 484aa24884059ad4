#pragma once

#include "engine/audio/IAudioOutput.h"
#include "engine/audio/Mixer.h"

#include <string>
#include <vector>

namespace meadow {

// The test sink: records every command and feeds a mixer that the test renders itself with Render,
// so a test can both count what was played and listen to the mix.
class RecordingAudio final : public IAudioOutput {
public:
    struct Played {
        std::string clip;
        uint32_t voice = 0;
        float gainLeft = 0.f;
        float gainRight = 0.f;
        float pitch = 1.f;
        bool loop = false;
    };

    void Submit(const MixerCommand& command) override;

    // How many times the clip of that name was asked to play.
    int Count(const std::string& clip) const;
    const std::vector<Played>& played() const { return _played; }
    const std::vector<uint32_t>& stopped() const { return _stopped; }
    bool paused() const { return _paused; }
    float gain() const { return _gain; }
    void Clear();

    void Render(float* stereo, int frames) { _mixer.Render(stereo, frames); }
    Mixer& mixer() { return _mixer; }

private:
    std::vector<Played> _played;
    std::vector<uint32_t> _stopped;
    bool _paused = false;
    float _gain = 1.f;
    Mixer _mixer;
};

} // namespace meadow
