/*
 * Sums tones and noise into one growing mono buffer, without limiting the total while layers are
 * added. Normalize and MakeLoopable rewrite the buffer as it stands, so they affect just the
 * layers added before them and usually come last. Noise layers draw from one shared random state,
 * which makes their order part of the result. Build copies the buffer into a clip and leaves the
 * synth usable.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace meadow {

namespace {
// Phase counts cycles, not radians, so just its fraction matters. The triangle starts at -1,
// crosses 0 at 0.25, peaks at 1 at 0.5 and falls back through 0 at 0.75.
float WaveAt(Synth::Wave wave, double phase) {
    const double p = phase - std::floor(phase);
    switch (wave) {
    case Synth::Wave::Sine:
        return static_cast<float>(std::sin(2.0 * std::numbers::pi * p));
    case Synth::Wave::Triangle:
        return static_cast<float>(p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p);
    case Synth::Wave::Square:
        return p < 0.5 ? 1.f : -1.f;
    case Synth::Wave::Saw:
        return static_cast<float>(2.0 * p - 1.0);
    }
    return 0.f;
}
} // namespace

// A zero state would stay zero under xorshift, so seed 0 becomes 1 and gives the same noise as
// seed 1.
Synth::Synth(int sampleRate, uint32_t seed) : _sampleRate(std::max(1000, sampleRate)), _state(seed ? seed : 1u) {}

void Synth::Reserve(float endSeconds) {
    // Rounds up so a fractional last sample has room. The buffer never shrinks here, and added
    // samples are silent.
    const size_t n = static_cast<size_t>(std::ceil(std::max(0.f, endSeconds) * _sampleRate));
    if (n > _samples.size()) {
        _samples.resize(n, 0.f);
    }
}

float Synth::Envelope(float t, float duration, float attack, float release) const {
    float e = 1.f;
    if (attack > 0.f && t < attack) {
        e = t / attack;
    }
    const float untilEnd = duration - t;
    if (release > 0.f && untilEnd < release) {
        // Where attack and release overlap, the lower ramp wins: with duration 0.1 and both ramps
        // 0.08, at t = 0.06 the attack gives 0.75, the release 0.5, and the result is 0.5.
        e = std::min(e, std::max(0.f, untilEnd / release));
    }
    return e;
}

float Synth::NextRandom() {
    // xorshift32: cheap, and the same sequence for the same seed on every platform.
    _state ^= _state << 13;
    _state ^= _state >> 17;
    _state ^= _state << 5;
    // Maps the 32-bit state onto roughly -1 to 1.
    return static_cast<float>(_state) / 4294967295.f * 2.f - 1.f;
}

Synth& Synth::Add(const Tone& tone) {
    // Written as a negation so that a NaN duration is rejected too.
    if (!(tone.duration > 0.f)) {
        return *this;
    }
    Reserve(tone.start + tone.duration);
    const size_t first = static_cast<size_t>(std::max(0.f, tone.start) * _sampleRate);
    const size_t count = static_cast<size_t>(tone.duration * _sampleRate);
    double phase = 0.0;
    // An exponential glide sounds even to the ear: the frequency is multiplied by the same ratio
    // at every sample.
    const double ratio = count > 1 ? std::pow(static_cast<double>(tone.toHz) / tone.fromHz, 1.0 / (count - 1)) : 1.0;
    // Gliding from 440 to 880 Hz over 3 samples, the ratio is the square root of 2 and the steps
    // are 440, about 622 and 880.
    double hz = tone.fromHz;
    // The size check matters for a negative start: first is clamped to 0 while Reserve counted
    // from the real start, so first + count can pass the end.
    for (size_t i = 0; i < count && first + i < _samples.size(); ++i) {
        const float t = static_cast<float>(i) / _sampleRate;
        // Vibrato bends a copy, leaving the glide in hz undisturbed. A depth of 12 semitones
        // doubles the frequency at the top of its swing.
        double bent = hz;
        if (tone.vibratoDepth != 0.f) {
            bent *= std::exp2(tone.vibratoDepth / 12.0 *
                              std::sin(2.0 * std::numbers::pi * tone.vibratoHz * static_cast<double>(t)));
        }
        _samples[first + i] +=
            WaveAt(tone.wave, phase) * tone.level * Envelope(t, tone.duration, tone.attack, tone.release);
        // Accumulating phase keeps the wave continuous while the frequency changes; computing it
        // from t and the current frequency would make it jump.
        phase += bent / _sampleRate;
        hz *= ratio;
    }
    return *this;
}

Synth& Synth::Add(const Noise& noise) {
    if (!(noise.duration > 0.f)) {
        return *this;
    }
    Reserve(noise.start + noise.duration);
    const size_t first = static_cast<size_t>(std::max(0.f, noise.start) * _sampleRate);
    const size_t count = static_cast<size_t>(noise.duration * _sampleRate);
    float low = 0.f;
    float a = 1.f;
    for (size_t i = 0; i < count && first + i < _samples.size(); ++i) {
        const float t = static_cast<float>(i) / _sampleRate;
        float value = NextRandom();
        // The filter's coefficient follows the cutoff sweep every 32 samples, finely enough to hear.
        if (i % 32 == 0) {
            const float cutoff = noise.fromCutoffHz + (noise.toCutoffHz - noise.fromCutoffHz) * (t / noise.duration);
            // A cutoff of 1000 Hz at a rate of 44100 gives about 0.133; a cutoff of 0 or less
            // gives 1, which bypasses the filter.
            a = cutoff > 0.f ? 1.f - std::exp(-2.f * std::numbers::pi_v<float> * cutoff / _sampleRate) : 1.f;
        }
        if (a < 1.f) {
            // low moves a fraction a of the way to the new value, so a smaller a smooths more. It
            // carries over between samples.
            low += a * (value - low);
            value = low;
        }
        _samples[first + i] += value * noise.level * Envelope(t, noise.duration, noise.attack, noise.release);
    }
    return *this;
}

Synth& Synth::Normalize(float peak) {
    float loudest = 0.f;
    for (float s : _samples) {
        loudest = std::max(loudest, std::abs(s));
    }
    // A silent buffer is left alone, which avoids dividing by zero.
    if (loudest > 0.f) {
        const float scale = peak / loudest;
        for (float& s : _samples) {
            s *= scale;
        }
    }
    return *this;
}

Synth& Synth::MakeLoopable(float seconds) {
    // Limited to half the clip so the blended head and the cut tail cannot overlap.
    const size_t n = std::min(_samples.size() / 2, static_cast<size_t>(std::max(0.f, seconds) * _sampleRate));
    if (n == 0) {
        return *this;
    }
    // The last n samples fade into the first n, then are cut: the end now runs into the start.
    const size_t tail = _samples.size() - n;
    for (size_t i = 0; i < n; ++i) {
        // With 1000 samples and n = 100, sample 0 becomes old sample 900 and the clip now ends at
        // 899, so the wrap joins two samples that were already neighbours.
        const float k = static_cast<float>(i) / n;
        _samples[i] = _samples[i] * k + _samples[tail + i] * (1.f - k);
    }
    _samples.resize(tail);
    return *this;
}

AudioClip Synth::Build(std::string name) const {
    AudioClip clip;
    clip.name = std::move(name);
    clip.samples = _samples;
    clip.sampleRate = _sampleRate;
    // Clamps the copy alone, so the synth keeps its unclamped sum for further layers.
    for (float& s : clip.samples) {
        s = std::clamp(s, -1.f, 1.f);
    }
    return clip;
}

} // namespace meadow
