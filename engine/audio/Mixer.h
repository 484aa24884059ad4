#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/SpscRing.h"

#include <cstdint>
#include <vector>

namespace meadow {

// What the main thread asks of the mixer. Voice ids are chosen by the sender, so a stop can name a
// voice before the mixer has started it.
struct MixerCommand {
    enum class Kind : uint8_t { Play, Stop, StopAll, SetPaused, SetGain };
    Kind kind = Kind::Play;
    uint32_t voice = 0;
    const AudioClip* clip = nullptr;
    float gainLeft = 1.f;
    float gainRight = 1.f;
    float pitch = 1.f;
    bool loop = false;
    // SetPaused: non-zero pauses. SetGain: the master gain.
    float value = 0.f;
};

// Mixes up to maxVoices clips into interleaved stereo floats. Commands are pushed from the main
// thread and taken by Render on the audio thread at the start of each buffer, so neither side
// waits on the other. When every voice is busy a new one replaces the oldest one-shot (a loop
// only when all are loops).
class Mixer {
public:
    static constexpr size_t COMMAND_SLOTS = 512;

    explicit Mixer(int maxVoices = 16, int sampleRate = 44100);

    // Main thread. False when the queue is full: the command is dropped.
    bool Push(const MixerCommand& command);
    // Audio thread: fills frames stereo frames (2 * frames floats), clamped to [-1, 1].
    void Render(float* stereo, int frames);

    // Audio thread (or a test driving Render itself).
    int activeVoices() const;
    bool IsPlaying(uint32_t voice) const;
    bool paused() const { return _paused; }
    int maxVoices() const { return static_cast<int>(_voices.size()); }
    int sampleRate() const { return _sampleRate; }

private:
    struct Voice {
        const AudioClip* clip = nullptr;
        uint32_t id = 0;
        uint64_t order = 0;
        double position = 0.0;
        double step = 1.0;
        float gainLeft = 0.f;
        float gainRight = 0.f;
        bool loop = false;
    };

    void Apply(const MixerCommand& command);
    void Start(const MixerCommand& command);
    Voice& FreeOrOldest();

    SpscRing<MixerCommand, COMMAND_SLOTS> _commands;
    std::vector<Voice> _voices;
    int _sampleRate;
    uint64_t _started = 0;
    float _gain = 1.f;
    bool _paused = false;
};

} // namespace meadow
