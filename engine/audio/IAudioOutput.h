#pragma once

#include "engine/audio/Mixer.h"

namespace meadow {

// Where Audio sends its mixer commands: a sound device, a recording for tests, or nowhere.
class IAudioOutput {
public:
    virtual ~IAudioOutput() = default;
    virtual void Submit(const MixerCommand& command) = 0;
    virtual bool isDevice() const { return false; }
    // Whether the output reads the clips' samples; clips are synthesised only for one that does.
    virtual bool rendersSound() const { return true; }
};

// Drops everything: headless runs and --mute.
class SilentAudio final : public IAudioOutput {
public:
    void Submit(const MixerCommand&) override {}
    bool rendersSound() const override { return false; }
};

} // namespace meadow
