#pragma once

#include "engine/core/Behaviour.h"

#include <cstdint>
#include <string>

namespace meadow {

// Plays a registered clip (by name) at its object's position: a one-shot with Play, or a loop that
// runs while the source is enabled (playOnEnable). Disabling or destroying it stops its voice.
class AudioSource : public Behaviour {
public:
    void Fields(FieldVisitor& f) override;
    void OnEnable() override;
    void OnDisable() override;

    void Play();
    void Stop();
    // Positional by default; a source that is not plays centred at its volume, as ambience does.
    void Configure(std::string clip, float volume, bool loop, bool playOnEnable, bool positional);
    bool isPlaying() const { return _voice != 0; }

private:
    std::string _clip;
    float _volume = 1.f;
    bool _loop = false;
    bool _playOnEnable = false;
    bool _positional = true;
    uint32_t _voice = 0;
};

} // namespace meadow
