/*
 * Binds two named animator events to footstep feedback: each plays the step sound at this object's
 * position, then the particle effect for that foot. Awake does the binding, and without an
 * animator nothing is bound.
 */
#include "game/player/AnimationsEvents.h"

#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleEffect.h"
#include "game/audio/SoundBank.h"

namespace meadow {

MEADOW_COMPONENT(AnimationsEvents);

void AnimationsEvents::Fields(FieldVisitor& f) {
    f("_particles", _particles);
}

void AnimationsEvents::Awake() {
    Animator* animator = GetComponent<Animator>();
    if (!animator) {
        animator = GetComponentInChildren<Animator>(true);
    }
    if (!animator) {
        return;
    }
    animator->OnEvent(LEFT_LEG_EVENT, this, [this] { PlayLeftLegParticle(); });
    animator->OnEvent(RIGHT_LEG_EVENT, this, [this] { PlayRightLegParticle(); });
}

void AnimationsEvents::Play(size_t index) {
    // Played ahead of the list check, so a step is heard even when its foot has no effect. With
    // one entry in the list, index 0 plays it and index 1 gives sound only.
    SoundBank::PlayAt(GameSound::Step, transform()->position());
    // Both need the pair: an empty list plays nothing.
    if (_particles.empty() || index >= _particles.size()) {
        return;
    }
    if (ParticleEffect* p = _particles[index]) {
        p->Play();
    }
}

void AnimationsEvents::PlayLeftLegParticle() {
    Play(0);
}

void AnimationsEvents::PlayRightLegParticle() {
    Play(1);
}

} // namespace meadow
