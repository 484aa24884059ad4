/*
 * Computes the whole figure anew in each late update from the animator's two flags, its carrying
 * weight and its landing trigger. Between frames it keeps just three timers: the stride phase, the
 * time seated and what is left of the landing. Sitting overrides moving, and a part that isn't set
 * is skipped.
 */
#include "game/restaurant/VisitorPose.h"

#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/restaurant/VisitorAnimationController.h"

#include <algorithm>
#include <cmath>

namespace meadow {

MEADOW_COMPONENT(VisitorPose);

namespace {
constexpr float LANDING_TIME = 0.35f;
} // namespace

void VisitorPose::Fields(FieldVisitor& f) {
    f("_animator", _animator);
    f("_body", _body);
    f("_leftLeg", _leftLeg);
    f("_rightLeg", _rightLeg);
    f("_leftArm", _leftArm);
    f("_rightArm", _rightArm);
    f("_walkRate", _walkRate);
    f("_legSwing", _legSwing);
    f("_armSwing", _armSwing);
    f("_sitDrop", _sitDrop);
    f("_sipPeriod", _sipPeriod);
}

void VisitorPose::Awake() {
    if (!_animator) {
        // A search only when no animator was assigned; if none is found, LateUpdate does nothing.
        _animator = GetComponentInChildren<Animator>(true);
    }
}

void VisitorPose::LateUpdate() {
    if (!_animator) {
        return;
    }
    const float dt = Time::deltaTime();
    const bool sitting = _animator->GetBool(VisitorAnimationController::SITTING_HASH);
    const bool moving = !sitting && _animator->GetBool(VisitorAnimationController::MOVE_HASH);
    const float carry = _animator->GetLayerWeight(VisitorAnimationController::CARRY_LAYER);
    if (_animator->ConsumeTrigger(VisitorAnimationController::LANDING_HASH)) {
        _landing = LANDING_TIME;
    }
    _landing = std::max(_landing - dt, 0.f);
    // Fraction of a stride, kept in 0..1; standing resets it, so a walk starts from straight legs.
    _phase = moving ? std::fmod(_phase + dt * _walkRate, 1.f) : 0.f;
    _sitTime = sitting ? _sitTime + dt : 0.f;

    const float swing = moving ? std::sin(_phase * 2.f * Mathf::PI) : 0.f;
    const float legs = sitting ? -90.f : swing * _legSwing;
    if (_leftLeg) {
        _leftLeg->SetLocalRotation(Euler(legs, 0.f, 0.f));
    }
    if (_rightLeg) {
        _rightLeg->SetLocalRotation(Euler(sitting ? legs : -legs, 0.f, 0.f));
    }
    // Fades from swinging to holding: at full swing, carry 0 gives -30 degrees, 0.5 gives -50 and
    // 1 a steady -70.
    float left = -swing * _armSwing * (1.f - carry) - 70.f * carry;
    float right = swing * _armSwing;
    if (sitting) {
        // A sip now and then: the hand with the drink goes up to the mouth and back to the table.
        const float sip = std::max(std::sin(_sitTime * 2.f * Mathf::PI / _sipPeriod), 0.f);
        // With the default 2.5 s period the hand rises from -60 to -140 degrees and returns within
        // 1.25 s, then rests for 1.25 s.
        left = -60.f - 80.f * sip;
        right = -45.f;
    }
    if (_leftArm) {
        _leftArm->SetLocalRotation(Euler(left, 0.f, 0.f));
    }
    if (_rightArm) {
        _rightArm->SetLocalRotation(Euler(right, 0.f, 0.f));
    }
    if (_body) {
        // A half sine over the landing time: at its middle the body is 0.85 high and 1.075 wide,
        // at both ends unscaled.
        const float squash = _landing > 0.f ? 0.15f * std::sin(_landing / LANDING_TIME * Mathf::PI) : 0.f;
        _body->SetLocalPosition({0.f, sitting ? -_sitDrop : 0.f, 0.f});
        _body->SetLocalScale({1.f + squash * 0.5f, 1.f - squash, 1.f + squash * 0.5f});
    }
}

} // namespace meadow
