/*
 * Reads the walk phase, the speed and the sawing weight from the animator in LateUpdate and writes
 * them as rotations about the local x axis of the limb pivots. The angles are computed afresh and
 * set outright, so nothing accumulates between frames. A missing limb is skipped.
 */
#include "game/player/CharacterPose.h"

#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "game/player/CharacterAnimation.h"
#include "game/player/HandsIK.h"

#include <cmath>

namespace meadow {

MEADOW_COMPONENT(CharacterPose);

void CharacterPose::Fields(FieldVisitor& f) {
    f("_animator", _animator);
    f("_handsIK", _handsIK);
    f("_leftLeg", _leftLeg);
    f("_rightLeg", _rightLeg);
    f("_leftArm", _leftArm);
    f("_rightArm", _rightArm);
    f("_cycle", _cycle);
    f("_legSwing", _legSwing);
    f("_armSwing", _armSwing);
}

void CharacterPose::Awake() {
    if (!_animator) {
        _animator = GetComponentInChildren<Animator>(true);
    }
}

// One full sine wave per cycle: phase 0.25, speed 0.5 and amplitude 35 give 17.5 degrees, phase
// 0.75 gives -17.5. Speeds above 1 swing no further than the amplitude.
float CharacterPose::Swing(float phase, float speed, float amplitude) {
    return std::sin(phase * 2.f * Mathf::PI) * amplitude * Mathf::Clamp01(speed);
}

void CharacterPose::LateUpdate() {
    if (!_animator) {
        return;
    }
    const float phase = _animator->GetCyclePhase(_cycle);
    const float speed = _animator->GetFloat(CharacterAnimation::SPEED);
    const float legs = Swing(phase, speed, _legSwing);
    if (_leftLeg) {
        _leftLeg->SetLocalRotation(Euler(legs, 0.f, 0.f));
    }
    if (_rightLeg) {
        _rightLeg->SetLocalRotation(Euler(-legs, 0.f, 0.f));
    }
    // The legs are already posed here; leaving now keeps this pose from overwriting arms driven by
    // the IK.
    if (_handsIK && _handsIK->enabled()) {
        return;
    }
    // The sawing layer lifts the arms forward; the walk swings them against the legs.
    const float sawing = _animator->GetLayerWeight(CharacterAnimation::SAWING_LAYER);
    // At weight 0.5 the swing is halved and the lift is -35 degrees; at weight 1 the arms rest at
    // -70 with no swing.
    const float arms = Swing(phase, speed, _armSwing) * (1.f - sawing);
    const float lift = -70.f * sawing;
    if (_leftArm) {
        _leftArm->SetLocalRotation(Euler(lift - arms, 0.f, 0.f));
    }
    if (_rightArm) {
        _rightArm->SetLocalRotation(Euler(lift + arms, 0.f, 0.f));
    }
}

} // namespace meadow
