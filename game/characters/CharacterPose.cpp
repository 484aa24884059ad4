/*
 * Reads a walk phase, a speed, a sitting flag and a layer weight from the animator and writes them
 * as limb rotations. Awake hashes the parameter names once; LateUpdate poses the legs first and
 * then the arms, unless an enabled HandsIK has charge of them. Rotations are set outright each
 * frame, so nothing accumulates.
 */
#include "game/characters/CharacterPose.h"

#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "game/characters/HandsIK.h"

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
    f("_speedParameter", _speedParameter);
    f("_legSwing", _legSwing, Range(-180.0, 180.0));
    f("_armSwing", _armSwing, Range(-180.0, 180.0));
    f("_armsLayer", _armsLayer, Range(0, 31));
    f("_armsLift", _armsLift, Range(-180.0, 180.0));
    f("_sittingParameter", _sittingParameter);
    f("_sittingLegAngle", _sittingLegAngle, Range(-180.0, 180.0));
}

void CharacterPose::Awake() {
    if (!_animator) {
        _animator = GetComponentInChildren<Animator>(true);
    }
    _speedId = Animator::StringToHash(_speedParameter);
    _sittingId = Animator::StringToHash(_sittingParameter);
}

// With an amplitude of 35 and full speed, phase 0.25 gives 35 degrees and phase 0.75 gives -35.
// Speed counts only between 0 and 1, so half speed halves the swing and a faster run does not
// widen it.
float CharacterPose::Swing(float phase, float speed, float amplitude) {
    return std::sin(phase * 2.f * Mathf::PI) * amplitude * Mathf::Clamp01(speed);
}

void CharacterPose::LateUpdate() {
    if (!_animator) {
        return;
    }
    const float phase = _animator->GetCyclePhase(_cycle);
    const float speed = _animator->GetFloat(_speedId);
    const bool sitting = !_sittingParameter.empty() && _animator->GetBool(_sittingId);
    const float legs = sitting ? 0.f : Swing(phase, speed, _legSwing);
    const float legBase = sitting ? _sittingLegAngle : 0.f;
    if (_leftLeg) {
        _leftLeg->SetLocalRotation(Euler(legBase + legs, 0.f, 0.f));
    }
    if (_rightLeg) {
        _rightLeg->SetLocalRotation(Euler(legBase - legs, 0.f, 0.f));
    }
    // HandsIK writes the same arm nodes, so posing them here too would make the result depend on
    // update order. The legs are already done and keep walking.
    if (_handsIK && _handsIK->enabled()) {
        return;
    }
    // The lifting layer raises the arms forward; the walk swings them against the legs.
    const float lifted = _animator->GetLayerWeight(_armsLayer);
    // The lift takes over from the swing in proportion. With a swing of 30, a lift of -70 and a
    // weight of 0.5, the left arm gets -35 - 15 = -50 degrees and the right -20.
    const float arms = sitting ? 0.f : Swing(phase, speed, _armSwing) * (1.f - lifted);
    const float lift = _armsLift * lifted;
    if (_leftArm) {
        _leftArm->SetLocalRotation(Euler(lift - arms, 0.f, 0.f));
    }
    if (_rightArm) {
        _rightArm->SetLocalRotation(Euler(lift + arms, 0.f, 0.f));
    }
}

} // namespace meadow
