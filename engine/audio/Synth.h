#pragma once

#include "engine/audio/AudioClip.h"

#include <cstdint>

namespace meadow {

// Builds a clip from layered partials: tones gliding between two frequencies and filtered noise,
// each with its own start, length, level and attack/release envelope. Deterministic: the noise
// comes from the seed, so the same calls make the same samples.
class Synth {
public:
    enum class Wave { Sine, Triangle, Square, Saw };

    struct Tone {
        float start = 0.f;
        float duration = 0.1f;
        float fromHz = 440.f;
        float toHz = 440.f;
        float level = 0.5f;
        float attack = 0.005f;
        float release = 0.05f;
        Wave wave = Wave::Sine;
        // Depth (in semitones) and rate of a vibrato.
        float vibratoDepth = 0.f;
        float vibratoHz = 0.f;
    };

    struct Noise {
        float start = 0.f;
        float duration = 0.1f;
        float level = 0.3f;
        float attack = 0.005f;
        float release = 0.05f;
        // One-pole low-pass cutoffs at the start and the end (a sweep); 0 leaves it unfiltered.
        float fromCutoffHz = 0.f;
        float toCutoffHz = 0.f;
    };

    explicit Synth(int sampleRate = 44100, uint32_t seed = 1);

    Synth& Add(const Tone& tone);
    Synth& Add(const Noise& noise);
    // Scales the whole clip so its loudest sample is peak.
    Synth& Normalize(float peak);
    // Blends the end into the start over seconds so the clip loops without a click.
    Synth& MakeLoopable(float seconds);

    AudioClip Build(std::string name) const;

private:
    void Reserve(float endSeconds);
    float Envelope(float t, float duration, float attack, float release) const;
    float NextRandom();

    int _sampleRate;
    uint32_t _state;
    std::vector<float> _samples;
};

} // namespace meadow
