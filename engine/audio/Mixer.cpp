/*
 * Mixes a fixed set of voices into interleaved stereo. Commands are pushed into a queue and take
 * effect only when Render drains it at the start of a block, so voices, gain and pause change
 * between blocks and not within one. A voice is free when its clip is null.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace meadow {

// At least one voice is kept because FreeOrOldest must always have one to return.
Mixer::Mixer(int maxVoices, int sampleRate)
    : _voices(static_cast<size_t>(std::max(1, maxVoices))), _sampleRate(sampleRate) {}

bool Mixer::Push(const MixerCommand& command) {
    return _commands.Push(command);
}

int Mixer::activeVoices() const {
    return static_cast<int>(std::count_if(_voices.begin(), _voices.end(), [](const Voice& v) { return v.clip; }));
}

bool Mixer::IsPlaying(uint32_t voice) const {
    return std::any_of(_voices.begin(), _voices.end(), [voice](const Voice& v) { return v.clip && v.id == voice; });
}

// Takes a free voice if there is one, else the oldest one-shot, and a loop only when all voices
// loop. With a loop of order 3 and one-shots of order 5 and 7, the one of order 5 is replaced.
Mixer::Voice& Mixer::FreeOrOldest() {
    Voice* oldestShot = nullptr;
    Voice* oldest = nullptr;
    for (Voice& v : _voices) {
        if (!v.clip) {
            return v;
        }
        if (!oldest || v.order < oldest->order) {
            oldest = &v;
        }
        if (!v.loop && (!oldestShot || v.order < oldestShot->order)) {
            oldestShot = &v;
        }
    }
    return oldestShot ? *oldestShot : *oldest;
}

void Mixer::Start(const MixerCommand& c) {
    // Empty clips are refused because Render wraps loops by the clip's length. The pitch test is
    // written so that NaN fails it too.
    if (!c.clip || c.clip->samples.empty() || c.clip->sampleRate <= 0 || !(c.pitch > 0.f)) {
        return;
    }
    Voice& v = FreeOrOldest();
    v.clip = c.clip;
    v.id = c.voice;
    v.order = ++_started;
    v.position = 0.0;
    // Clip samples to advance per output frame: a 22050 Hz clip at pitch 1 on a 44100 Hz output
    // moves 0.5 a frame.
    v.step = static_cast<double>(c.pitch) * c.clip->sampleRate / _sampleRate;
    v.gainLeft = c.gainLeft;
    v.gainRight = c.gainRight;
    v.loop = c.loop;
}

void Mixer::Apply(const MixerCommand& c) {
    switch (c.kind) {
    case MixerCommand::Kind::Play:
        Start(c);
        break;
    case MixerCommand::Kind::Stop:
        for (Voice& v : _voices) {
            if (v.clip && v.id == c.voice) {
                v.clip = nullptr;
            }
        }
        break;
    case MixerCommand::Kind::StopAll:
        for (Voice& v : _voices) {
            v.clip = nullptr;
        }
        break;
    case MixerCommand::Kind::SetPaused:
        _paused = c.value != 0.f;
        break;
    case MixerCommand::Kind::SetGain:
        _gain = std::clamp(c.value, 0.f, 4.f);
        break;
    }
}

void Mixer::Render(float* stereo, int frames) {
    MixerCommand command;
    // Drained even while paused, so plays and stops are not held up until sound resumes.
    while (_commands.Pop(command)) {
        Apply(command);
    }
    std::fill(stereo, stereo + 2 * static_cast<size_t>(std::max(0, frames)), 0.f);
    // The block is already zeroed, and voices keep their positions to carry on from later.
    if (_paused) {
        return;
    }
    for (Voice& v : _voices) {
        if (!v.clip) {
            continue;
        }
        const std::vector<float>& s = v.clip->samples;
        const double length = static_cast<double>(s.size());
        const float left = v.gainLeft * _gain;
        const float right = v.gainRight * _gain;
        for (int i = 0; i < frames; ++i) {
            if (v.position >= length) {
                // Running out frees the voice; the rest of its block stays as the other voices
                // left it.
                if (!v.loop) {
                    v.clip = nullptr;
                    break;
                }
                // Keeps the fraction past the end so that loops don't drift: position 100.5 in a
                // clip of 100 samples goes on at 0.5.
                v.position = std::fmod(v.position, length);
            }
            // Linear interpolation between neighbours; a loop reads its first sample after its last.
            const size_t at = static_cast<size_t>(v.position);
            // At position 2.25 the result is three quarters of sample 2 and one quarter of sample
            // 3.
            const float frac = static_cast<float>(v.position - static_cast<double>(at));
            const size_t next = at + 1 < s.size() ? at + 1 : (v.loop ? 0 : at);
            const float sample = s[at] + (s[next] - s[at]) * frac;
            stereo[2 * i] += sample * left;
            stereo[2 * i + 1] += sample * right;
            v.position += v.step;
        }
    }
    // Clamped after all voices are summed, since together they can exceed the range even when each
    // one fits.
    for (int i = 0; i < 2 * frames; ++i) {
        stereo[i] = std::clamp(stereo[i], -1.f, 1.f);
    }
}

} // namespace meadow
