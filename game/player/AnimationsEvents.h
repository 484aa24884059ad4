#pragma once

#include "engine/core/Behaviour.h"

#include <vector>

namespace meadow {

class ParticleEffect;

// Footstep puffs, called by the walk and run cycles' events of the animator on this object (or,
// without one there, the first one below it) under the method names below.
class AnimationsEvents : public Behaviour {
public:
    static constexpr const char* LEFT_LEG_EVENT = "PlayLeftLegParticle";
    static constexpr const char* RIGHT_LEG_EVENT = "PlayRightLegParticle";

    void PlayLeftLegParticle();
    void PlayRightLegParticle();

    void Fields(FieldVisitor& f) override;
    void Awake() override;

private:
    void Play(size_t index);

    // Left foot first, right foot second.
    std::vector<ParticleEffect*> _particles;
};

} // namespace meadow
