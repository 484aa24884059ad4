#pragma once

#include <string>
#include <vector>

namespace meadow {

// A sound as mono samples in [-1, 1]. Clips are immutable once registered with Audio, which keeps
// them for the whole process: the mixer reads them on the audio thread without a lock.
struct AudioClip {
    std::string name;
    std::vector<float> samples;
    int sampleRate = 44100;

    float duration() const { return sampleRate > 0 ? static_cast<float>(samples.size()) / sampleRate : 0.f; }
};

} // namespace meadow
